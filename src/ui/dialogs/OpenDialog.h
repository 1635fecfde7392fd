#pragma once
#include "ui/core/Component.h"

#include <windows.h>

#include <commdlg.h>

#include <string>

namespace trelvix {

// The platform's file-open dialog as a component. Filter is written as
// "Description|pattern|Description|pattern", the first choice selected
// unless FilterIndex (from 1) says otherwise. The chosen file must exist, in
// a folder that exists; the working directory stays as it was.
class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  std::wstring_view ClassName() const override { return L"TOpenDialog"; }

  const std::wstring& Filter() const { return filter_; }
  void SetFilter(const std::wstring& filter) { filter_ = filter; }
  int FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(int index) { filterIndex_ = index; }
  // The full path of the file last chosen (the dialog starts with it).
  const std::wstring& FileName() const { return fileName_; }
  void SetFileName(const std::wstring& fileName) { fileName_ = fileName; }

  // Runs the dialog, modal over the window of the form that owns the
  // component. True when the user confirmed a file: FileName holds it. False
  // when the user cancelled or the dialog failed: nothing changes.
  bool Execute();

  // The platform's call; tests put a stand-in here.
  using TGetOpenFileName = BOOL(WINAPI*)(OPENFILENAMEW* data);
  static TGetOpenFileName GetOpenFileNameCall;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  std::wstring filter_;
  int filterIndex_ = 1;
  std::wstring fileName_;
};

} // namespace trelvix
