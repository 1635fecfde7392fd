#pragma once
#include "ui/core/Component.h"

#include <windows.h>

#include <functional>
#include <string>

namespace trelvix {

// The platform's folder picker as a component: the file dialog in its folder
// mode (Windows Vista and later), else, where that cannot be made, the older
// folder browser. Only an existing folder of the file system can be chosen.
class TFolderDialog : public TComponent {
public:
  explicit TFolderDialog(TComponent* owner) : TComponent(owner) {}

  std::wstring_view ClassName() const override { return L"TFolderDialog"; }

  const std::wstring& Title() const { return title_; }
  void SetTitle(const std::wstring& title) { title_ = title; }
  // The folder last chosen; the dialog starts there.
  const std::wstring& Path() const { return path_; }
  void SetPath(const std::wstring& path) { path_ = path; }

  // Runs the dialog, modal over the window of the form that owns the
  // component. True when the user chose a folder: Path holds it. False when
  // the user cancelled or no dialog could be shown: nothing changes.
  bool Execute();

  enum class TOutcome { Picked, Cancelled, Unavailable };
  struct TPick {
    TOutcome Outcome = TOutcome::Cancelled;
    std::wstring Path;
  };
  using TShowCall =
      std::function<TPick(HWND owner, const std::wstring& title, const std::wstring& start)>;
  // The file dialog in folder mode; Unavailable when it cannot be made or
  // has no folder mode.
  static TPick ShowFileDialog(HWND owner, const std::wstring& title, const std::wstring& start);
  // The shell's folder browser.
  static TPick ShowFolderBrowser(HWND owner, const std::wstring& title, const std::wstring& start);

  // The dialogs, tried in this order; tests put stand-ins here.
  TShowCall FileDialogCall = &ShowFileDialog;
  TShowCall FolderBrowserCall = &ShowFolderBrowser;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  std::wstring title_;
  std::wstring path_;
};

} // namespace trelvix
