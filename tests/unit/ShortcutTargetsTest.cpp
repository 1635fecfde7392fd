/*
 * Checks which entries of a folder listing cascade, that is, open as a sub-menu of a folder, when
 * the entry may be a shortcut to one. The first tests cover the bytes and the file that carry
 * records from one process to the next. The rest hand a listing to CascadeFolders and compare its
 * result entry by entry. Shortcuts are read and targets are asked on another thread, so the tests
 * put their own calls in through SetCalls, hold them at a gate to play a slow disk or server, and
 * let WaitIdle pass before they count on an answer.
 */
#include "ScratchDesktop.h"
#include "ShortcutFile.h"
#include "TestGate.h"
#include "folders/ShortcutTargets.h"
#include "folders/ShortcutTargetsFile.h"
#include "folders/ShortcutTargetsFormat.h"
#include "icons/CacheBytes.h"
#include "ui/system/LinkFileFormat.h"
#include "ui/system/ShellLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using namespace std::chrono_literals;
using test::SaveShortcut;
using test::ScratchDesktop;

// With Later, a target's recorded kind or last answer decides while the target is asked in the
// background. With Now, the targets are asked again for this listing, which waits for them up to
// its bound.
constexpr ShortcutTargets::Asking kLater = ShortcutTargets::Asking::Later;
constexpr ShortcutTargets::Asking kNow = ShortcutTargets::Asking::Now;

// A record whose target has not been asked yet: Asked is false and Answered 0. The second and
// third values are the same in every record made here, so records differ by path, last use, target
// and recorded attributes.
ShortcutTargetRecord RecordOf(std::wstring path, std::uint64_t lastUsed, std::wstring target,
                              std::uint32_t recorded) {
  return {std::move(path), 1234, 0x01D9000012345678ull, lastUsed, std::move(target), recorded,
          false, 0};
}

// Listed by last use, 30, 20, 10, which is the order the parser gives back, so tests can compare
// whole vectors without sorting. Between them they cover a network target, a path outside ASCII, a
// target that was asked and found gone, and a shortcut without a target.
std::vector<ShortcutTargetRecord> SomeRecords() {
  std::vector<ShortcutTargetRecord> records;
  records.push_back(RecordOf(L"C:\\Desktop\\Tools.lnk", 30, L"\\\\server\\share\\Tools",
                             FILE_ATTRIBUTE_DIRECTORY));
  records.push_back(RecordOf(L"C:\\Desktop\\Caf\u00e9 \u2603.lnk", 20, L"D:\\notes.txt",
                             FILE_ATTRIBUTE_ARCHIVE));
  records.back().Asked = true;
  records.back().Answered = INVALID_FILE_ATTRIBUTES;
  records.push_back(RecordOf(L"C:\\Desktop\\Control panel.lnk", 10, L"", 0));
  return records;
}

TEST(ShortcutTargetsFormat, RoundTripKeepsEveryRecordMostRecentlyShownFirst) {
  const std::vector<ShortcutTargetRecord> records = SomeRecords();
  const std::vector<std::uint8_t> bytes = SerializeShortcutTargets(records);
  const auto read = ParseShortcutTargets(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, records);
  // What does not fit a record is left out: no path, a path too long.
  std::vector<ShortcutTargetRecord> odd = records;
  // Last uses of 40 and 50 would put these two ahead of the others, so the comparison with the
  // untouched records fails if either is kept.
  odd.push_back(RecordOf(L"", 40, L"C:\\x", 0));
  odd.push_back(RecordOf(std::wstring(kShortcutTargetsMaxPath + 1, L'a'), 50, L"C:\\x", 0));
  const std::vector<std::uint8_t> fewer = SerializeShortcutTargets(odd);
  EXPECT_EQ(ParseShortcutTargets(fewer.data(), fewer.size()), records);
}

TEST(ShortcutTargetsFormat, DamagedTruncatedAndForeignFilesAreRefused) {
  const std::vector<std::uint8_t> good = SerializeShortcutTargets(SomeRecords());
  ASSERT_TRUE(ParseShortcutTargets(good.data(), good.size()));
  // A file with its hash made right after a change, so that the change
  // itself is what is refused.
  auto resealed = [](std::vector<std::uint8_t> bytes) {
    // The last four bytes are the hash. They are cut off and Sealed adds a new one, so the length
    // stays the same: the 40 bytes of the truncated case become 36 and a fresh hash, which ends
    // inside the first path.
    bytes.resize(bytes.size() - 4);
    CacheByteWriter writer;
    writer.Bytes(bytes.data(), bytes.size());
    return writer.Sealed();
  };
  // Changes bits in a copy and leaves the old hash. A value flipped with itself becomes 0, which
  // is how the first path's length is cleared; the count of 3 flipped with 0xC0 becomes 195.
  auto flipped = [&](size_t at, std::uint8_t bits) {
    std::vector<std::uint8_t> bytes = good;
    bytes[at] ^= bits;
    return bytes;
  };
  // Offsets: magic 0-7, version 8, count 12, first path length 16.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"empty", {}},
      {"only the magic", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
      {"truncated by one byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"truncated in a record", resealed(std::vector<std::uint8_t>(good.begin(), good.begin() + 40))},
      {"torn: a byte changed, the hash not", flipped(30, 0xFF)},
      {"another program's file", resealed(flipped(0, 0x20))},
      {"a magic of another kind", resealed(flipped(4, 'I' ^ 'L'))},
      {"another version", resealed(flipped(8, 3))},
      {"more records than it holds", resealed(flipped(12, 0xC0))},
      {"a record without a path", resealed(flipped(16, good[16]))},
      {"bytes after the last record",
       [&] {
         std::vector<std::uint8_t> bytes = good;
         // The zeros go in ahead of the old hash, which resealed then replaces, so they count as
         // content that follows the last record.
         bytes.insert(bytes.end() - 4, {0, 0, 0, 0});
         return resealed(bytes);
       }()},
      {"larger than the bound", resealed(std::vector<std::uint8_t>(kShortcutTargetsMaxFileSize + 8, 0))},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(ParseShortcutTargets(bytes.data(), bytes.size()));
  }
}

TEST(ShortcutTargetsFormat, TheBoundDropsTheShortcutsShownLongestAgo) {
  std::vector<ShortcutTargetRecord> records;
  // Ten records more than fit, with last uses from 0 up. Those with 0 to 9 are the oldest and must
  // go, which leaves 10 as the last one read and the maximum plus 9 as the first.
  for (std::uint32_t i = 0; i < kShortcutTargetsMaxEntries + 10; ++i)
    records.push_back(RecordOf(L"C:\\D\\" + std::to_wstring(i) + L".lnk", i, L"C:\\T", 0));
  const std::vector<std::uint8_t> bytes = SerializeShortcutTargets(records);
  EXPECT_LE(bytes.size(), kShortcutTargetsMaxFileSize);
  const auto read = ParseShortcutTargets(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), kShortcutTargetsMaxEntries);
  EXPECT_EQ(read->front().LastUsed, kShortcutTargetsMaxEntries + 9u);
  EXPECT_EQ(read->back().LastUsed, 10u);
}

TEST(ShortcutTargetsFile, ABadFileIsIgnoredAndWrittenAnewAndAnUnwritablePlaceFailsQuietly) {
  ScratchDesktop folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring path = folder.Directory() + L"Trelvix\\ShortcutTargets.bin";
  const ShortcutTargetsFile file(path);
  EXPECT_FALSE(file.Load()) << "no file yet";
  ASSERT_TRUE(file.Save(SomeRecords())) << "its folder is made";
  EXPECT_EQ(file.Load(), SomeRecords());
  const char junk[] = "not a file of ours";
  // Overwrites the good file in place, so the next Load finds a file that exists but cannot be
  // parsed, and the Save after it has to replace that file.
  ASSERT_TRUE(ScratchDesktop::WriteBytes(path, junk, sizeof(junk)));
  EXPECT_FALSE(file.Load());
  ASSERT_TRUE(file.Save(SomeRecords()));
  EXPECT_EQ(file.Load(), SomeRecords());
  // Save made the one missing folder above the file earlier on; here three levels are missing and
  // it must report failure instead of throwing. An empty path fails in the same way.
  EXPECT_FALSE(ShortcutTargetsFile(folder.Directory() + L"no\\such\\folder\\x.bin").Save(SomeRecords()));
  EXPECT_FALSE(ShortcutTargetsFile(L"").Save(SomeRecords()));
  EXPECT_NE(ShortcutTargetsFile::DefaultPath().find(L"\\Trelvix\\ShortcutTargets.bin"),
            std::wstring::npos);
}

// A shortcut as a listing gives it.
DesktopEntry EntryOf(const std::wstring& folder, const std::wstring& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW((folder + name).c_str(), GetFileExInfoStandard, &data);
  // Size and time come as two 32-bit halves and are joined into one number: a high half of 1 and a
  // low half of 5 give 0x100000005. The shift is done after widening, since shifting a 32-bit
  // value by 32 is undefined.
  return {folder,
          name,
          data.dwFileAttributes,
          static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
          static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32 |
              data.ftLastWriteTime.dwLowDateTime};
}

// A real folder and file with a shortcut to each. The shortcuts are saved while their targets
// exist, so they record the targets' kinds, which the tests then set against what the replaced
// calls answer.
class ShortcutTargetsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(desktop_.Ok());
    ASSERT_TRUE(desktop_.AddFolder(L"Folder"));
    ASSERT_TRUE(desktop_.AddFile(L"file.txt"));
    ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To folder.lnk", desktop_.Directory() + L"Folder"));
    ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To file.lnk", desktop_.Directory() + L"file.txt"));
  }
  // Read from the disk at each call, so a shortcut saved again shows its new size and time. The
  // order matters: tests pick out the shortcut to the folder as index 2 and the one to the file as
  // index 3.
  std::vector<DesktopEntry> Entries() const {
    return {EntryOf(desktop_.Directory(), L"Folder"), EntryOf(desktop_.Directory(), L"file.txt"),
            EntryOf(desktop_.Directory(), L"To folder.lnk"),
            EntryOf(desktop_.Directory(), L"To file.lnk")};
  }
  // Parallel to Entries: the folder that an entry's sub-menu would list, with a closing backslash,
  // or an empty string for an entry that does not cascade. A shortcut gives its target's path, not
  // its own.
  std::vector<std::wstring> Cascading() const {
    return {desktop_.Directory() + L"Folder\\", L"", desktop_.Directory() + L"Folder\\", L""};
  }
  // Answers every target as it is asked, at the gate.
  ShortcutTargets::AttributesCall Gated(DWORD answer) const {
    // Holds the gate by its own shared pointer and does not capture the fixture, because the other
    // thread may still be in this call after the fixture is gone.
    return [gate = gate_, answer](const std::wstring&) {
      gate->Pass();
      return answer;
    };
  }

  ScratchDesktop desktop_;
  std::shared_ptr<test::Gate> gate_ = std::make_shared<test::Gate>();
  // The locals of a test body are destroyed before the fixture's members, so a ShortcutTargets can
  // go while a question of its still waits at the closed gate. Its destructor must therefore not
  // wait for that question.
  test::OpenedAtEnd opened_{gate_};
};

TEST_F(ShortcutTargetsTest, ATargetThatNeverAnswersHoldsNoDecisionAndTheRecordedKindStands) {
  ShortcutTargets targets;
  targets.SetCalls(Gated(INVALID_FILE_ATTRIBUTES), nullptr);
  // Asked again and again while the targets hang: the shortcuts as they
  // recorded their targets, and each target asked by one thread.
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 20s), Cascading());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(targets.CascadeFolders(Entries(), kLater), Cascading());
  ASSERT_TRUE(gate_->SomeoneWaits());
  // The first question is still held at the gate, so the work cannot finish. The count of 1 shows
  // that the second target waits its turn behind it, and it becomes 2 once the gate is open.
  EXPECT_FALSE(targets.WaitIdle(100ms));
  EXPECT_EQ(gate_->Reached(), 1);
  gate_->Open();
  ASSERT_TRUE(targets.WaitIdle(20s));
  EXPECT_EQ(gate_->Reached(), 2) << "one question per target";
}

TEST_F(ShortcutTargetsTest, AShortcutThatRecordedNothingOfItsTargetWaitsOnceForItsAnswer) {
  test::ShortcutFields bare{desktop_.Directory() + L"Folder"};
  // Without recorded attributes there is nothing to decide by until the target itself has
  // answered.
  bare.RecordAttributes = false;
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To folder.lnk", bare));
  {
    // The decision that read it waits for the target's answer as for the file.
    ShortcutTargets targets;
    targets.SetCalls([](const std::wstring&) { return DWORD{FILE_ATTRIBUTE_DIRECTORY}; }, nullptr);
    EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 20s)[2], desktop_.Directory() + L"Folder\\");
  }
  // A target that does not answer holds that decision for its bound only,
  // and the next ones not at all (a wait of an hour would fail the test).
  ShortcutTargets targets;
  targets.SetCalls(Gated(FILE_ATTRIBUTE_DIRECTORY), nullptr);
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 100ms)[2], L"");
  ASSERT_TRUE(gate_->SomeoneWaits());
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 1h)[2], L"");
  gate_->Open();
  ASSERT_TRUE(targets.WaitIdle(20s));
  // A wait of 0 ms is enough now, as the answer that came after the first decision was kept.
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 0ms)[2], desktop_.Directory() + L"Folder\\");
}

TEST_F(ShortcutTargetsTest, AShortcutLeftToTheShellIsReadByItsObjectOnTheWorker) {
  // The shell's own shortcut to the folder with a known folder's block
  // added, which Trelvix's own reader leaves to the shell.
  const std::wstring link = desktop_.Directory() + L"To folder.lnk";
  std::vector<std::uint8_t> bytes(4096);
  HANDLE file = CreateFileW(link.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD read = 0;
  const BOOL ok = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  ASSERT_TRUE(ok);
  ASSERT_GE(read, 4u);
  bytes.resize(read);
  // The four bytes are zero exactly when their combined bits are zero. This confirms that the file
  // ends in its closing block, which has to come off before another block can be added.
  ASSERT_EQ(bytes[read - 4] | bytes[read - 3] | bytes[read - 2] | bytes[read - 1], 0)
      << "the closing block";
  bytes.resize(read - 4);
  // size 0x1C, signature 0xA000000B, the known folder's id, the offset in the ID list
  const std::uint8_t knownFolder[0x1C + 4] = {0x1C, 0, 0, 0, 0x0B, 0, 0, 0xA0, 0x3A, 0xCC, 0xBF, 0xB4,
                                              0x2C, 0xDB, 0x4C, 0x42, 0xB0, 0x29, 0x7F, 0xE9, 0x9A,
                                              0x87, 0xC6, 0x41, 0, 0, 0, 0};
  // The array is 0x1C + 4 = 32 bytes long and 28 are given, so the last four are zero and form the
  // new closing block.
  bytes.insert(bytes.end(), knownFolder, knownFolder + sizeof(knownFolder));
  ASSERT_TRUE(ScratchDesktop::WriteBytes(link, bytes.data(), bytes.size()));
  // Makes sure that the shortcut really takes the way through the shell; if the program's own
  // reader could answer, the final comparison would prove nothing about it.
  ASSERT_EQ(ParseLinkFile(bytes.data(), bytes.size()).Outcome, LinkFileContent::Answer::NeedsShell);
  ShortcutReader shell;
  const std::optional<ShortcutInfo> expected = shell.Read(link);
  ASSERT_TRUE(expected);
  ASSERT_EQ(expected->Target, desktop_.Directory() + L"Folder") << "the shell reads it";

  ShortcutTargets targets;
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 20s), Cascading());
}

TEST_F(ShortcutTargetsTest, OnceATargetIsAskedItsAnswerWins) {
  struct Case {
    const char* What;
    DWORD Answer;
    std::vector<std::wstring> Cascading;
  };
  const std::wstring folder = desktop_.Directory() + L"Folder\\";
  const Case cases[] = {
      {"both gone", INVALID_FILE_ATTRIBUTES,
       {folder, L"", L"", L""}},
      {"both files now", FILE_ATTRIBUTE_ARCHIVE, {folder, L"", L"", L""}},
      {"both folders now", FILE_ATTRIBUTE_DIRECTORY,
       {folder, L"", folder, desktop_.Directory() + L"file.txt\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    ShortcutTargets targets;
    targets.SetCalls([answer = c.Answer](const std::wstring&) { return answer; }, nullptr);
    // The result is not looked at, since it may still rest on the recorded kinds. The decision
    // after WaitIdle is the one that must follow the answers.
    targets.CascadeFolders(Entries(), kLater, 20s);
    ASSERT_TRUE(targets.WaitIdle(20s));
    EXPECT_EQ(targets.CascadeFolders(Entries(), kLater), c.Cascading);
    // and it is what the file keeps.
    for (const ShortcutTargetRecord& record : targets.Records()) {
      EXPECT_TRUE(record.Asked);
      EXPECT_EQ(record.Answered, c.Answer);
    }
  }
}

TEST_F(ShortcutTargetsTest, AShortcutNotReadInTimeIsNoCascadeUntilItIsRead) {
  ShortcutTargets targets;
  auto reads = std::make_shared<std::atomic<int>>(0);
  targets.SetCalls(nullptr, [gate = gate_, reads](const std::wstring& path, ShortcutReader& reader) {
    ++*reads;
    gate->Pass();
    return reader.Read(path);
  });
  // The plain folder cascades all the same, because its own attributes in the listing settle it;
  // just the shortcut to the folder is missing here.
  const std::vector<std::wstring> unread = {desktop_.Directory() + L"Folder\\", L"", L"", L""};
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 50ms), unread);
  ASSERT_TRUE(gate_->SomeoneWaits());
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 0ms), unread);
  EXPECT_EQ(reads->load(), 1) << "a shortcut being read was read again";
  gate_->Open();
  ASSERT_TRUE(targets.WaitIdle(20s));
  EXPECT_EQ(reads->load(), 2);
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 0ms), Cascading());
  EXPECT_TRUE(targets.TakeNews());
  ASSERT_TRUE(targets.WaitIdle(20s));
  // A changed shortcut is read again.
  ASSERT_TRUE(SaveShortcut(desktop_.Directory() + L"To file.lnk", desktop_.Directory() + L"Folder"));
  std::vector<DesktopEntry> entries = Entries();
  // Two saves within one step of the file time would look like the same shortcut. The list is kept
  // and used again below, since a new call of Entries would bring back the time from the disk.
  entries[3].LastWrite += 1; // whatever the clock's grain
  targets.CascadeFolders(entries, kLater, 20s);
  // One read more than before: the shortcut to the folder is unchanged and is not read again.
  EXPECT_EQ(reads->load(), 3);
  EXPECT_EQ(targets.CascadeFolders(entries, kLater, 0ms)[3], desktop_.Directory() + L"Folder\\");
}

TEST_F(ShortcutTargetsTest, WhatAnEarlierProcessKnewDecidesWithoutReadingTheShortcuts) {
  std::vector<ShortcutTargetRecord> known;
  {
    ShortcutTargets earlier;
    earlier.SetCalls([](const std::wstring& target) {
      // The folder gone since the shortcut was saved.
      return target.ends_with(L"Folder") ? INVALID_FILE_ATTRIBUTES : FILE_ATTRIBUTE_ARCHIVE;
    }, nullptr);
    earlier.CascadeFolders(Entries(), kLater, 20s);
    ASSERT_TRUE(earlier.WaitIdle(20s));
    known = earlier.Records();
  }
  // The shortcuts alone have records; the plain folder and the file need none.
  ASSERT_EQ(known.size(), 2u);
  ShortcutTargets targets;
  auto reads = std::make_shared<std::atomic<int>>(0);
  // Answers the opposite of what the earlier process learnt about the folder, so the result shows
  // whether a restored record or a new answer decided.
  targets.SetCalls(Gated(FILE_ATTRIBUTE_DIRECTORY),
                   [reads](const std::wstring& path, ShortcutReader& reader) {
                     ++*reads;
                     return reader.Read(path);
                   });
  targets.Restore(known);
  // The shortcut itself recorded a folder, yet index 2 is empty: the restored answer that the
  // folder is gone outranks it.
  const std::vector<std::wstring> asKnown = {desktop_.Directory() + L"Folder\\", L"", L"", L""};
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 0ms), asKnown);
  EXPECT_EQ(reads->load(), 0);
  EXPECT_FALSE(targets.TakeNews()) << "nothing learnt yet";
  // Its answers are asked once more in this process, in the background.
  ASSERT_TRUE(gate_->SomeoneWaits());
  gate_->Open();
  ASSERT_TRUE(targets.WaitIdle(20s));
  EXPECT_TRUE(targets.TakeNews());
  EXPECT_EQ(targets.CascadeFolders(Entries(), kLater, 0ms)[2], desktop_.Directory() + L"Folder\\");
}

TEST_F(ShortcutTargetsTest, ASubmenusListingAsksTheTargetsAnewAndWaitsForThemAtMostTheBound) {
  ShortcutTargets targets;
  // Shared and atomic, because the test changes it on its own thread while the call reads it on
  // another.
  auto answer = std::make_shared<std::atomic<DWORD>>(FILE_ATTRIBUTE_DIRECTORY);
  targets.SetCalls([answer](const std::wstring&) { return answer->load(); }, nullptr);
  EXPECT_EQ(targets.CascadeFolders(Entries(), kNow, 20s)[3], desktop_.Directory() + L"file.txt\\");
  // The target folder went since the last opening: the next one knows.
  *answer = INVALID_FILE_ATTRIBUTES;
  EXPECT_EQ(targets.CascadeFolders(Entries(), kNow, 20s),
            (std::vector<std::wstring>{desktop_.Directory() + L"Folder\\", L"", L"", L""}));
  // A target that does not answer: what was known stands once the bound is up.
  ASSERT_TRUE(targets.WaitIdle(20s));
  // The calls are exchanged while nothing is running, so the questions that follow go to the gate
  // and none is left with the old call.
  targets.SetCalls(Gated(FILE_ATTRIBUTE_DIRECTORY), nullptr);
  EXPECT_EQ(targets.CascadeFolders(Entries(), kNow, 50ms),
            (std::vector<std::wstring>{desktop_.Directory() + L"Folder\\", L"", L"", L""}));
  EXPECT_EQ(targets.CascadeFolders(Entries(), kNow, 50ms)[2], L"");
  EXPECT_EQ(gate_->Reached(), 1) << "a target being asked was asked again";
}

} // namespace
} // namespace trelvix
