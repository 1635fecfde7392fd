#pragma once
#include "app/CommandLine.h"
#include "app/Hotkey.h"
#include "app/RemoteCommand.h"
#include "folders/DesktopMenuLoop.h"
#include "folders/ShellContextMenu.h"
#include "ui/forms/Form.h"
#include "ui/graphics/Dpi.h"
#include "ui/system/MonitorLayout.h"
#include "ui/system/Shell.h"
#include "ui/system/UserEnvironment.h"

#include <deque>
#include <functional>
#include <string>

namespace trelvix {

class TCustomMenus97;
class TImageList;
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
  // The menu of one folder is about to pop up: it is made from that folder
  // as it is now, its banner carrying the folder's name.
  void FolderMenuPopup(TObject* sender);
  // A Desktop entry was chosen: the shell opens it in the Desktop directory.
  void MyPopupHandler(TObject* sender);
  // "Options": shows the options form without modality and gives it the focus.
  void AboutShow(TObject* sender);
  std::wstring doubleamp(const std::wstring& text) const;

  // Tests replace it to see the arguments of a launch without starting anything.
  TShellExecute ShellExecuteCall = &ShellExecuteW;

  // Opens file through the shell and, when the shell refuses, says so in a
  // balloon on the tray icon with the system's reason. After a change of the
  // environment the program gets the stored variables; what of them could
  // not be taken goes to the application's error report, once.
  void LaunchAndReport(const std::wstring& file, const std::wstring& directory, int showCommand);
  // Shows text in a balloon on the tray icon, titled "Trelvix".
  void ShowTrayBalloon(const std::wstring& text);

  // Carries out a command of the command line (this start's or, through
  // WM_COPYDATA, a later one's) once the messages now waiting are handled, so
  // that a sender never waits for a menu or a dialog to close.
  // folder: the full path of the folder of FolderMenu.
  void PostCommand(TrelvixCommand command, std::wstring folder = {});
  void RunCommand(TrelvixCommand command, const std::wstring& folder = {});
  // Opens the Desktop menu at the mouse pointer as a right click on the tray
  // icon does (and, like it, does nothing while the menu is built or open).
  // With selectFirst its first entry is highlighted, so that the arrow keys
  // and first letters work at once.
  void ShowMenuAtPointer(bool selectFirst);
  // Opens the menu of one folder at the mouse pointer (the folder's entries
  // at its top level, in the tray menu's look, without Options and Exit),
  // unless a menu is being built or is open.
  void ShowFolderMenuAtPointer(const std::wstring& folder);
  // Shows the options form centred on the monitor of the mouse pointer (in
  // place when it already shows) and gives it the focus.
  void ShowOptions();

  // Reports a stored hotkey that could not be read, or registers the one
  // read: run once at start by the copy that stays.
  void RegisterStoredHotkey();
  // Makes hotkey the key that opens the Desktop menu, in place of the one
  // before (none takes it away). A key that another program holds, or one
  // that would take a typing key (see LeavesTypingAlone), is reported in a
  // balloon, and Trelvix goes on without a hotkey. Returns the problem, empty
  // when there is none; HotkeyProblem keeps it.
  std::wstring ApplyHotkey(const std::optional<Hotkey>& hotkey);
  const std::wstring& HotkeyProblem() const { return hotkeyProblem_; }
  // Replaceable for tests: the platform's registration.
  std::function<BOOL(HWND, int, UINT, UINT)> RegisterHotKeyCall = &RegisterHotKey;

  // Replaceable for tests: the monitors the options form is centred on.
  MonitorLookup MonitorAt = &PlatformMonitorAt;
  // Replaceable for tests: the scale of the monitor the tray menu opens on.
  std::function<UINT()> MenuDpi = &DpiAtCursor;
  // Replaceable for tests: whether a window is one of this process's, whose
  // requests are refused.
  std::function<bool(HWND)> IsOwnWindow = &IsWindowOfThisProcess;

  // The names of the folder's menu and of its styling, made at creation.
  static constexpr wchar_t kFolderMenuName[] = L"FolderPopupMenu1";
  static constexpr wchar_t kFolderMenuStylingName[] = L"FolderMenus971";

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void WMCopyData(TMessage& message);
  void WMRunCommand(TMessage& message);
  void WMHotKey(TMessage& message);
  // "Environment": the next launch takes the stored variables as they are now.
  void WMSettingChange(TMessage& message);

private:
  // The icon worker found pictures for the Desktop menu.
  void WMPicturesFound(TMessage& message);
  // The listing worker listed a folder whose sub-menu may still wait for it.
  void WMListingFound(TMessage& message);
  // Posted once the Desktop menu has closed: the command chosen on the
  // shell's menu of an entry runs.
  static constexpr UINT kRunShellCommandMessage = WM_APP + 0x41;
  void WMRunShellCommand(TMessage& message);
  void TrayLaunch(std::wstring_view clickCode);
  // The folder's menu and its styling, in the tray menu's look, made once
  // the form's components are there.
  void CreateFolderMenu();
  // Shows menu at the mouse pointer through the tray component, which
  // brings this window to the foreground first and ignores it while a menu
  // is being built or is open.
  void PopupAtPointer(TPopupMenu* menu, bool selectFirst);
  // The menu about to open is measured and drawn at the scale of the
  // monitor under the pointer, its captions shortened and its columns cut in
  // its styling's font and rows; images take that scale's small-icon size.
  void UseMenuScale(TCustomMenus97* styling, TImageList& images);
  // A menu of the tray menu is about to open: a folder's sub-menu is filled.
  void DesktopMenuOpening(HMENU menu);
  // What the Desktop menu does while open beyond choosing an entry: a folder
  // item clicked opens the folder, a right click shows the shell's menu.
  void WatchDesktopMenu(TPopupMenu& menu);

  std::wstring reportedRebuildError_;       // since the last rebuild that worked
  std::deque<std::wstring> waitingFolders_; // of the FolderMenu commands posted, in order
  std::wstring folderMenuFolder_;           // of the folder's menu about to open
  DesktopMenuLoop desktopMenuLoop_;
  ShellContextMenu shellContextMenu_;
  std::wstring storedHotkeyProblem_; // of the read at start
  std::wstring hotkeyProblem_;       // of the last registration
  bool hotkeyRegistered_ = false;
  UserEnvironment environment_; // what launched programs inherit
};

extern TForm1* Form1;

} // namespace trelvix
