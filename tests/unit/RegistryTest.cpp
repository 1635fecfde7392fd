/*
 * Checks how TRegistry opens keys and reads and writes string values, with a scratch key standing
 * in for HKEY_CURRENT_USER. Values are planted and inspected through ScratchRegistry's raw calls,
 * so stored types and bytes can be set or compared independently of TRegistry. The fixture
 * redirects the root before a test body runs and discards the scratch key afterwards, so tests
 * start from an empty tree and do not depend on their order. A failed OpenKey shows as false,
 * while a refused read or write raises, and ErrorOf gives the message to compare.
 */
#include "ui/system/Registry.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "ui/core/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ErrorOf;

using test::ScratchRegistry;
using RegistryTest = test::ScratchRegistryTest;

constexpr wchar_t kKey[] = L"Software\\RegistryTest";

// Stores no terminating zero unless the view itself contains one. extraBytes appends zero bytes
// after the text: L"ab" gives 4 bytes, and with extraBytes at 1 it gives 5, which leaves half a
// character at the end.
std::vector<BYTE> Bytes(std::wstring_view text, size_t extraBytes = 0) {
  std::vector<BYTE> bytes(text.size() * sizeof(wchar_t) + extraBytes, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * sizeof(wchar_t));
  return bytes;
}

struct ReadCase {
  const char* What;
  DWORD Type;
  std::vector<BYTE> Data;
  std::wstring Expected; // when no error
  // When set, the read must raise and Expected is not looked at.
  bool InvalidType = false;
};

TEST_F(RegistryTest, ReadsEachKindOfStoredData) {
  const DWORD number = 1;
  std::vector<BYTE> oddBytes = Bytes(L"ab");
  oddBytes.push_back('c'); // half a character
  // A view with an explicit length keeps the zeros inside its literal: L"Notepad\0" with 8 gives
  // 16 bytes, while plain L"Notepad" gives 14. Without data, even REG_BINARY and REG_NONE read as
  // empty text; with data, they are errors.
  const std::vector<ReadCase> cases = {
      {"REG_SZ with its zero", REG_SZ, Bytes(std::wstring_view(L"Notepad\0", 8)), L"Notepad"},
      {"REG_SZ without a zero", REG_SZ, Bytes(L"Notepad"), L"Notepad"},
      {"REG_SZ with a trailing blank", REG_SZ, Bytes(L"1 "), L"1 "},
      {"REG_EXPAND_SZ, not expanded", REG_EXPAND_SZ, Bytes(L"%SystemRoot%\\notepad.exe"),
       L"%SystemRoot%\\notepad.exe"},
      {"embedded zero cuts the text", REG_SZ, Bytes(std::wstring_view(L"ab\0cd", 5)), L"ab"},
      {"only a zero", REG_SZ, Bytes(std::wstring_view(L"\0", 1)), L""},
      {"odd byte count", REG_SZ, oddBytes, L"ab"},
      {"a single byte", REG_SZ, {'x'}, L""},
      {"REG_SZ without data", REG_SZ, {}, L""},
      {"REG_BINARY without data", REG_BINARY, {}, L""},
      {"REG_NONE without data", REG_NONE, {}, L""},
      {"REG_MULTI_SZ", REG_MULTI_SZ, Bytes(std::wstring_view(L"a\0b\0\0", 5)), L"", true},
      {"REG_DWORD", REG_DWORD,
       std::vector<BYTE>(reinterpret_cast<const BYTE*>(&number),
                         reinterpret_cast<const BYTE*>(&number) + sizeof number),
       L"", true},
      {"REG_BINARY", REG_BINARY, {'1', 0}, L"", true},
      {"REG_NONE with data", REG_NONE, Bytes(L"1"), L"", true},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.What);
    // All cases write the same value name, so each replaces the type and data of the one before.
    ASSERT_TRUE(ScratchRegistry::SetRaw(kKey, L"Value", c.Type, c.Data.data(),
                                        static_cast<DWORD>(c.Data.size())));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kKey, false));
    // A marker that differs from all expected texts: it survives only if the read raised before
    // the assignment, and it tells a read that gave empty text from one that gave nothing.
    std::wstring text = L"unchanged";
    auto error = ErrorOf([&] { text = registry.ReadString(L"Value"); });
    if (c.InvalidType) {
      EXPECT_EQ(error, L"Invalid data type for 'Value'");
      EXPECT_EQ(text, L"unchanged");
    } else {
      EXPECT_EQ(error, std::nullopt);
      EXPECT_EQ(text, c.Expected);
    }
  }
}

TEST_F(RegistryTest, AbsentValueReadsEmpty) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"Other", L"x"));
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, false));
  EXPECT_FALSE(registry.ValueExists(L"Value"));
  // Reading an absent value is no error, so only ValueExists can tell it from a value stored
  // empty.
  EXPECT_EQ(registry.ReadString(L"Value"), L"");
  EXPECT_TRUE(registry.ValueExists(L"Other"));
}

TEST_F(RegistryTest, AbsentKeyIsNotOpenedNorCreated) {
  TRegistry registry;
  EXPECT_FALSE(registry.OpenKey(L"Software\\Absent\\Deeper", false));
  EXPECT_EQ(registry.CurrentKey(), nullptr);
  // Looks at the upper of the two missing levels, so a path created only halfway would be noticed
  // too.
  EXPECT_FALSE(ScratchRegistry::KeyExists(L"Software\\Absent"));
}

TEST_F(RegistryTest, CreatesMissingKeysAboveAndWritesWithTheZero) {
  TRegistry registry;
  // The scratch tree starts empty, so all four levels must be created here, Software included.
  ASSERT_TRUE(registry.OpenKey(L"Software\\One\\Two\\Three", true));
  registry.WriteString(L"Name", L"C:\\Program Files\\x.exe");
  registry.WriteString(L"Empty", L"");
  registry.CloseKey();
  EXPECT_EQ(registry.CurrentKey(), nullptr);

  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(ScratchRegistry::GetRaw(L"Software\\One\\Two\\Three", L"Name", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, ScratchRegistry::StoredString(L"C:\\Program Files\\x.exe"));
  // StoredString(L"") is two zero bytes: an empty text must be stored as a lone terminator, not as
  // a value without data.
  ASSERT_TRUE(ScratchRegistry::GetRaw(L"Software\\One\\Two\\Three", L"Empty", type, data));
  EXPECT_EQ(data, ScratchRegistry::StoredString(L""));

  // A leading backslash must lead to the same key as the path without it.
  ASSERT_TRUE(registry.OpenKey(L"\\Software\\One\\Two\\Three", false));
  EXPECT_EQ(registry.ReadString(L"Name"), L"C:\\Program Files\\x.exe");
  EXPECT_EQ(registry.ReadString(L"Empty"), L"");
}

TEST_F(RegistryTest, RefusedWriteRaisesAndStoresNothing) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"Kept", L"old"));
  TRegistry registry;
  // Must come before OpenKey, because a handle's rights are fixed when it is opened. Windows then
  // refuses writes through it but still allows the reads below.
  registry.SetAccess(KEY_READ);
  ASSERT_TRUE(registry.OpenKey(kKey, false));
  EXPECT_EQ(ErrorOf([&] { registry.WriteString(L"Kept", L"new"); }),
            L"Failed to set data for 'Kept'");
  EXPECT_EQ(ErrorOf([&] { registry.WriteString(L"Added", L"new"); }),
            L"Failed to set data for 'Added'");
  EXPECT_EQ(registry.ReadString(L"Kept"), L"old");
  EXPECT_FALSE(registry.ValueExists(L"Added"));
}

TEST_F(RegistryTest, WriteWithoutAnOpenKeyRaises) {
  TRegistry registry;
  EXPECT_EQ(ErrorOf([&] { registry.WriteString(L"AppName", L"x"); }),
            L"Failed to set data for 'AppName'");
}

TEST_F(RegistryTest, FailedOpenKeepsTheKeyOpenBefore) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"Value", L"here"));
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, false));
  EXPECT_FALSE(registry.OpenKey(L"Software\\Absent", false));
  EXPECT_EQ(registry.ReadString(L"Value"), L"here");
}

TEST_F(RegistryTest, RootKeyIsSettable) {
  ASSERT_TRUE(ScratchRegistry::SetString(L"Software\\Below", L"Value", L"below"));
  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software), ERROR_SUCCESS);
  // Declared before the registry and so destroyed after it, which keeps the root handle owned for
  // as long as the registry uses it.
  UniqueHKey owner(software);
  TRegistry registry;
  EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(registry.Access(), static_cast<REGSAM>(KEY_ALL_ACCESS));
  ASSERT_TRUE(registry.OpenKey(L"Software\\Below", false));
  // The open key was found below the old root, so it must be gone after this. The next path is
  // relative to the new root: "Below", not "Software\\Below".
  registry.SetRootKey(software);
  EXPECT_EQ(registry.CurrentKey(), nullptr);
  registry.SetAccess(KEY_READ);
  ASSERT_TRUE(registry.OpenKey(L"Below", false));
  EXPECT_EQ(registry.ReadString(L"Value"), L"below");
}

TEST_F(RegistryTest, HugeValuesRoundTrip) {
  std::wstring text(1 << 20, L'x');
  // One character unlike its neighbours makes a shifted or repeated piece of the text visible.
  text[12345] = L'\u00e9';
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  registry.WriteString(L"Huge", text);
  EXPECT_EQ(registry.ReadString(L"Huge"), text);

  // The same size plus an odd byte and no zero, stored by someone else.
  std::vector<BYTE> raw = Bytes(text, 1);
  // These are 2,097,153 bytes: the read must drop the last one and still return all 1,048,576
  // characters.
  ASSERT_TRUE(ScratchRegistry::SetRaw(kKey, L"Odd", REG_EXPAND_SZ, raw.data(),
                                      static_cast<DWORD>(raw.size())));
  EXPECT_EQ(registry.ReadString(L"Odd"), text);
}

} // namespace
} // namespace trelvix
