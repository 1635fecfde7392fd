#include "app/MainForm.h"

#include "app/DesktopMenu.h"
#include "app/LaunchFailure.h"
#include "app/LauncherSettings.h"
#include "app/MainFormHotkey.h"
#include "app/OptionsForm.h"
#include "app/RemoteCommand.h"
#include "app/TrayLaunchRule.h"
#include "tray/Tray.h"
#include "ui/core/Exception.h"
#include "ui/core/TextCompare.h"
#include "ui/forms/Application.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/ShellPath.h"

namespace trelvix {

TForm1* Form1 = nullptr;

std::wstring MainFormHotkeyProblem() { return Form1 ? Form1->HotkeyProblem() : std::wstring(); }

std::optional<std::wstring> ApplyMainFormHotkey(const std::optional<Hotkey>& hotkey) {
  if (!Form1) return std::nullopt;
  return Form1->ApplyHotkey(hotkey);
}

namespace {
// Posted to the main window to run a command once the sender has its answer;
// WParam is the TrelvixCommand.
constexpr UINT kRunCommandMessage = WM_APP + 0x40;
// The one hotkey of the main window: the one that opens the Desktop menu.
constexpr int kMenuHotkeyId = 1;
} // namespace

TNotifyEvent TForm1::FindMethod(std::wstring_view name) {
  struct Method {
    std::wstring_view Name;
    void (TForm1::*Handler)(TObject*);
  };
  static constexpr Method kMethods[] = {
      {L"FormCreate", &TForm1::FormCreate},
      {L"kxTray1SimpelFunction", &TForm1::kxTray1SimpelFunction},
      {L"TrayIcon1DblClick", &TForm1::TrayIcon1DblClick},
      {L"Exit", &TForm1::Exit},
      {L"PopupMenu1Popup", &TForm1::PopupMenu1Popup},
      {L"FolderMenuPopup", &TForm1::FolderMenuPopup},
      {L"MyPopupHandler", &TForm1::MyPopupHandler},
      {L"AboutShow", &TForm1::AboutShow},
  };
  for (const Method& method : kMethods)
    if (method.Name == name)
      return [this, handler = method.Handler](TObject* sender) { (this->*handler)(sender); };
  return TForm::FindMethod(name);
}

HINSTANCE TForm1::RunThroughShell(const std::wstring& file, const std::wstring& parameters,
                                  const std::wstring& directory, int showCommand) {
  return ShellExecuteCall(Handle(), nullptr, file.c_str(), parameters.c_str(), directory.c_str(),
                          showCommand);
}

TForm1::~TForm1() {
  if (hotkeyRegistered_ && HandleAllocated()) UnregisterHotKey(Handle(), kMenuHotkeyId);
  // The icon worker may outlive the window: it must not post to a handle
  // that could be another window's by then.
  if (HandleAllocated()) TheDesktopMenu().SetNotifyWindow(nullptr);
}

void TForm1::FormCreate(TObject*) {
  CreateFolderMenu();
  // Read on its own, so that a bad launch setting does not cost the hotkey.
  storedHotkeyProblem_ = LauncherSettings.LoadHotkey();
  // So are the listed folders: what of them is skipped is reported once and
  // costs nothing else.
  if (const std::wstring skipped = LauncherSettings.LoadFolders(); !skipped.empty())
    Application->HandleException(Exception(skipped));
  LauncherSettings.Load();
}

void TForm1::RegisterStoredHotkey() {
  if (!storedHotkeyProblem_.empty()) {
    hotkeyProblem_ = storedHotkeyProblem_;
    ShowTrayBalloon(storedHotkeyProblem_);
    return;
  }
  ApplyHotkey(LauncherSettings.MenuHotkey);
}

std::wstring TForm1::ApplyHotkey(const std::optional<Hotkey>& hotkey) {
  if (hotkeyRegistered_) UnregisterHotKey(Handle(), kMenuHotkeyId);
  hotkeyRegistered_ = false;
  hotkeyProblem_.clear();
  if (!hotkey) return hotkeyProblem_;
  if (!LeavesTypingAlone(*hotkey)) {
    hotkeyProblem_ = HotkeyText(hotkey) +
                     L" needs Ctrl, Alt or Win (only F1 to F24 go without). Trelvix has no "
                     L"hotkey; choose another one in Options.";
    ShowTrayBalloon(hotkeyProblem_);
    return hotkeyProblem_;
  }
  if (RegisterHotKeyCall(Handle(), kMenuHotkeyId, hotkey->Modifiers, hotkey->Key)) {
    hotkeyRegistered_ = true;
    return hotkeyProblem_;
  }
  hotkeyProblem_ = HotkeyText(hotkey) +
                   L" is in use by another program. Trelvix has no hotkey; choose another one "
                   L"in Options.";
  ShowTrayBalloon(hotkeyProblem_);
  return hotkeyProblem_;
}

void TForm1::WMSettingChange(TMessage& message) {
  TForm::WMSettingChange(message);
  constexpr std::wstring_view kEnvironmentArea = L"Environment";
  const auto* area = reinterpret_cast<const wchar_t*>(message.LParam);
  if (!area) return;
  const std::wstring_view named(area, wcsnlen(area, kEnvironmentArea.size() + 1));
  if (SameTextIgnoringCase(named, kEnvironmentArea)) environment_.Changed();
}

void TForm1::WMHotKey(TMessage& message) {
  if (static_cast<int>(message.WParam) == kMenuHotkeyId) ShowMenuAtPointer(true);
}

void TForm1::kxTray1SimpelFunction(TObject*) { TrayLaunch(kSingleClickCode); }

void TForm1::TrayIcon1DblClick(TObject*) { TrayLaunch(kDoubleClickCode); }

void TForm1::TrayLaunch(std::wstring_view clickCode) {
  auto showCommand = TrayLaunchShowCommand(LauncherSettings, clickCode);
  if (!showCommand) return;
  // The shell would be asked for an empty name: say what is missing instead.
  if (LauncherSettings.AppName.empty()) {
    ShowTrayBalloon(kNoApplicationText);
    return;
  }
  // The settings hold no parameters and no working directory.
  LaunchAndReport(LauncherSettings.AppName, L"", *showCommand);
}

void TForm1::LaunchAndReport(const std::wstring& file, const std::wstring& directory,
                             int showCommand) {
  // The shell hands this process's variables on to what it starts.
  const std::wstring environmentProblem = environment_.RefreshIfChanged();
  const HINSTANCE result = RunThroughShell(ShellPath(file), L"", ShellPath(directory), showCommand);
  const DWORD lastError = GetLastError();
  if (auto failure = LaunchFailureText(file, reinterpret_cast<INT_PTR>(result), lastError))
    ShowTrayBalloon(*failure);
  // Said once the program is on its way, so that the report does not hold it.
  if (!environmentProblem.empty() && Application)
    Application->HandleException(Exception(environmentProblem));
}

void TForm1::ShowTrayBalloon(const std::wstring& text) {
  if (auto* tray = dynamic_cast<TkxTray*>(FindComponent(L"kxTray1")))
    tray->ShowBalloon(kLaunchFailureTitle, text);
}

void TForm1::Exit(TObject*) { Application->Terminate(); }

void TForm1::PostCommand(TrelvixCommand command, std::wstring folder) {
  if (command == TrelvixCommand::FolderMenu) waitingFolders_.push_back(std::move(folder));
  if (!PostMessageW(Handle(), kRunCommandMessage, static_cast<WPARAM>(command), 0) &&
      command == TrelvixCommand::FolderMenu)
    waitingFolders_.pop_back();
}

void TForm1::RunCommand(TrelvixCommand command, const std::wstring& folder) {
  switch (command) {
  case TrelvixCommand::Menu:
    ShowMenuAtPointer(false);
    break;
  case TrelvixCommand::FolderMenu:
    ShowFolderMenuAtPointer(folder);
    break;
  case TrelvixCommand::Options:
    ShowOptions();
    break;
  case TrelvixCommand::Exit:
    Exit(this);
    break;
  }
}

void TForm1::ShowMenuAtPointer(bool selectFirst) {
  PopupAtPointer(dynamic_cast<TPopupMenu*>(FindComponent(L"PopupMenu1")), selectFirst);
}

void TForm1::ShowFolderMenuAtPointer(const std::wstring& folder) {
  auto* tray = dynamic_cast<TkxTray*>(FindComponent(L"kxTray1"));
  auto* menu = dynamic_cast<TPopupMenu*>(FindComponent(kFolderMenuName));
  // The folder of an open menu stays until that menu is done with it.
  if (!menu || folder.empty() || !tray || tray->MenuBusy()) return;
  folderMenuFolder_ = folder;
  PopupAtPointer(menu, false);
}

void TForm1::PopupAtPointer(TPopupMenu* menu, bool selectFirst) {
  auto* tray = dynamic_cast<TkxTray*>(FindComponent(L"kxTray1"));
  // Asked again while the menu is built or open, the hotkey does what a right
  // click on the icon does then: nothing. The key below would move the open
  // menu's highlight.
  if (!menu || !tray || tray->MenuBusy()) return;
  // The menu loop takes the key from the thread's queue once it runs and
  // moves to the first item, as the user's Down key would.
  if (selectFirst) PostMessageW(Handle(), WM_KEYDOWN, VK_DOWN, 0);
  POINT pointer{};
  GetCursorPos(&pointer);
  // The tray component brings this window to the foreground first, without
  // which the menu would not close on a click elsewhere.
  tray->ShowPopup(pointer, menu);
}

void TForm1::ShowOptions() {
  if (!Options) return;
  if (!Options->Visible()) {
    POINT pointer{};
    GetCursorPos(&pointer);
    RECT frame{};
    GetWindowRect(Options->Handle(), &frame);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    const POINT corner = CentredIn(MonitorAt(pointer).Work, size);
    Options->SetBounds(corner.x, corner.y, size.cx, size.cy);
  }
  Options->Show();
  Options->SetFocus();
}

void TForm1::WMCopyData(TMessage& message) {
  const auto sender = reinterpret_cast<HWND>(message.WParam);
  const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(message.LParam);
  std::optional<RemoteRequest> request = ReceivedRequest(sender, data, IsOwnWindow);
  message.Result = request ? TRUE : FALSE;
  if (request) PostCommand(request->Command, std::move(request->Folder));
}

void TForm1::WMRunCommand(TMessage& message) {
  const auto command = static_cast<TrelvixCommand>(message.WParam);
  std::wstring folder;
  if (command == TrelvixCommand::FolderMenu) {
    if (waitingFolders_.empty()) return;
    folder = std::move(waitingFolders_.front());
    waitingFolders_.pop_front();
  }
  RunCommand(command, folder);
}

const TMessageMap& TForm1::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TForm1::WMCopyData>(WM_COPYDATA),
      Handler<&TForm1::WMRunCommand>(kRunCommandMessage),
      Handler<&TForm1::WMHotKey>(WM_HOTKEY),
      Handler<&TForm1::WMSettingChange>(WM_SETTINGCHANGE),
      Handler<&TForm1::WMPicturesFound>(DesktopMenu::kPicturesFoundMessage),
      Handler<&TForm1::WMListingFound>(DesktopMenu::kListingFoundMessage),
      Handler<&TForm1::WMRunShellCommand>(kRunShellCommandMessage),
  };
  static const TMessageMap map{&TForm::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
