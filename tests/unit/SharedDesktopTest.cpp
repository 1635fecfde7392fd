#include "folders/SharedDesktop.h"
#include "ScratchRegistry.h"

#include <knownfolders.h>

#include <gtest/gtest.h>

#include <string>

namespace trelvix {
namespace {

using test::ScratchRegistry;

// Stand-ins for the known-folder call: what it was asked for, what it gives.
GUID askedFor{};
const wchar_t* knownFolderGives = nullptr;

HRESULT WINAPI StandInKnownFolderPath(REFKNOWNFOLDERID id, DWORD, HANDLE, PWSTR* path) {
  askedFor = id;
  *path = nullptr;
  if (!knownFolderGives) return E_FAIL;
  // Counts the terminating zero: 24 characters take 50 bytes. The memory comes from
  // CoTaskMemAlloc, as with the real call, whose callers free it with CoTaskMemFree.
  const size_t bytes = (wcslen(knownFolderGives) + 1) * sizeof(wchar_t);
  *path = static_cast<PWSTR>(CoTaskMemAlloc(bytes));
  memcpy(*path, knownFolderGives, bytes);
  return S_OK;
}

// The machine-wide key of a scratch HKEY_LOCAL_MACHINE.
bool SetMachineValue(DWORD type, const void* data, DWORD bytes) {
  HKEY key = nullptr;
  // Reaches the scratch key only while a ScratchRegistry for HKEY_LOCAL_MACHINE is alive;
  // otherwise this would write to the machine's real settings.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kMachineShellFoldersKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LSTATUS status =
      RegSetValueExW(key, kCommonDesktopValue, 0, type, static_cast<const BYTE*>(data), bytes);
  RegCloseKey(key);
  return status == ERROR_SUCCESS;
}
bool SetMachineText(const std::wstring& text, DWORD type = REG_SZ) {
  return SetMachineValue(type, text.c_str(),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

TEST(SharedDesktop, TheKnownFolderCallNamesThePublicDesktop) {
  ScratchRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.Ok());
  ASSERT_TRUE(SetMachineText(L"C:\\From the registry"));
  knownFolderGives = L"C:\\Users\\Public\\Desktop\\";
  EXPECT_EQ(SharedDesktopFolder(&StandInKnownFolderPath), L"C:\\Users\\Public\\Desktop");
  EXPECT_TRUE(IsEqualGUID(askedFor, FOLDERID_PublicDesktop));
  // A call that fails means there is none; the registry is not asked then.
  knownFolderGives = nullptr;
  EXPECT_EQ(SharedDesktopFolder(&StandInKnownFolderPath), L"");
}

TEST(SharedDesktop, WithoutTheCallTheMachineWideShellFoldersKeyNamesIt) {
  ScratchRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.Ok());
  EXPECT_EQ(SharedDesktopFolder(nullptr), L""); // no key
  ASSERT_TRUE(SetMachineText(L"C:\\Documents and Settings\\All Users\\Desktop"));
  EXPECT_EQ(SharedDesktopFolder(nullptr), L"C:\\Documents and Settings\\All Users\\Desktop");
  wchar_t windows[MAX_PATH] = {};
  GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
  ASSERT_TRUE(SetMachineText(L"%SystemRoot%\\Shared Desktop\\", REG_EXPAND_SZ));
  EXPECT_EQ(SharedDesktopFolder(nullptr), std::wstring(windows) + L"\\Shared Desktop");
  // Replaces the string under the same value name, so a value that isn't text must give an empty
  // result.
  const DWORD number = 7;
  ASSERT_TRUE(SetMachineValue(REG_DWORD, &number, sizeof(number)));
  EXPECT_EQ(SharedDesktopFolder(nullptr), L"");
}

TEST(SharedDesktop, ThePlatformNamesAnExistingFolder) {
  ASSERT_NE(PlatformKnownFolderPath(), nullptr);
  const std::wstring folder = SharedDesktopFolder();
  ASSERT_FALSE(folder.empty());
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_NE(folder.back(), L'\\');
}

} // namespace
} // namespace trelvix
