/*
 * Checks the way from a command line to a command queued for the main window: a line is split into
 * words, the words become a request, and a request crosses from one process to another as the
 * bytes of a WM_COPYDATA message. The parsing and byte-format tests call plain functions. The
 * window tests share a fixture that builds a real TForm1 and a sender window on the test's own
 * thread. A command the form accepts is taken off the message queue instead of being dispatched,
 * so even Exit can be tested without ending the run.
 */
#include "app/CommandLine.h"
#include "ScratchDesktop.h"
#include "TestGate.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "app/RemoteCommand.h"
#include "app/RemoteRequest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace trelvix {
namespace {

struct ParseCase {
  const char* What;
  std::vector<std::wstring> Arguments;
  // Only Command and Understood are filled in and compared for these cases; the folder fields have
  // their own test below.
  CommandLineRequest Expected;
};

TEST(CommandLine, OneKnownSwitchAloneIsACommandAndAnythingElseIsNotUnderstood) {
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
  // A plain start and a refused line both give no command, so Understood is what tells them apart:
  // {} gives (none, true) and {"/start"} gives (none, false).
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.What);
    const CommandLineRequest request = ParseArguments(c.Arguments);
    EXPECT_EQ(request.Command, c.Expected.Command);
    EXPECT_EQ(request.Understood, c.Expected.Understood);
  }
}

// "/menu" followed by one path: an existing folder's full path, or a refusal
// that names the path.
TEST(CommandLine, MenuWithAFolderIsThatFoldersMenuAndAnythingElseIsRefused) {
  test::ScratchDesktop scratch;
  ASSERT_TRUE(scratch.Ok() && scratch.AddFolder(L"Tools") && scratch.AddFile(L"Notes.txt"));
  const std::wstring tools = scratch.Directory() + L"Tools";
  // The current directory belongs to the whole process, so it is kept here and put back after the
  // cases; otherwise later tests would resolve relative paths against the scratch folder.
  wchar_t saved[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, saved);
  ASSERT_TRUE(SetCurrentDirectoryW(scratch.Path().c_str()));
  struct FolderCase {
    const char* What;
    std::vector<std::wstring> Arguments;
    CommandLineRequest Expected;
  };
  // Expected lists command, understood, folder, refused path. A relative "Tools" must come back as
  // the full path, while a trailing backslash stays as given. The refused path is set only when
  // "/menu" has exactly one word after it; with extra words or another switch it stays empty.
  const FolderCase cases[] = {
      {"a folder", {L"/menu", tools}, {TrelvixCommand::FolderMenu, true, tools}},
      {"with a trailing backslash",
       {L"/MENU", tools + L"\\"},
       {TrelvixCommand::FolderMenu, true, tools + L"\\"}},
      {"relative to the current directory",
       {L"/menu", L"Tools"},
       {TrelvixCommand::FolderMenu, true, tools}},
      {"missing",
       {L"/menu", scratch.Directory() + L"Gone"},
       {std::nullopt, false, {}, scratch.Directory() + L"Gone"}},
      {"a file",
       {L"/menu", scratch.Directory() + L"Notes.txt"},
       {std::nullopt, false, {}, scratch.Directory() + L"Notes.txt"}},
      {"a variable is not expanded",
       {L"/menu", L"%TEMP%"},
       {std::nullopt, false, {}, L"%TEMP%"}},
      {"extra words", {L"/menu", tools, L"now"}, {std::nullopt, false}},
      {"another switch with a folder", {L"/options", tools}, {std::nullopt, false}},
  };
  // The loop uses EXPECT and not ASSERT: an ASSERT would return from the test at the first failure
  // and skip restoring the current directory.
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.What);
    const CommandLineRequest request = ParseArguments(c.Arguments);
    EXPECT_EQ(request.Command, c.Expected.Command);
    EXPECT_EQ(request.Understood, c.Expected.Understood);
    EXPECT_EQ(request.Folder, c.Expected.Folder);
    EXPECT_EQ(request.NotAFolder, c.Expected.NotAFolder);
  }
  // Windows does not let a directory be removed while it is a process's current one, so this must
  // also come before the scratch folder goes out of scope.
  SetCurrentDirectoryW(saved);
  // The same words go to the parser and to the help text, because the text takes the refused path
  // from the parsed request. The folder must not exist on the machine that runs the test.
  const std::vector<std::wstring> missing{L"/menu", L"D:\\No such folder"};
  const std::wstring text = CommandLineHelpText(missing, ParseArguments(missing));
  EXPECT_NE(text.find(L"\"D:\\No such folder\": it is not a folder"), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"/menu FOLDER\t"), std::wstring::npos) << text;
}

// The quoted program path holds a space, so splitting at blanks alone would leave part of it among
// the arguments. Runs of blanks count as one separator, and an empty line gives no words.
TEST(CommandLine, WordsAreSplitAsThePlatformSplitsThemWithoutTheProgramName) {
  EXPECT_EQ(ArgumentsOf(L"\"C:\\Program Files\\Trelvix\\trelvix.exe\" /menu"),
            (std::vector<std::wstring>{L"/menu"}));
  EXPECT_EQ(ArgumentsOf(L"trelvix.exe  /menu   \"two words\""),
            (std::vector<std::wstring>{L"/menu", L"two words"}));
  EXPECT_EQ(ArgumentsOf(L"trelvix.exe"), std::vector<std::wstring>{});
  EXPECT_EQ(ArgumentsOf(L""), std::vector<std::wstring>{});
}

TEST(CommandLine, TheReportNamesWhatWasGivenAndListsEverySwitch) {
  const std::wstring text = CommandLineHelpText({L"/menu", L"now"});
  EXPECT_NE(text.find(L"\"/menu now\""), std::wstring::npos) << text;
  // The tab ties the match to the list of switches: the quoted "/menu now" also contains "/menu",
  // but with a blank after it.
  for (const wchar_t* name : {L"/menu\t", L"/options\t", L"/exit\t"})
    EXPECT_NE(text.find(name), std::wstring::npos) << text;
}

// The data of a command as a later start sends it.
struct CommandData {
  std::uint32_t Number;
  // Its pointer leads to Number in this same object. A copy would still point at the first
  // object's Number, so build these in place and keep them alive while they are sent.
  COPYDATASTRUCT Data;
  // The size is only what the message claims. With 8, the four bytes after Number still lie inside
  // this object, so the too-long case reads no memory beyond it.
  explicit CommandData(std::uint32_t number, ULONG_PTR kind = kRemoteCommandData,
                       DWORD size = sizeof(std::uint32_t))
      : Number(number), Data{kind, size, &Number} {}
};

class RemoteCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The form has to be created on the test's thread: PeekMessageW sees only messages for the
    // calling thread's windows.
    form_.reset(new TForm1(Application));
    form_->ReadForm();
    // The sender windows are this test's, standing in for a later start's;
    // the refusal of the receiver's own windows is tested on its own.
    form_->IsOwnWindow = [](HWND) { return false; };
    window_ = form_->Handle();
    // A message-only window is enough, since the receiver needs just a window handle to judge the
    // sender by.
    sender_.reset(CreateWindowExW(0, L"STATIC", L"sender", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr));
    ASSERT_NE(sender_, nullptr);
  }

  // The command the main window has been asked to run, taken off the queue
  // without running it; none when there is none.
  std::optional<TrelvixCommand> PostedCommand() {
    MSG msg{};
    // The filter lets through the one message number with which the main window asks itself to run
    // a command, and leaves other messages queued. PM_REMOVE takes the message away, so a command
    // left by one case cannot be mistaken for the next one's.
    if (!PeekMessageW(&msg, window_, WM_APP + 0x40, WM_APP + 0x40, PM_REMOVE)) return std::nullopt;
    return static_cast<TrelvixCommand>(msg.wParam);
  }

  LRESULT Send(HWND sender, CommandData& data) {
    // Sender and receiver share a thread, so this calls the window procedure directly and returns
    // its answer without a message loop.
    return SendMessageW(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(sender),
                        reinterpret_cast<LPARAM>(&data.Data));
  }

  TComponentPtr<TForm1> form_;
  // Not owned: it is the form's handle and is stale once form_ is reset.
  HWND window_ = nullptr;
  UniqueHwnd sender_;
};

TEST_F(RemoteCommandTest, EachBadKindOfMessageIsIgnored) {
  struct BadCase {
    const char* What;
    CommandData Data;
    bool WithSender;
  };
  // Command 3 is Exit, a good command, so each case that uses it is wrong in one other respect
  // only. Command 4 is the folder command, which is incomplete in four bytes without a length and
  // a path.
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
    EXPECT_EQ(PostedCommand(), std::nullopt);
  }
  // The stated size is right but there are no bytes behind it, so the receiver has to check the
  // pointer as well as the size.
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
    EXPECT_EQ(PostedCommand(), command);
  }
}

// The bytes of a folder's request, built by hand: command 4, the length it
// states, then the UTF-16 units.
std::vector<std::uint8_t> FolderRequest(std::uint32_t statedLength, const std::wstring& units) {
  // The stated length counts UTF-16 units, not bytes, and is written as given even when it does
  // not fit the text. "ab" with length 2 becomes 04 00 00 00, 02 00 00 00, 61 00, 62 00.
  std::vector<std::uint8_t> bytes(8);
  const std::uint32_t command = 4;
  std::memcpy(bytes.data(), &command, 4);
  std::memcpy(bytes.data() + 4, &statedLength, 4);
  for (wchar_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

TEST_F(RemoteCommandTest, AFoldersRequestIsTakenOnlyWhenWholeAndFromAnotherProcessForAFolder) {
  test::ScratchDesktop scratch;
  ASSERT_TRUE(scratch.Ok() && scratch.AddFolder(L"Tools") && scratch.AddFile(L"Notes.txt"));
  const std::wstring tools = scratch.Directory() + L"Tools";
  const auto size = [](const std::wstring& text) { return static_cast<std::uint32_t>(text.size()); };
  const auto anotherProcess = [](HWND) { return false; };
  struct FolderCase {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    std::function<bool(HWND)> IsOwnWindow;
    bool Taken;
  };
  // One byte more than a whole request, so the last unit would be half a unit.
  std::vector<std::uint8_t> odd = FolderRequest(size(tools), tools);
  odd.push_back(0);
  const std::wstring longest(kRemoteRequestMaxPath + 1, L'a');
  // The length cases are off by a single unit in each direction, so a reader that only checks for
  // enough bytes, or only for too many, fails one of them.
  const FolderCase cases[] = {
      {"good", FolderRequest(size(tools), tools), anotherProcess, true},
      {"too long", FolderRequest(size(longest), longest), anotherProcess, false},
      {"ending before its length says", FolderRequest(size(tools) + 1, tools), anotherProcess,
       false},
      {"going on after its length", FolderRequest(size(tools) - 1, tools), anotherProcess, false},
      {"no length", {4, 0, 0, 0}, anotherProcess, false},
      {"empty", FolderRequest(0, L""), anotherProcess, false},
      {"an embedded NUL",
       FolderRequest(size(tools) + 2, tools + std::wstring(1, L'\0') + L"x"), anotherProcess,
       false},
      {"a NUL at its end", FolderRequest(size(tools) + 1, tools + std::wstring(1, L'\0')),
       anotherProcess, false},
      {"an odd byte count", odd, anotherProcess, false},
      {"not a folder: a file",
       FolderRequest(size(scratch.Directory() + L"Notes.txt"), scratch.Directory() + L"Notes.txt"),
       anotherProcess, false},
      {"not a folder: gone",
       FolderRequest(size(scratch.Directory() + L"Gone"), scratch.Directory() + L"Gone"),
       anotherProcess, false},
      {"from Trelvix's own window", FolderRequest(size(tools), tools), &IsWindowOfThisProcess,
       false},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.What);
    // COPYDATASTRUCT takes a pointer to non-const data, and the cases are const, hence the copy.
    std::vector<std::uint8_t> bytes = c.Bytes;
    COPYDATASTRUCT data{kRemoteCommandData, static_cast<DWORD>(bytes.size()), bytes.data()};
    // The file system's answer however busy the machine.
    const std::optional<RemoteRequest> request =
        ReceivedRequest(sender_.get(), &data, c.IsOwnWindow, {{}, std::chrono::seconds(20)});
    // ASSERT, so that a wrong answer stops here.
    ASSERT_EQ(request.has_value(), c.Taken);
    if (request) {
      EXPECT_EQ(request->Command, TrelvixCommand::FolderMenu);
      EXPECT_EQ(request->Folder, tools);
    }
  }
  // The main window takes the good one and runs it once the sender has its answer.
  std::vector<std::uint8_t> good = FolderRequest(size(tools), tools);
  COPYDATASTRUCT data{kRemoteCommandData, static_cast<DWORD>(good.size()), good.data()};
  EXPECT_EQ(SendMessageW(window_, WM_COPYDATA, reinterpret_cast<WPARAM>(sender_.get()),
                         reinterpret_cast<LPARAM>(&data)),
            TRUE);
  EXPECT_EQ(PostedCommand(), TrelvixCommand::FolderMenu);
}

TEST_F(RemoteCommandTest, AFolderWhoseFileSystemDoesNotAnswerIsTakenWithoutWaitingForIt) {
  const std::wstring folder = L"\\\\server\\share\\Tools";
  std::vector<std::uint8_t> bytes =
      FolderRequest(static_cast<std::uint32_t>(folder.size()), folder);
  COPYDATASTRUCT data{kRemoteCommandData, static_cast<DWORD>(bytes.size()), bytes.data()};
  // Shared ownership, because a check held at the gate outlives the loop pass that started it.
  auto gate = std::make_shared<test::Gate>();
  const test::OpenedAtEnd opened{gate};
  struct Case {
    const char* What;
    bool Answers; // before the wait is up
    DWORD Attributes;
    bool Taken;
    int Asked; // how often the file system is asked for it
  };
  // The check that never answers still runs for the last case: its folder is
  // taken again without asking the file system once more.
  const Case cases[] = {
      {"answers: a folder", true, FILE_ATTRIBUTE_DIRECTORY, true, 1},
      {"answers: gone", true, INVALID_FILE_ATTRIBUTES, false, 1},
      {"never answers", false, FILE_ATTRIBUTE_DIRECTORY, true, 1},
      {"asked again while that check runs", false, INVALID_FILE_ATTRIBUTES, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto asked = std::make_shared<std::atomic<int>>(0);
    FolderCheck check;
    // Long enough that a slow machine cannot turn an answer into a timeout, and short where the
    // timeout itself is what is tested.
    check.Wait = c.Answers ? std::chrono::seconds(20) : std::chrono::milliseconds(50);
    check.Attributes = [gate, c, asked](const std::wstring& askedFor) {
      // Counted before the gate, so a check that is stuck still shows that it asked.
      ++*asked;
      if (!c.Answers) gate->Pass();
      // Any other path counts as missing, so the first case also proves that the path arrives
      // unchanged. In the last case the answer would be a refusal, so being taken shows that it
      // was not asked.
      return askedFor == L"\\\\server\\share\\Tools" ? c.Attributes : INVALID_FILE_ATTRIBUTES;
    };
    const std::optional<RemoteRequest> request = ReceivedRequest(
        sender_.get(), &data, [](HWND) { return false; }, check);
    ASSERT_EQ(request.has_value(), c.Taken);
    if (request) {
      EXPECT_EQ(request->Folder, folder);
    }
    if (!c.Answers) {
      // A stuck check may not have started asking when the wait was up.
      if (c.Asked > 0) {
        EXPECT_TRUE(test::PumpUntil([&] { return asked->load() == c.Asked; },
                                    std::chrono::seconds(20)));
      } else {
        EXPECT_EQ(asked->load(), 0);
      }
    } else {
      EXPECT_EQ(asked->load(), c.Asked);
    }
  }
  // The third case's check is still held, which proves that the fourth case really ran beside it.
  EXPECT_TRUE(gate->SomeoneWaits());
}

TEST_F(RemoteCommandTest, AWindowOfTheReceiversOwnProcessIsRefusedForEveryCommand) {
  // Puts the real check in place of the fixture's; the sender window belongs to this process, so
  // commands that were taken above are now refused.
  form_->IsOwnWindow = &IsWindowOfThisProcess;
  for (auto command : {TrelvixCommand::Menu, TrelvixCommand::Options, TrelvixCommand::Exit}) {
    CommandData data(static_cast<std::uint32_t>(command));
    EXPECT_EQ(Send(sender_.get(), data), FALSE);
    EXPECT_EQ(PostedCommand(), std::nullopt);
  }
}

TEST(RemoteRequestBytes, WhatASenderWritesReadsBackAndWhatCannotBeReadIsNotWritten) {
  const RemoteRequest folder{TrelvixCommand::FolderMenu, L"D:\\Tools \u00e9\u4e2d"};
  const std::vector<std::uint8_t> bytes = RemoteRequestBytes(folder);
  // Eight bytes of header, then two per unit: the 11 units here make 30 bytes. The last character
  // needs both bytes of its unit, so a lost high byte would show in the comparison below.
  EXPECT_EQ(bytes.size(), 8 + 2 * folder.Folder.size());
  EXPECT_EQ(ParseRemoteRequest(bytes.data(), bytes.size()), folder);
  const std::vector<std::uint8_t> exit = RemoteRequestBytes({TrelvixCommand::Exit, L""});
  EXPECT_EQ(exit, (std::vector<std::uint8_t>{3, 0, 0, 0}));
  // An empty result is how the writer refuses: a folder command without a folder, another command
  // with one, or a path one unit over the limit. A path of exactly the limit is still written.
  EXPECT_TRUE(RemoteRequestBytes({TrelvixCommand::FolderMenu, L""}).empty());
  EXPECT_TRUE(RemoteRequestBytes({TrelvixCommand::Menu, L"D:\\Tools"}).empty());
  EXPECT_TRUE(
      RemoteRequestBytes({TrelvixCommand::FolderMenu, std::wstring(kRemoteRequestMaxPath + 1, L'a')})
          .empty());
  EXPECT_EQ(RemoteRequestBytes({TrelvixCommand::FolderMenu, std::wstring(kRemoteRequestMaxPath, L'a')})
                .size(),
            8 + 2 * kRemoteRequestMaxPath);
}

TEST_F(RemoteCommandTest, ALaterStartReachesTheMainWindowFoundByClassAndCaption) {
  EXPECT_TRUE(SendToRunningCopy(TrelvixCommand::Exit, sender_.get()));
  EXPECT_EQ(PostedCommand(), TrelvixCommand::Exit);
  // With the form gone there is no main window to find, so the same call must report failure.
  form_.reset();
  EXPECT_FALSE(SendToRunningCopy(TrelvixCommand::Exit, sender_.get()));
}

TEST(RemoteCommandSender, AWindowOfThisProcessRunsAsThisUserAndNoWindowDoesNot) {
  UniqueHwnd own(
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
  EXPECT_TRUE(RunsAsThisUser(own.get()));
  EXPECT_FALSE(RunsAsThisUser(nullptr));
  // The raw value is kept because reset clears the owner; it then names a window that no longer
  // exists.
  HWND gone = own.get();
  own.reset();
  EXPECT_FALSE(RunsAsThisUser(gone));
}

} // namespace
} // namespace trelvix
