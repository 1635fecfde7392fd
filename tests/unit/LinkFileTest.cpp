/*
 * Checks the reading of .lnk files in two ways: files saved through the shell must read as the
 * shell reads them, and bytes laid out by hand must get the right answer from ParseLinkFile. That
 * parser answers Read, Damaged or NeedsShell, while ReadShortcutFile takes a path and a
 * ShortcutReader to turn to when the parser has no answer. Readers made with a failing factory
 * prove which of the two did the work. LinkBytes builds the hand-made links, whose fixed layout
 * lets a case spoil one field at a known offset.
 */
#include "ui/system/LinkFile.h"
#include "ScratchDesktop.h"
#include "ShortcutFile.h"
#include "ui/system/LinkFileFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace trelvix {
namespace {

using Answer = LinkFileContent::Answer;
using test::SaveShortcut;
using test::ScratchDesktop;
using test::ShortcutFields;

// A shell that is never there: whatever is read through a reader made with
// it was read by Trelvix's own reader.
HRESULT MakeNoShellLink(IShellLinkW** link) {
  *link = nullptr;
  return E_FAIL;
}

// The whole file, or an empty vector if it cannot be opened or read. The last resize drops
// whatever ReadFile did not fill.
std::vector<std::uint8_t> FileBytes(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
  bytes.resize(read);
  CloseHandle(file);
  return bytes;
}

// A variable that is not set leaves the zeroed buffer alone, so the result is empty.
std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  GetEnvironmentVariableW(name, value, MAX_PATH);
  return value;
}

// Makes names printable in test output. Different characters beyond ASCII all become '?', so two
// narrowed texts can match where the originals differ.
std::string Narrow(const std::wstring& text) {
  std::string narrow;
  for (wchar_t unit : text) narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  return narrow;
}

// Each case is saved by the shell, read once through the shell's object for the expected values
// and once through ReadShortcutFile, and the two answers are compared field by field.
TEST(LinkFile, ShortcutsTheShellSavedReadAsTheShellReadsThemWithoutItsObject) {
  ScratchDesktop folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring dir = folder.Directory();
  const std::wstring system = Environment(L"SystemRoot") + L"\\system32";
  const std::wstring nonAscii = L"R\u00E9sum\u00E9 \u0416\u0443\u043A \u6F22\u5B57.txt";
  const std::wstring cyrillic = L"\u0416\u0443\u043A";
  const std::wstring longName(180, L'n');
  ASSERT_TRUE(folder.AddFile(L"Target.txt"));
  ASSERT_TRUE(folder.AddFolder(L"Folder"));
  ASSERT_TRUE(folder.AddFile(nonAscii));
  ASSERT_TRUE(folder.AddFolder(cyrillic));
  ASSERT_TRUE(folder.AddFolder(longName));
  ASSERT_TRUE(ScratchDesktop::WriteBytes(dir + longName + L"\\Long target.txt", "x", 1));

  struct Case {
    const wchar_t* Name;
    ShortcutFields Fields;
    // False where the shell may keep the path in a code page only; the parser is then free to
    // answer NeedsShell.
    bool PlainText = true;
  };
  const Case cases[] = {
      {L"local file", {dir + L"Target.txt"}},
      {L"local folder", {dir + L"Folder"}},
      {L"program with arguments, working folder and description",
       {system + L"\\notepad.exe", {}, 0, L"/p \"some file.txt\"", dir, L"Prints a file"}},
      {L"icon location and index", {dir + L"Target.txt", system + L"\\shell32.dll", 3}},
      {L"icon location with variables, negative index",
       {dir + L"Folder", L"%SystemRoot%\\system32\\shell32.dll", -17}},
      {L"target with variables", {L"%SystemRoot%\\system32\\notepad.exe"}},
      {L"target missing", {dir + L"Missing.txt"}},
      {L"share", {L"\\\\server\\share\\dir\\file.txt"}},
      {L"share's root", {L"\\\\server\\share"}},
      {L"long path", {dir + longName + L"\\Long target.txt"}},
      {L"non-ASCII name", {dir + nonAscii, dir + nonAscii, 1}, false},
      {L"name with no character of the code page", {dir + cyrillic}, false},
      {L"the link's attributes left as Wine's shell saves them",
       [&] {
         ShortcutFields fields{dir + L"Folder"};
         fields.RecordAttributes = false;
         return fields;
       }()},
  };
  ShortcutReader shell;
  // Fails whenever it is asked for the shell's object, so an answer obtained with it came from the
  // file's bytes.
  ShortcutReader noShell(&MakeNoShellLink);
  int index = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(Narrow(test.Name));
    const std::wstring link = dir + L"Link " + std::to_wstring(index++) + L".lnk";
    ASSERT_TRUE(SaveShortcut(link, test.Fields));
    const std::optional<ShortcutInfo> expected = shell.Read(link);
    ASSERT_TRUE(expected);
    const std::vector<std::uint8_t> bytes = FileBytes(link);
    const LinkFileContent content = ParseLinkFile(bytes.data(), bytes.size());
    // Text beyond ASCII may be kept in a code page only, which is the
    // shell's to read; whatever is read here is what the shell reads.
    if (test.PlainText) {
      EXPECT_EQ(content.Outcome, Answer::Read);
    }
    // Once the parser has answered Read, the reader without a shell is handed over: falling back
    // to the shell would then fail at the next assertion and not pass unnoticed.
    const std::optional<ShortcutInfo> own =
        ReadShortcutFile(link, content.Outcome == Answer::Read ? noShell : shell);
    ASSERT_TRUE(own);
    // Compared narrowed first for a readable message, then in full, since narrowing hides
    // differences beyond ASCII.
    EXPECT_EQ(Narrow(own->Target), Narrow(expected->Target));
    EXPECT_EQ(own->Target, expected->Target);
    // What the shortcut recorded of its target. Where it recorded nothing,
    // Wine's shell answers what the target is now.
    if (test.Fields.RecordAttributes)
      EXPECT_EQ(own->TargetAttributes, expected->TargetAttributes);
    else
      EXPECT_EQ(own->TargetAttributes, 0u);
    EXPECT_EQ(own->IconFile, expected->IconFile);
    EXPECT_EQ(own->IconIndex, expected->IconIndex);
  }
  EXPECT_FALSE(noShell.StartedObjectServices());
}

TEST(LinkFile, WhatItCannotAnswerIsReadByTheShellForThatFileOnly) {
  ScratchDesktop folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring dir = folder.Directory();
  // Has the extension but not the content of a shortcut, so the name alone must not be enough.
  ASSERT_TRUE(folder.AddFile(L"Not a shortcut.lnk", FILE_ATTRIBUTE_NORMAL, "no link in here"));
  ASSERT_TRUE(SaveShortcut(dir + L"Plain.lnk", dir + L"Not a shortcut.lnk"));
  // A target known by its ID list alone: the computer's own folder.
  PIDLIST_ABSOLUTE computer = nullptr;
  // This folder is virtual and has no path in the file system, so the saved link can name it by
  // its ID list only.
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
  ShortcutFields idListOnly;
  idListOnly.IdList = computer;
  const bool saved = SaveShortcut(dir + L"Computer.lnk", idListOnly);
  // The ID list belongs to the caller. It is freed before the result is asserted, because a failed
  // ASSERT leaves the test at once.
  CoTaskMemFree(computer);
  ASSERT_TRUE(saved);

  const std::vector<std::uint8_t> bytes = FileBytes(dir + L"Computer.lnk");
  EXPECT_EQ(ParseLinkFile(bytes.data(), bytes.size()).Outcome, Answer::NeedsShell);

  ShortcutReader shell;
  const std::optional<ShortcutInfo> expected = shell.Read(dir + L"Computer.lnk");
  ASSERT_TRUE(expected);
  ShortcutReader fallback;
  const std::optional<ShortcutInfo> read = ReadShortcutFile(dir + L"Computer.lnk", fallback);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Target, expected->Target);
  EXPECT_EQ(read->IconFile, expected->IconFile);

  // The shell says no to what is no shortcut, and to a file that is not there.
  EXPECT_FALSE(ReadShortcutFile(dir + L"Not a shortcut.lnk", fallback));
  EXPECT_FALSE(ReadShortcutFile(dir + L"Missing.lnk", fallback));

  // A reader whose own reading answered never made the shell's object.
  LONG made = 0;
  // A lambda that becomes a plain function pointer cannot capture, so it reaches the local count
  // through this static pointer, which is set anew on every run.
  static LONG* counter = nullptr;
  counter = &made;
  ShortcutReader counting(+[](IShellLinkW** link) -> HRESULT {
    ++*counter;
    *link = nullptr;
    return E_FAIL;
  });
  EXPECT_TRUE(ReadShortcutFile(dir + L"Plain.lnk", counting));
  EXPECT_EQ(made, 0);
  // The failing factory is asked once and its failure comes back as no answer; the count of 1
  // shows that the fallback was really tried.
  EXPECT_FALSE(ReadShortcutFile(dir + L"Computer.lnk", counting));
  EXPECT_EQ(made, 1);
}

// Writes a shortcut's bytes as the format lays them out.
class LinkBytes {
public:
  // Bits of the header's flags, which say what follows it. Nothing here checks that they agree
  // with the bytes: the caller appends the parts in the format's order, which is ID list,
  // LinkInfo, strings, then blocks.
  static constexpr std::uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kHasRelativePath = 0x8,
                                 kHasArguments = 0x20, kHasIconLocation = 0x40, kIsUnicode = 0x80,
                                 kHasExpString = 0x200, kHasDarwinId = 0x1000;

  void U16(std::uint16_t value) { Number(value, 2); }
  void U32(std::uint32_t value) { Number(value, 4); }
  // Low byte first, as the format stores numbers: U32(0x4C) gives 4C 00 00 00.
  void Number(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) Bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Ansi(const std::string& text) {
    Bytes.insert(Bytes.end(), text.begin(), text.end());
    Bytes.push_back(0);
  }
  // Without the closing zero for counted strings, whose length stands before them.
  void Wide(const std::wstring& text, bool end = true) {
    for (wchar_t unit : text) U16(static_cast<std::uint16_t>(unit));
    if (end) U16(0);
  }
  // The header takes 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 12 = 76 bytes, the 0x4C it states first. In
  // a link without an ID list the LinkInfo therefore begins at offset 0x4C, which the damage cases
  // rely on.
  void Header(std::uint32_t flags, std::uint32_t attributes = FILE_ATTRIBUTE_ARCHIVE,
              std::int32_t iconIndex = 0) {
    static constexpr std::uint8_t kClassId[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0,
                                                  0xC0, 0,    0,    0, 0, 0, 0, 0x46};
    U32(0x4C);
    Bytes.insert(Bytes.end(), kClassId, kClassId + 16);
    U32(flags);
    U32(attributes);
    Number(0, 24); // times
    U32(0);        // size
    U32(static_cast<std::uint32_t>(iconIndex));
    U32(1); // show
    Number(0, 12);
  }
  // A LinkInfo with a local base path (ANSI, and UTF-16 when unicode).
  void LocalLinkInfo(const std::string& base, const std::wstring* unicode = nullptr) {
    // The longer header has room for two more offsets of four bytes each, those of the UTF-16 path
    // and suffix.
    const std::uint32_t header = unicode ? 0x24 : 0x1C;
    const std::uint32_t volumeAt = header, volumeSize = 0x11;
    // Offsets count from the start of the LinkInfo. For C:\dir\file.txt, 15 characters, the volume
    // is at 28, the path at 28 + 17 = 45, the suffix at 45 + 15 + 1 = 61, and the size is 62.
    const std::uint32_t baseAt = volumeAt + volumeSize;
    const std::uint32_t suffixAt = baseAt + static_cast<std::uint32_t>(base.size()) + 1;
    const std::uint32_t baseUnicodeAt = suffixAt + 1;
    const std::uint32_t suffixUnicodeAt =
        unicode ? baseUnicodeAt + 2 * static_cast<std::uint32_t>(unicode->size() + 1) : 0;
    const std::uint32_t size = unicode ? suffixUnicodeAt + 2 : suffixAt + 1;
    U32(size);
    U32(header);
    // Flags the volume and local path as present; the zero written further down is the offset of
    // the network part, which is absent.
    U32(1);
    U32(volumeAt);
    U32(baseAt);
    U32(0);
    U32(suffixAt);
    if (unicode) {
      U32(baseUnicodeAt);
      U32(suffixUnicodeAt);
    }
    // The volume part is 0x11 bytes: four numbers and the single zero of an empty label.
    U32(volumeSize);
    U32(3);          // fixed drive
    U32(0x12345678); // serial
    U32(0x10);       // label at
    Bytes.push_back(0);
    Ansi(base);
    // An empty suffix, since the base path is already whole; its zero still takes the byte counted
    // in the size.
    Ansi("");
    if (unicode) {
      Wide(*unicode);
      Wide(L"");
    }
  }
  // The share and the path below it are stored apart, and the reader joins them. For
  // \\server\share and dir\file.txt the network part takes 20 + 14 + 1 = 35 bytes, so the suffix
  // is at 28 + 35 = 63 and the size is 63 + 12 + 1 = 76.
  void ShareLinkInfo(const std::string& netName, const std::string& suffix) {
    const std::uint32_t networkAt = 0x1C,
                        networkSize = 0x14 + static_cast<std::uint32_t>(netName.size()) + 1;
    const std::uint32_t suffixAt = networkAt + networkSize;
    U32(suffixAt + static_cast<std::uint32_t>(suffix.size()) + 1);
    U32(0x1C);
    U32(2);
    U32(0);
    U32(0);
    U32(networkAt);
    U32(suffixAt);
    U32(networkSize);
    U32(0);
    U32(0x14); // net name at
    U32(0);
    U32(0x20000); // provider
    Ansi(netName);
    Ansi(suffix);
  }
  // The count is in characters, not bytes, and no zero follows. The text is UTF-16, so this fits
  // only links flagged kIsUnicode.
  void Text(const std::wstring& text) {
    U16(static_cast<std::uint16_t>(text.size()));
    Wide(text, false);
  }
  // The size includes the 8 bytes of size and signature, so it must be at least 8; a smaller one
  // would cut off bytes already written. Block(0xA0000003, 0x60) adds those 8 and 88 zeros.
  void Block(std::uint32_t signature, std::size_t size) {
    U32(static_cast<std::uint32_t>(size));
    U32(signature);
    Bytes.resize(Bytes.size() + size - 8);
  }
  void EnvironmentBlock(std::uint32_t signature, const std::wstring& path) {
    // 0x314 is 788: 8 bytes of size and signature, 260 for the ANSI path and 520 for the UTF-16
    // one.
    U32(0x314);
    U32(signature);
    const std::size_t at = Bytes.size();
    Bytes.resize(at + 0x314 - 8);
    // Writes both forms over a zeroed area, which supplies their ends. The path must stay under
    // 260 characters to keep them, and be plain ASCII for the ANSI form to match, as that takes
    // just the low byte.
    for (std::size_t i = 0; i < path.size(); ++i) {
      Bytes[at + i] = static_cast<std::uint8_t>(path[i]);
      Bytes[at + 260 + 2 * i] = static_cast<std::uint8_t>(path[i]);
      Bytes[at + 260 + 2 * i + 1] = static_cast<std::uint8_t>(path[i] >> 8);
    }
  }
  void End() { U32(0); }

  // Open to the tests, which cut, lengthen or overwrite it to make damaged links.
  std::vector<std::uint8_t> Bytes;
};

// A whole, readable link that many cases start from and then spoil. Its last four bytes are the
// closing block, so a case that adds a block cuts those off first.
LinkBytes LocalLink(const std::string& path = "C:\\dir\\file.txt") {
  LinkBytes link;
  link.Header(LinkBytes::kHasLinkInfo | LinkBytes::kIsUnicode);
  link.LocalLinkInfo(path);
  link.End();
  return link;
}

// Damaged is for bytes that contradict the format, NeedsShell for sound links whose target cannot
// be told from a plain path in the file. Both must leave the target empty.
TEST(LinkFileFormat, DamagedAndUnusualBytesAreRefusedOrLeftToTheShell) {
  const std::uint32_t unicode = LinkBytes::kIsUnicode;
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    Answer Outcome;
    std::wstring Target;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, const LinkBytes& link, Answer outcome,
                      std::wstring target = {}) {
    cases.push_back({name, link.Bytes, outcome, std::move(target)});
  };
  add("a local path", LocalLink(), Answer::Read, L"C:\\dir\\file.txt");
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(link.Bytes.size() - 4);
    add("no closing block", link, Answer::Read, L"C:\\dir\\file.txt");
  }
  {
    LinkBytes link;
    const std::wstring wide = L"C:\\R\u00E9sum\u00E9.txt";
    link.Header(LinkBytes::kHasLinkInfo | unicode);
    // The ANSI path has '?' where the code page had no character; the UTF-16 form must win.
    link.LocalLinkInfo("C:\\R?sum?.txt", &wide);
    link.End();
    add("the UTF-16 form of the path", link, Answer::Read, wide);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasLinkInfo | unicode);
    link.ShareLinkInfo("\\\\server\\share", "dir\\file.txt");
    link.End();
    add("a share", link, Answer::Read, L"\\\\server\\share\\dir\\file.txt");
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasIdList | LinkBytes::kHasLinkInfo | LinkBytes::kHasArguments |
                LinkBytes::kHasExpString | unicode);
    link.U16(4);
    link.U32(0); // an empty ID list
    link.LocalLinkInfo("C:\\Windows\\notepad.exe");
    link.Text(L"-x");
    link.Block(0xA0000003, 0x60); // a tracker block, skipped
    // The path with variables takes precedence over the expanded one in the LinkInfo.
    link.EnvironmentBlock(0xA0000001, L"%SystemRoot%\\notepad.exe");
    link.End();
    add("a path with variables", link, Answer::Read, L"%SystemRoot%\\notepad.exe");
  }
  add("empty", LinkBytes(), Answer::Damaged);
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(40);
    add("the header cut short", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes[0] = 0x4D;
    add("a wrong header size", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    // The class ID fills bytes 4 to 19, so this spoils its last byte.
    link.Bytes[19] ^= 0xFF;
    add("a wrong class", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    // The size grows from 62 to 255, while only 66 bytes are left in the file.
    link.Bytes[0x4C] = 0xFF; // the LinkInfo's size
    add("the LinkInfo past the end", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    // The offset moves from 45 to 240, beyond the LinkInfo's 62 bytes.
    link.Bytes[0x4C + 16] = 0xF0; // the local base path's offset
    add("the base path's offset past the LinkInfo", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes[0x4C + 24] = 0xF0; // the suffix's offset
    add("the suffix's offset past the LinkInfo", link, Answer::Damaged);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasLinkInfo | unicode);
    link.LocalLinkInfo("C:\\dir\\file.txt");
    const std::size_t infoEnd = link.Bytes.size();
    // The path's end and the suffix made text: nothing ends it within the LinkInfo.
    link.Bytes[infoEnd - 1] = 'x';
    // The last two bytes were the ends of the path and of the empty suffix. The zeros of the
    // closing block follow right behind, so a search that ran past the LinkInfo would wrongly find
    // an end.
    link.Bytes[infoEnd - 2] = 'x';
    link.End();
    add("a path without its end", link, Answer::Damaged);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasLinkInfo | LinkBytes::kHasIconLocation | unicode);
    link.LocalLinkInfo("C:\\dir\\file.txt");
    // Promises 500 characters, which is 1000 bytes, where only 26 follow.
    link.U16(500);
    link.Wide(L"C:\\icons.ico");
    add("a string's count past the end", link, Answer::Damaged);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasIdList | LinkBytes::kHasLinkInfo | unicode);
    link.U16(0xFFFF);
    add("the ID list's size past the end", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(link.Bytes.size() - 4);
    // Large enough that adding it to the block's position of 138 passes the top of a signed 32-bit
    // number, so a careless bounds check could wrap round.
    link.U32(0x7FFFFFF0);
    link.U32(0xA0000003);
    add("a block's size past the end", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(link.Bytes.size() - 4);
    // The block itself is consistent, 8 + 0x18 = 0x20 bytes, but an environment block has to be
    // 0x314 bytes long.
    link.U32(0x20);
    link.U32(0xA0000001);
    link.Bytes.resize(link.Bytes.size() + 0x18);
    link.End();
    add("an environment block of the wrong size", link, Answer::Damaged);
  }
  {
    LinkBytes link = LocalLink();
    // The link in front stays whole; zeros pad it to one byte past the bound.
    link.Bytes.resize(kLinkFileMaxSize + 1);
    add("more than the bound", link, Answer::Damaged);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasIdList | unicode);
    link.U16(4);
    link.U32(0);
    link.End();
    add("an ID list only", link, Answer::NeedsShell);
  }
  {
    LinkBytes link;
    link.Header(LinkBytes::kHasRelativePath | unicode);
    link.Text(L"..\\file.txt");
    link.End();
    add("a relative path only", link, Answer::NeedsShell);
  }
  {
    LinkBytes link;
    // There is a usable path in the LinkInfo, yet the advertised flag has to outweigh it.
    link.Header(LinkBytes::kHasLinkInfo | LinkBytes::kHasDarwinId | unicode);
    link.LocalLinkInfo("C:\\dir\\file.txt");
    link.EnvironmentBlock(0xA0000006, L"[product]>feature");
    link.End();
    add("an advertised shortcut", link, Answer::NeedsShell);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(link.Bytes.size() - 4);
    // Here too the LinkInfo's path is readable, but the block ties the target to a known folder,
    // so the path alone must not be taken as the answer.
    link.Block(0xA000000B, 0x1C);
    link.End();
    add("a known folder", link, Answer::NeedsShell);
  }
  {
    LinkBytes link = LocalLink();
    link.Bytes.resize(link.Bytes.size() - 4);
    link.Block(0xA0000005, 0x10);
    link.End();
    add("a special folder", link, Answer::NeedsShell);
  }
  // The byte 0xE9 stands for different characters in different code pages, and no UTF-16 form is
  // there to settle it.
  add("a path in a code page", LocalLink("C:\\R\xE9sum\xE9.txt"), Answer::NeedsShell);
  // A file name cannot contain '?', so these marks show that characters were lost when the path
  // was saved.
  add("a path the code page lost", LocalLink("C:\\???.txt"), Answer::NeedsShell);
  // 303 characters, more than the 260 of MAX_PATH.
  add("a path too long for the shell's answer", LocalLink("C:\\" + std::string(300, 'x')),
      Answer::NeedsShell);
  {
    LinkBytes link;
    // The flag promises a block that never comes. The bytes that are there remain sound, so this
    // is left to the shell and not refused.
    link.Header(LinkBytes::kHasLinkInfo | LinkBytes::kHasExpString | unicode);
    link.LocalLinkInfo("C:\\dir\\file.txt");
    link.End();
    add("variables flagged without their block", link, Answer::NeedsShell);
  }

  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    const LinkFileContent content = ParseLinkFile(test.Bytes.data(), test.Bytes.size());
    EXPECT_EQ(content.Outcome, test.Outcome);
    // A target found before the parser gave up must not leak out with another answer.
    if (test.Outcome == Answer::Read)
      EXPECT_EQ(content.Target, test.Target);
    else
      EXPECT_EQ(content.Target, L"");
  }
  EXPECT_EQ(ParseLinkFile(nullptr, 0).Outcome, Answer::Damaged);
}

// The icon path with variables wins over the plain icon string, the attributes are the header's
// own, and the index keeps its sign through the unsigned field: -42 goes in and comes out.
TEST(LinkFileFormat, TheIconLocationTheAttributesAndTheIndexAreTakenAsRecorded) {
  LinkBytes link;
  link.Header(LinkBytes::kHasLinkInfo | LinkBytes::kHasIconLocation | 0x4000 /* HasExpIcon */ |
                  LinkBytes::kIsUnicode,
              FILE_ATTRIBUTE_DIRECTORY, -42);
  link.LocalLinkInfo("C:\\dir");
  link.Text(L"C:\\Windows\\system32\\shell32.dll");
  link.EnvironmentBlock(0xA0000007, L"%SystemRoot%\\system32\\shell32.dll");
  link.End();
  const LinkFileContent content = ParseLinkFile(link.Bytes.data(), link.Bytes.size());
  EXPECT_EQ(content.Outcome, Answer::Read);
  EXPECT_EQ(content.Target, L"C:\\dir");
  EXPECT_EQ(content.TargetAttributes, static_cast<std::uint32_t>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(content.IconFile, L"%SystemRoot%\\system32\\shell32.dll");
  EXPECT_EQ(content.IconIndex, -42);

  // ANSI strings, where the link is not flagged Unicode.
  LinkBytes ansi;
  ansi.Header(LinkBytes::kHasLinkInfo | LinkBytes::kHasIconLocation, 0, 5);
  ansi.LocalLinkInfo("C:\\dir\\file.txt");
  // Nine characters of one byte each. A reader that took them for UTF-16 would want 18 bytes, and
  // only 13 are left with the closing block.
  ansi.U16(9);
  ansi.Bytes.insert(ansi.Bytes.end(), {'C', ':', '\\', 'a', '.', 'i', 'c', 'o', 's'});
  ansi.End();
  const LinkFileContent read = ParseLinkFile(ansi.Bytes.data(), ansi.Bytes.size());
  EXPECT_EQ(read.Outcome, Answer::Read);
  EXPECT_EQ(read.IconFile, L"C:\\a.icos");
  EXPECT_EQ(read.IconIndex, 5);
}

} // namespace
} // namespace trelvix
