/*
 * Checks how environment variables stored in the registry are merged and expanded, and when a
 * running process takes over changes to them. Tests write values with Store, then either inspect
 * the map from RegistryEnvironment or drive UserEnvironment or the main form and read the
 * process's own variables back through Variable. Registry redirection and the environment block
 * are process-wide, so the fixture sets up the first before any Store and restores the second
 * after each test.
 */
#include "ui/system/UserEnvironment.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/MainForm.h"

#include <gtest/gtest.h>

#include <optional>

namespace trelvix {
namespace {

using test::ScratchRegistry;

constexpr wchar_t kSystemKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kUserKey[] = L"Environment";

void Store(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value,
           DWORD type = REG_SZ) {
  // The size is in bytes and includes the terminating null: "old" gives (3 + 1) * 2 = 8.
  ASSERT_EQ(RegSetKeyValueW(root, key, name, type, value.c_str(),
                            DWORD((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

std::optional<std::wstring> Variable(const wchar_t* name) {
  // 32767 characters, null included, is the platform's limit for one variable, so no value is too
  // long for the buffer.
  wchar_t value[32767];
  const DWORD size = GetEnvironmentVariableW(name, value, 32767);
  // An empty variable also yields 0, so it reads the same as a missing one.
  if (size == 0) return std::nullopt;
  return std::wstring(value, size);
}

// The system's and the user's stores both sent to scratch keys, and the
// variables the tests touch put back afterwards.
class UserEnvironmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(user_.Ok());
    ASSERT_TRUE(system_.Ok());
    for (const wchar_t* name : kTouched) saved_.push_back({name, Variable(name)});
  }
  void TearDown() override {
    // A null value deletes the variable, which undoes one that a test created.
    for (const auto& [name, value] : saved_)
      SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  // A test that changes another variable must add it here, or the change leaks into later tests.
  static constexpr const wchar_t* kTouched[] = {L"Path",         L"TRELVIX_NEW", L"TRELVIX_TOOLS",
                                                L"TRELVIX_GONE", L"TRELVIX_OWN", L"TRELVIX_LONG"};
  ScratchRegistry user_{HKEY_CURRENT_USER};
  ScratchRegistry system_{HKEY_LOCAL_MACHINE};
  std::vector<std::pair<const wchar_t*, std::optional<std::wstring>>> saved_;
};

TEST_F(UserEnvironmentTest, VariablesAreExpandedAsExplorerExpandsThem) {
  const std::wstring windows = *Variable(L"SystemRoot");
  Store(HKEY_LOCAL_MACHINE, kSystemKey, L"Path", L"%SystemRoot%\\system32;C:\\sys", REG_EXPAND_SZ);
  Store(HKEY_CURRENT_USER, kUserKey, L"PATH", L"%TRELVIX_TOOLS%\\bin;%NOSUCH%", REG_EXPAND_SZ);
  // Stored after the PATH that refers to it, and still expected in the expansion.
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", L"C:\\tools");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"100% new");
  const DWORD number = 5;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey, L"NotAString", REG_DWORD, &number,
                            sizeof(number)),
            ERROR_SUCCESS);
  const EnvironmentVariables variables = RegistryEnvironment();
  // System part first, then the user's, joined by a semicolon although the names differ in case;
  // the unknown %NOSUCH% stays as written.
  EXPECT_EQ(variables.at(L"path"), windows + L"\\system32;C:\\sys;C:\\tools\\bin;%NOSUCH%");
  EXPECT_EQ(variables.find(L"Path")->first, L"PATH"); // the user's spelling
  EXPECT_EQ(variables.at(L"TRELVIX_NEW"), L"100% new");
  EXPECT_FALSE(variables.contains(L"NotAString"));
}

TEST_F(UserEnvironmentTest, AValueLongerThanThePlatformAllowsIsLeftOut) {
  // 20000 characters fit, but the doubled reference below expands to 40000, over the limit of
  // 32767.
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", std::wstring(20000, L'x'));
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_LONG", L"%TRELVIX_TOOLS%%TRELVIX_TOOLS%",
        REG_EXPAND_SZ);
  const EnvironmentVariables variables = RegistryEnvironment();
  EXPECT_TRUE(variables.contains(L"TRELVIX_TOOLS"));
  EXPECT_FALSE(variables.contains(L"TRELVIX_LONG"));
}

TEST_F(UserEnvironmentTest, AfterAChangeTheNextLaunchSeesNewAndChangedVariables) {
  Store(HKEY_LOCAL_MACHINE, kSystemKey, L"Path", L"C:\\sys");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE", L"old");
  SetEnvironmentVariableW(L"TRELVIX_OWN", L"mine");
  UserEnvironment environment; // as at start: the stored variables are known, not applied
  EXPECT_FALSE(environment.Stale());
  // Gives the process a variable that was in the registry at construction, so the refresh has
  // something to remove.
  SetEnvironmentVariableW(L"TRELVIX_GONE", L"old");

  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"fresh");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", L"C:\\tools");
  Store(HKEY_CURRENT_USER, kUserKey, L"Path", L"%TRELVIX_TOOLS%\\bin", REG_EXPAND_SZ);
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE"), ERROR_SUCCESS);
  environment.RefreshIfChanged(); // no broadcast yet: nothing changes
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt);

  environment.Changed();
  environment.RefreshIfChanged();
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), L"fresh");
  EXPECT_EQ(Variable(L"Path"), L"C:\\sys;C:\\tools\\bin");
  // Known from the store at construction and gone from it now, hence removed; TRELVIX_OWN was
  // never stored, so it survives.
  EXPECT_EQ(Variable(L"TRELVIX_GONE"), std::nullopt);
  EXPECT_EQ(Variable(L"TRELVIX_OWN"), L"mine");
  EXPECT_FALSE(environment.Stale());
}

TEST_F(UserEnvironmentTest, TheMainWindowTakesTheBroadcastNamedEnvironmentOnly) {
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  // Stands in for the real launch; ShellExecute reports success with values above 32, such as 42.
  form->ShellExecuteCall = [](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    return reinterpret_cast<HINSTANCE>(42);
  };
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"after");
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Policy"));
  // Here lParam is null, so there is no name to compare.
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  // A launch applies any pending change, so the variable still missing afterwards shows that
  // neither message counted.
  form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt);
  // SendMessageW returns only once the window has handled the message, so the next check needs no
  // waiting.
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt); // not before a launch
  form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), L"after");
}

} // namespace
} // namespace trelvix
