#include "app/MainForm.h"

#include "app/LaunchFailure.h"
#include "app/LauncherSettings.h"
#include "app/TrayLaunchRule.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/system/ShellPath.h"

namespace trelvix {

TForm1* Form1 = nullptr;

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

void TForm1::FormCreate(TObject*) { LauncherSettings.Load(); }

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
  const HINSTANCE result = RunThroughShell(ShellPath(file), L"", ShellPath(directory), showCommand);
  const DWORD lastError = GetLastError();
  if (auto failure = LaunchFailureText(file, reinterpret_cast<INT_PTR>(result), lastError))
    ShowTrayBalloon(*failure);
}

void TForm1::ShowTrayBalloon(const std::wstring& text) {
  if (auto* tray = dynamic_cast<TkxTray*>(FindComponent(L"kxTray1")))
    tray->ShowBalloon(kLaunchFailureTitle, text);
}

void TForm1::Exit(TObject*) { Application->Terminate(); }

} // namespace trelvix
