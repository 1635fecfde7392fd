/*
 * Follows a command from the words of a start to the main window of a copy that is already
 * running. The parsing tests work on plain values, while the fixture creates a real form and sends
 * it WM_COPYDATA as another start would. A command the window accepts turns up as a posted
 * message, which the tests take off the queue instead of letting it run. That works only while the
 * form and the test share one thread, since PeekMessageW sees only its own thread's windows.
 */
#include "app/CommandLine.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "app/RemoteCommand.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace trelvix {
namespace {

// One row of the table; What only labels a failure.
struct ParseCase {
  const char* What;
  std::vector<std::wstring> Arguments;
  CommandLineRequest Expected;
};

TEST(CommandLine, OneKnownSwitchAloneIsACommandAndAnythingElseIsNotUnderstood) {
  // Two results carry no command and differ only in Understood: a plain start is true, words that
  // make no sense are false. A caller must therefore look at both fields.
  const ParseCase cases[] = {
      {"plain start", {}, {std::nullopt, true}},
      {"menu", {L"/menu"}, {TrelvixCommand::Menu, true}},
      {"options", {L"/options"}, {TrelvixCommand::Options, true}},
      {"exit", {L"/exit"}, {TrelvixCommand::Exit, true}},
      {"case ignored", {L"/MeNu"}, {TrelvixCommand::Menu, true}},
      {"unknown switch", {L"/start"}, {std::nullopt, false}},
      {"extra words", {L"/menu", L"now"}, {std::nullopt, false}},
      {"two switches", {L"/menu", L"/exit"}, {std::nullopt, false}},
      {"a word", {L"menu"}, {std::nullopt, false}},
      {"another prefix", {L"-menu"}, {std::nullopt, false}},
      {"empty word", {L""}, {std::nullopt, false}},
      {"switch with a tail", {L"/menus"}, {std::nullopt, false}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.What);
    const CommandLineRequest request = ParseArguments(c.Arguments);
    EXPECT_EQ(request.Command, c.Expected.Command);
    EXPECT_EQ(request.Understood, c.Expected.Understood);
  }
}

TEST(CommandLine, WordsAreSplitAsThePlatformSplitsThemWithoutTheProgramName) {
  // The quotes keep the path with its space together as one word, which is then dropped as the
  // program name.
  EXPECT_EQ(ArgumentsOf(L"\"C:\\Program Files\\Trelvix\\trelvix.exe\" /menu"),
            (std::vector<std::wstring>{L"/menu"}));
  EXPECT_EQ(ArgumentsOf(L"trelvix.exe  /menu   \"two words\""),
            (std::vector<std::wstring>{L"/menu", L"two words"}));
  EXPECT_EQ(ArgumentsOf(L"trelvix.exe"), std::vector<std::wstring>{});
  EXPECT_EQ(ArgumentsOf(L""), std::vector<std::wstring>{});
}

TEST(CommandLine, TheReportNamesWhatWasGivenAndListsEverySwitch) {
  // The words are joined again with one space and quoted in the report.
  const std::wstring text = CommandLineHelpText({L"/menu", L"now"});
  EXPECT_NE(text.find(L"\"/menu now\""), std::wstring::npos) << text;
  // The tab ties each match to the list of switches. The quoted "/menu now" has a space after the
  // switch, so it cannot satisfy this check.
  for (const wchar_t* name : {L"/menu\t", L"/options\t", L"/exit\t"})
    EXPECT_NE(text.find(name), std::wstring::npos) << text;
}

// The data of a command as a later start sends it.
struct CommandData {
  std::uint32_t Number;
  // lpData points at Number in the same object, and a copy would go on pointing at the original's
  // Number. The table rows below are built in place, so theirs stay right.
  COPYDATASTRUCT Data;
  // Kind and size can be set apart from the number, to announce data that does not fit it. Even a
  // size of 8 stays within this object, because Data follows Number.
  explicit CommandData(std::uint32_t number, ULONG_PTR kind = kRemoteCommandData,
                       DWORD size = sizeof(std::uint32_t))
      : Number(number), Data{kind, size, &Number} {}
};

class RemoteCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    form_.reset(new TForm1(Application));
    form_->ReadForm();
    window_ = form_->Handle();
    // A message-only window is never shown and is not among the top-level windows. It serves just
    // as the sender's handle in WPARAM.
    sender_.reset(CreateWindowExW(0, L"STATIC", L"sender", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr));
    ASSERT_NE(sender_, nullptr);
  }

  // The command the main window has been asked to run, taken off the queue
  // without running it; none when there is none.
  std::optional<TrelvixCommand> PostedCommand() {
    MSG msg{};
    // The same number as lower and upper bound leaves other queued messages alone. PM_REMOVE keeps
    // a command from being seen again by the next call.
    if (!PeekMessageW(&msg, window_, WM_APP + 0x40, WM_APP + 0x40, PM_REMOVE)) return std::nullopt;
    return static_cast<TrelvixCommand>(msg.wParam);
  }

  LRESULT Send(HWND sender, CommandData& data) {
    // The window belongs to this thread, so its procedure runs inside this call and data need not
    // outlive it.
    return SendMessageW(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&data.Data));
  }

  TComponentPtr<TForm1> form_;
  // A plain copy of the form's handle, not owned; it is dead once form_ is reset.
  HWND window_ = nullptr;
  UniqueHwnd sender_;
};

TEST_F(RemoteCommandTest, EachBadKindOfMessageIsIgnored) {
  struct BadCase {
    const char* What;
    CommandData Data;
    bool WithSender;
  };
  // The rows with number 3 each spoil one other thing: kind, size or sender. The rows with 0, 4
  // and 0xFFFFFFFF spoil only the number.
  BadCase cases[] = {
      {"another program's number", CommandData(3, 0x1234), true},
      {"too short", CommandData(3, kRemoteCommandData, 2), true},
      {"too long", CommandData(3, kRemoteCommandData, 8), true},
      {"no command", CommandData(0), true},
      {"unknown command", CommandData(4), true},
      {"far off command", CommandData(0xFFFFFFFF), true},
      {"no sender window", CommandData(3), false},
  };
  for (BadCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Send(c.WithSender ? sender_.get() : nullptr, c.Data), FALSE);
    // A refusal must also leave nothing queued, so both the answer and the queue are checked.
    EXPECT_EQ(PostedCommand(), std::nullopt);
  }
  // Kind and size are right but there is no data. CommandData cannot express this, as it always
  // sets the pointer.
  COPYDATASTRUCT empty{kRemoteCommandData, sizeof(std::uint32_t), nullptr};
  EXPECT_EQ(SendMessageW(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(sender_.get()),
                         reinterpret_cast<LPARAM>(&empty)),
            FALSE);
  EXPECT_EQ(PostedCommand(), std::nullopt);
}

TEST_F(RemoteCommandTest, AKnownCommandIsTakenAndRunOnceTheSenderHasItsAnswer) {
  for (auto command : {TrelvixCommand::Menu, TrelvixCommand::Options, TrelvixCommand::Exit}) {
    CommandData data(static_cast<std::uint32_t>(command));
    EXPECT_EQ(Send(sender_.get(), data), TRUE);
    // Finding the command in the queue shows that it did not run inside SendMessageW, which would
    // have kept the sender waiting. Taking it off also leaves the queue empty for the next round.
    EXPECT_EQ(PostedCommand(), command);
  }
}

TEST_F(RemoteCommandTest, ALaterStartReachesTheMainWindowFoundByClassAndCaption) {
  EXPECT_TRUE(SendToRunningCopy(TrelvixCommand::Exit, sender_.get()));
  EXPECT_EQ(PostedCommand(), TrelvixCommand::Exit);
  // Destroying the form takes its window away, so the same call now finds nobody and reports
  // false.
  form_.reset();
  EXPECT_FALSE(SendToRunningCopy(TrelvixCommand::Exit, sender_.get()));
}

TEST(RemoteCommandSender, AWindowOfThisProcessRunsAsThisUserAndNoWindowDoesNot) {
  UniqueHwnd own(
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  EXPECT_TRUE(RunsAsThisUser(own.get()));
  EXPECT_FALSE(RunsAsThisUser(nullptr));
  // Keeps the bare value, which names no window after the reset; a stale handle must be refused
  // just like null.
  HWND gone = own.get();
  own.reset();
  EXPECT_FALSE(RunsAsThisUser(gone));
}

} // namespace
} // namespace trelvix
