#include "ui/system/ShellLink.h"
#include "ScratchDesktop.h"
#include "ShortcutFile.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

using testing::SaveShortcut;
using testing::ScratchDesktop;

TEST(ShortcutReader, OneReaderReadsEachShortcutAsItIs) {
  ScratchDesktop folder;
  ASSERT_TRUE(folder.Ok());
  const std::wstring dir = folder.Directory();
  ASSERT_TRUE(folder.AddFile(L"Target.txt"));
  ASSERT_TRUE(folder.AddFile(L"Not a shortcut.lnk", FILE_ATTRIBUTE_NORMAL, "no link in here"));
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  ASSERT_TRUE(SaveShortcut(dir + L"With icon.lnk", dir + L"Target.txt",
                           L"%SystemRoot%\\system32\\shell32.dll", 3));
  ASSERT_TRUE(SaveShortcut(dir + L"Plain.lnk", std::wstring(system) + L"\\notepad.exe"));

  ShortcutReader reader;
  // Read in a row, none keeps anything of the one before.
  std::optional<ShortcutInfo> withIcon = reader.Read(dir + L"With icon.lnk");
  ASSERT_TRUE(withIcon);
  EXPECT_EQ(withIcon->Target, dir + L"Target.txt");
  wchar_t windows[MAX_PATH] = {};
  GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
  EXPECT_EQ(withIcon->IconFile, std::wstring(windows) + L"\\system32\\shell32.dll");
  EXPECT_EQ(withIcon->IconIndex, 3);

  EXPECT_FALSE(reader.Read(dir + L"Not a shortcut.lnk"));
  EXPECT_FALSE(reader.Read(dir + L"Missing.lnk"));

  std::optional<ShortcutInfo> plain = reader.Read(dir + L"Plain.lnk");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Target, std::wstring(system) + L"\\notepad.exe");
  EXPECT_EQ(plain->IconFile, L"");
  EXPECT_EQ(plain->IconIndex, 0);

  withIcon = reader.Read(dir + L"With icon.lnk");
  ASSERT_TRUE(withIcon);
  EXPECT_EQ(withIcon->IconIndex, 3);
}

} // namespace
} // namespace trelvix
