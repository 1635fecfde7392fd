#pragma once
#include "app/DesktopMenuLoop.h"
#include "app/ShellContextMenu.h"
#include "ui/forms/Form.h"
#include "ui/system/Shell.h"

#include <string>

namespace trelvix {

class TPopupMenu;

// The hidden main form: owner of the tray icon, its menus and the launcher's
// handlers. It is never shown; its window receives the tray notifications.
class TForm1 : public TForm {
public:
  explicit TForm1(TComponent* owner) : TForm(owner) {}
  ~TForm1() override;
  std::wstring_view ClassName() const override { return L"TForm1"; }

  TNotifyEvent FindMethod(std::wstring_view name) override;

  // Every launch of the program: this form's window owns it, the shell takes
  // the file's default action. Returns the shell's result, unexamined.
  HINSTANCE RunThroughShell(const std::wstring& file, const std::wstring& parameters,
                            const std::wstring& directory, int showCommand);

  void FormCreate(TObject* sender);
  // Left press on the tray icon: launches when the stored trigger is a single click.
  void kxTray1SimpelFunction(TObject* sender);
  // Left double click on the tray icon: launches when the stored trigger is a double click.
  void TrayIcon1DblClick(TObject* sender);
  void Exit(TObject* sender);
  // The tray menu is about to pop up: rebuilds it from the Desktop folder. A
  // failed rebuild is reported (the same failure only the first time in a
  // row) and the menu still opens, with "Options" and "Exit".
  void PopupMenu1Popup(TObject* sender);
  // A Desktop entry was chosen: the shell opens it in the Desktop directory.
  void MyPopupHandler(TObject* sender);
  // "Options": shows the options form without modality and gives it the focus.
  void AboutShow(TObject* sender);
  std::wstring doubleamp(const std::wstring& text) const;

  // Tests replace it to see the arguments of a launch without starting anything.
  TShellExecute ShellExecuteCall = &ShellExecuteW;

  // Opens file through the shell and, when the shell refuses, says so in a
  // balloon on the tray icon with the system's reason.
  void LaunchAndReport(const std::wstring& file, const std::wstring& directory, int showCommand);
  // Shows text in a balloon on the tray icon, titled "Trelvix".
  void ShowTrayBalloon(const std::wstring& text);

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

private:
  // The icon worker found pictures for the Desktop menu.
  void WMPicturesFound(TMessage& message);
  void TrayLaunch(std::wstring_view clickCode);
  // A menu of the tray menu is about to open: a folder's sub-menu is filled.
  void DesktopMenuOpening(HMENU menu);
  // What the Desktop menu does while open beyond choosing an entry: a folder
  // item clicked opens the folder, a right click shows the shell's menu.
  void WatchDesktopMenu(TPopupMenu& menu);

  std::wstring reportedRebuildError_; // since the last rebuild that worked
  DesktopMenuLoop desktopMenuLoop_;
  ShellContextMenu shellContextMenu_;
};

extern TForm1* Form1;

} // namespace trelvix
