#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "app/TrayLaunchRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

// What the form handed to the shell.
struct ShellCall {
  HWND Owner;
  bool VerbIsNull;
  std::wstring File, Parameters, Directory;
  int ShowCommand;
};

class LaunchTest : public testing::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    form_.reset(new TForm1(Application));
    form_->ReadForm();
    form_->ShellExecuteCall = [this](HWND owner, const wchar_t* verb, const wchar_t* file,
                                     const wchar_t* parameters, const wchar_t* directory,
                                     int showCommand) {
      calls_.push_back({owner, verb == nullptr, file, parameters, directory, showCommand});
      return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    };
  }
  void TearDown() override { LauncherSettings = TLauncherSettings(); }

  TComponentPtr<TForm1> form_;
  std::vector<ShellCall> calls_;
};

struct ClickCase {
  const wchar_t* AppLaunch;
  const wchar_t* AppShow;
  std::optional<int> SingleClick; // show command launched with, or none
  std::optional<int> DoubleClick;
};

TEST_F(LaunchTest, ClicksLaunchOnTheStoredTriggerWithTheStoredWindowState) {
  const std::optional<int> none;
  const ClickCase cases[] = {
      {L"1", L"0", 5, none},  {L"1", L"1", 3, none},  {L"1", L"2", 2, none},
      {L"2", L"0", none, 5},  {L"2", L"1", none, 3},  {L"2", L"2", none, 2},
      {L"1", L"3", none, none}, {L"2", L"3", none, none}, {L"1", L"", none, none},
      {L"1", L"1 ", none, none}, {L"1", L" 1", none, none}, {L"1", L"01", none, none},
      {L"1 ", L"0", none, none}, {L" 1", L"0", none, none}, {L"01", L"0", none, none},
      {L"3", L"0", none, none}, {L"", L"0", none, none},  {L"", L"", none, none},
  };
  LauncherSettings.AppName = L"C:\\Apps\\tool.exe";
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(L"AppLaunch '") + c.AppLaunch +
                                          L"' AppShow '" + c.AppShow + L"'"));
    LauncherSettings.AppLaunch = c.AppLaunch;
    LauncherSettings.AppShow = c.AppShow;
    for (bool doubleClick : {false, true}) {
      calls_.clear();
      if (doubleClick)
        form_->TrayIcon1DblClick(form_.get());
      else
        form_->kxTray1SimpelFunction(form_.get());
      const std::optional<int> expected = doubleClick ? c.DoubleClick : c.SingleClick;
      if (!expected) {
        EXPECT_TRUE(calls_.empty()) << (doubleClick ? "double click" : "single click");
        continue;
      }
      ASSERT_EQ(calls_.size(), 1u) << (doubleClick ? "double click" : "single click");
      EXPECT_EQ(calls_[0].ShowCommand, *expected);
      EXPECT_EQ(calls_[0].File, L"C:\\Apps\\tool.exe");
    }
  }
}

TEST_F(LaunchTest, ShowCommandsAreThePlatformNumbers) {
  EXPECT_EQ(ShowCommandFor(L"0"), 5);
  EXPECT_EQ(ShowCommandFor(L"1"), 3);
  EXPECT_EQ(ShowCommandFor(L"2"), 2);
  EXPECT_EQ(ShowCommandFor(L"3"), std::nullopt);
}

TEST_F(LaunchTest, TrayLaunchPassesNoParametersNoDirectoryAndTheWholeName) {
  const std::wstring deepPath =
      L"C:\\Program Files\\Quorvane Tools\\Some Vendor With A Long Name\\Product Suite 2024\\"
      L"bin\\x64\\release\\the application with a long name.exe";
  ASSERT_GT(deepPath.size(), 80u);
  LauncherSettings = {};
  LauncherSettings.AppName = deepPath;
  LauncherSettings.AppShow = L"2";
  LauncherSettings.AppLaunch = L"2";
  form_->TrayIcon1DblClick(nullptr);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].File, deepPath);
  EXPECT_EQ(calls_[0].Parameters, L"");
  EXPECT_EQ(calls_[0].Directory, L"");
  EXPECT_EQ(calls_[0].ShowCommand, SW_SHOWMINIMIZED);
  EXPECT_TRUE(calls_[0].VerbIsNull);
  EXPECT_EQ(calls_[0].Owner, form_->Handle());
}

TEST_F(LaunchTest, RunThroughShellHandsOverItsArgumentsAndReturnsTheResult) {
  HINSTANCE result = form_->RunThroughShell(L"C:\\Users\\u\\Desktop\\a b.txt", L"-x \"y\"",
                                            L"C:\\Users\\u\\Desktop", SW_SHOWNORMAL);
  EXPECT_EQ(result, reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42)));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].Owner, form_->Handle());
  EXPECT_TRUE(calls_[0].VerbIsNull);
  EXPECT_EQ(calls_[0].File, L"C:\\Users\\u\\Desktop\\a b.txt");
  EXPECT_EQ(calls_[0].Parameters, L"-x \"y\"");
  EXPECT_EQ(calls_[0].Directory, L"C:\\Users\\u\\Desktop");
  EXPECT_EQ(calls_[0].ShowCommand, SW_SHOWNORMAL);
}

TEST_F(LaunchTest, HandlersAreBoundByName) {
  LauncherSettings.AppName = L"x.exe";
  LauncherSettings.AppShow = L"0";
  for (const wchar_t* name : {L"kxTray1SimpelFunction", L"TrayIcon1DblClick"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(name)));
    calls_.clear();
    LauncherSettings.AppLaunch = std::wstring(name) == L"TrayIcon1DblClick" ? L"2" : L"1";
    TNotifyEvent handler = form_->FindMethod(name);
    ASSERT_TRUE(handler);
    handler(form_.get());
    EXPECT_EQ(calls_.size(), 1u);
  }
  EXPECT_TRUE(form_->FindMethod(L"Exit"));
  EXPECT_TRUE(form_->FindMethod(L"FormCreate"));
}

TEST_F(LaunchTest, ExitAsksTheMessageLoopToEnd) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  form_->FindMethod(L"Exit")(form_.get());
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

} // namespace
} // namespace trelvix
