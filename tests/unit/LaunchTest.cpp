/*
 * Tests how a tray click becomes a shell launch, and how a refused launch is told in a balloon.
 * The fixture puts recorders in place of the two calls that leave the program: the form's
 * ShellExecuteCall fills calls_, and TkxTray::ShellNotifyIcon fills TrayCalls(). Tests of a click
 * set the global LauncherSettings, call a form handler and then read both records. The
 * LaunchFailure tests need no form and check the message text alone, which the balloon test then
 * takes as its expected value.
 */
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LaunchFailure.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "app/TrayLaunchRule.h"
#include "tray/Tray.h"
#include "ui/menus/MenuItem.h"
#include "ui/system/SystemErrorText.h"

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
  // Copies, because the pointers the form passes need not outlive the call.
  std::wstring File, Parameters, Directory;
  int ShowCommand;
};

// What the tray handed to the shell's notification area.
std::vector<NOTIFYICONDATAW>& TrayCalls() {
  // Static because RecordTrayCall is a plain function with no fixture to reach. It outlives each
  // test, so SetUp has to clear it.
  static std::vector<NOTIFYICONDATAW> calls;
  return calls;
}
// Keeps a copy of balloon requests only, that is, NIM_MODIFY with NIF_INFO; adding or removing the
// icon goes by unrecorded. TRUE is how Shell_NotifyIcon reports success.
BOOL WINAPI RecordTrayCall(DWORD message, NOTIFYICONDATAW* data) {
  if (message == NIM_MODIFY && (data->uFlags & NIF_INFO)) TrayCalls().push_back(*data);
  return TRUE;
}

class LaunchTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    savedTrayCall_ = TkxTray::ShellNotifyIcon;
    // Set before the form is made, so that nothing the form sends while starting reaches the real
    // notification area.
    TkxTray::ShellNotifyIcon = &RecordTrayCall;
    TrayCalls().clear();
    form_.reset(new TForm1(Application));
    form_->ReadForm();
    // The strings go straight into std::wstring, so file, parameters and directory must not be
    // null; only the verb may be. The lambda holds the fixture's pointer, so the form must not
    // outlive the fixture.
    form_->ShellExecuteCall = [this](HWND owner, const wchar_t* verb, const wchar_t* file,
                                     const wchar_t* parameters, const wchar_t* directory,
                                     int showCommand) {
      calls_.push_back({owner, verb == nullptr, file, parameters, directory, showCommand});
      // Set last, after the record is stored, so that no allocation in between can change the
      // error the form finds.
      SetLastError(shellError_);
      return reinterpret_cast<HINSTANCE>(shellResult_);
    };
  }
  void TearDown() override {
    // The settings are global and would otherwise carry over into the next test. The form goes
    // next, while the recorder is still in place to take whatever it sends on its way out.
    LauncherSettings = TLauncherSettings();
    form_.reset();
    TkxTray::ShellNotifyIcon = savedTrayCall_;
  }

  TComponentPtr<TForm1> form_;
  std::vector<ShellCall> calls_;
  // ShellExecute reports success by a value above 32, so 42 is a launch that worked.
  INT_PTR shellResult_ = 42; // what the shell answers, and its thread error
  DWORD shellError_ = ERROR_SUCCESS;
  TkxTray::TShellNotifyIcon savedTrayCall_ = nullptr;
};

struct ClickCase {
  const wchar_t* AppLaunch;
  const wchar_t* AppShow;
  std::optional<int> SingleClick; // show command launched with, or none
  std::optional<int> DoubleClick;
};

// AppLaunch "1" launches on a single click and "2" on a double click; AppShow "0", "1" and "2"
// give show commands 5, 3 and 2. The codes must match exactly: "1 ", " 1" and "01" launch nothing.
TEST_F(LaunchTest, ClicksLaunchOnTheStoredTriggerWithTheStoredWindowState) {
  const std::optional<int> none;
  const ClickCase cases[] = {
      {L"1", L"0", 5, none},     {L"1", L"1", 3, none},     {L"1", L"2", 2, none},
      {L"2", L"0", none, 5},     {L"2", L"1", none, 3},     {L"2", L"2", none, 2},
      {L"1", L"3", none, none},  {L"2", L"3", none, none},  {L"1", L"", none, none},
      {L"1", L"1 ", none, none}, {L"1", L" 1", none, none}, {L"1", L"01", none, none},
      {L"1 ", L"0", none, none}, {L" 1", L"0", none, none}, {L"01", L"0", none, none},
      {L"3", L"0", none, none},  {L"", L"0", none, none},   {L"", L"", none, none},
  };
  // A name is needed here, since an empty one leads to a balloon and no launch.
  LauncherSettings.AppName = L"C:\\Apps\\tool.exe";
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(L"AppLaunch '") + c.AppLaunch +
                                          L"' AppShow '" + c.AppShow + L"'"));
    LauncherSettings.AppLaunch = c.AppLaunch;
    LauncherSettings.AppShow = c.AppShow;
    // Both clicks are tried on each row, so {"1", "0", 5, none} also proves that a double click
    // stays silent there.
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
      // An assertion that stops the test, because calls_[0] is read next.
      ASSERT_EQ(calls_.size(), 1u) << (doubleClick ? "double click" : "single click");
      EXPECT_EQ(calls_[0].ShowCommand, *expected);
      EXPECT_EQ(calls_[0].File, L"C:\\Apps\\tool.exe");
    }
  }
}

// Written as bare numbers so that the mapping is checked against the values of SW_SHOW,
// SW_SHOWMAXIMIZED and SW_SHOWMINIMIZED themselves.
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
  // Guards the test's own data: a shorter path could pass even if names were cut at 80 characters.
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
    // The trigger has to match the handler under test, or the click would rightly launch nothing.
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
  // Drains any quit message already waiting, so that the one found below can only come from Exit.
  while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {}
  form_->FindMethod(L"Exit")(form_.get());
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

struct FailureCase {
  const char* What;
  INT_PTR Result;
  DWORD LastError;
  DWORD Reason; // the error whose system text is shown; 0: nothing is shown
};

// A result above 32 shows nothing, even with an old thread error: 33 with ERROR_FILE_NOT_FOUND
// gives no text. Where the thread error is ERROR_SUCCESS the reason comes from the result, so
// SE_ERR_PNF is told as ERROR_PATH_NOT_FOUND and 0 as ERROR_NOT_ENOUGH_MEMORY.
TEST(LaunchFailure, TheShellsRefusalIsToldWithTheSystemsText) {
  const FailureCase cases[] = {
      {"opened", 42, ERROR_SUCCESS, 0},
      {"opened, stale thread error", 33, ERROR_FILE_NOT_FOUND, 0},
      {"no such file", SE_ERR_FNF, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
      {"no such folder", SE_ERR_PNF, ERROR_SUCCESS, ERROR_PATH_NOT_FOUND},
      {"access denied", SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {"elevation cancelled by the user", SE_ERR_ACCESSDENIED, ERROR_CANCELLED, 0},
      {"no program for the type", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, ERROR_NO_ASSOCIATION},
      {"out of resources", 0, ERROR_SUCCESS, ERROR_NOT_ENOUGH_MEMORY},
  };
  const std::wstring file = L"C:\\Users\\u\\Desktop\\gone.lnk";
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::optional<std::wstring> text = LaunchFailureText(file, c.Result, c.LastError);
    if (!c.Reason) {
      EXPECT_EQ(text, std::nullopt);
      continue;
    }
    const std::wstring reason = SystemErrorText(c.Reason);
    EXPECT_FALSE(reason.empty());
    EXPECT_NE(reason.back(), L'\n');
    EXPECT_EQ(text, L"Cannot open \u201C" + file + L"\u201D.\n" + reason);
  }
  // The texts are the system's own, one per reason.
  EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND), SystemErrorText(ERROR_ACCESS_DENIED));
  // A position of 0 would mean a bare error number stood in for the system's words.
  EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND).find(L"Error 2"), 0u);
}

// The folder alone is 304 characters. Searching backwards from position 0 can match only at the
// start, so this is a test for a prefix.
TEST(LaunchFailure, ADeepPathIsNamedByItsLastPart) {
  const std::wstring folder = L"C:\\" + std::wstring(300, L'd') + L"\\";
  const std::optional<std::wstring> text = LaunchFailureText(folder + L"tool.exe", SE_ERR_FNF, 0);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->rfind(L"Cannot open \u201Ctool.exe\u201D.\n", 0), 0u);
}

TEST(LaunchFailure, ALongNameIsShortenedInItsMiddleSoThatTheReasonAlwaysShows) {
  const std::wstring reason = SystemErrorText(ERROR_FILE_NOT_FOUND);
  for (size_t length : {200u, 230u, 400u}) {
    SCOPED_TRACE(length);
    // "Report " and ".exe" make 11 characters, so the whole name has exactly the wanted length: 7
    // + 189 + 4 = 200.
    const std::wstring name = L"Report " + std::wstring(length - 11, L'x') + L".exe";
    for (const std::wstring& file : {name, L"C:\\Apps\\" + name}) {
      const std::optional<std::wstring> text = LaunchFailureText(file, SE_ERR_FNF, 0);
      ASSERT_TRUE(text);
      // Short enough to read at a glance, both ends of the name kept.
      const size_t open = text->find(L'\u201C'), close = text->find(L'\u201D');
      ASSERT_NE(close, std::wstring::npos);
      const std::wstring quoted = text->substr(open + 1, close - open - 1);
      EXPECT_LE(quoted.size(), 60u) << quoted.size();
      EXPECT_EQ(quoted.rfind(L"Report xxx", 0), 0u);
      EXPECT_NE(quoted.find(L'\u2026'), std::wstring::npos);
      EXPECT_TRUE(quoted.ends_with(L"xxx.exe"));
      EXPECT_TRUE(text->ends_with(L".\n" + reason));
      // The tray's limit holds for the whole text; a longer one could lose its end, which is where
      // the reason stands.
      EXPECT_LE(text->size(), TkxTray::kMaxBalloonTextLength);
    }
  }
}

TEST_F(LaunchTest, ARefusedLaunchShowsABalloonNamingTheFileAndTheReason) {
  LauncherSettings.AppName = L"C:\\Apps\\gone.exe";
  LauncherSettings.AppShow = L"0";
  LauncherSettings.AppLaunch = L"1";
  shellResult_ = SE_ERR_FNF;
  shellError_ = ERROR_FILE_NOT_FOUND;
  form_->kxTray1SimpelFunction(nullptr);
  ASSERT_EQ(calls_.size(), 1u);
  ASSERT_EQ(TrayCalls().size(), 1u);
  // Refers into the recorder's list, so it is good only until that list is cleared or grows.
  const NOTIFYICONDATAW& balloon = TrayCalls()[0];
  EXPECT_EQ(balloon.hWnd, form_->Handle());
  EXPECT_EQ(balloon.uID, TkxTray::kIconId);
  EXPECT_EQ(balloon.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_ERROR));
  EXPECT_EQ(std::wstring(balloon.szInfoTitle), L"Trelvix");
  // The thread error here is 0, unlike the launch above; SE_ERR_FNF alone must lead to the same
  // text.
  EXPECT_EQ(std::wstring(balloon.szInfo), *LaunchFailureText(L"C:\\Apps\\gone.exe", SE_ERR_FNF, 0));
  // Nothing else changes: no retry, the settings stay.
  EXPECT_EQ(LauncherSettings.AppName, L"C:\\Apps\\gone.exe");

  // A Desktop entry gone since the menu was built is told the same way.
  TrayCalls().clear();
  calls_.clear();
  TMenuItem item(nullptr);
  item.SetHint(L"deleted.txt");
  // The handler takes the file to open from the item's hint.
  form_->MyPopupHandler(&item);
  ASSERT_EQ(calls_.size(), 1u);
  ASSERT_EQ(TrayCalls().size(), 1u);
  EXPECT_NE(std::wstring(TrayCalls()[0].szInfo).find(L"deleted.txt"), std::wstring::npos);

  // An elevation prompt the user answered No to is the user's choice.
  TrayCalls().clear();
  // The same result with ERROR_ACCESS_DENIED would be told; the thread error alone marks the
  // cancelled prompt.
  shellResult_ = SE_ERR_ACCESSDENIED;
  shellError_ = ERROR_CANCELLED;
  form_->kxTray1SimpelFunction(nullptr);
  EXPECT_TRUE(TrayCalls().empty());
}

TEST_F(LaunchTest, AClickWithNoApplicationChosenSaysSoInsteadOfLaunching) {
  LauncherSettings.AppName = L"";
  LauncherSettings.AppShow = L"1";
  LauncherSettings.AppLaunch = L"2";
  form_->TrayIcon1DblClick(nullptr);
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(TrayCalls().size(), 1u);
  EXPECT_EQ(std::wstring(TrayCalls()[0].szInfo), kNoApplicationText);
  // Without both codes a click stays silent, as before.
  TrayCalls().clear();
  // The missing show code counts before the missing name: with no valid code there is not even a
  // balloon.
  LauncherSettings.AppShow = L"";
  form_->TrayIcon1DblClick(nullptr);
  EXPECT_TRUE(TrayCalls().empty());
}

} // namespace
} // namespace trelvix
