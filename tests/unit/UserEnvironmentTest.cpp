/*
 * Checks how variables stored in the registry reach this process, and so the programs it launches.
 * The fixture sends both registry roots to scratch keys and restores the process variables, since
 * the tests write to both. Some tests store values and read the merged result straight from
 * RegistryEnvironment. Others go on to the applying step, either through a UserEnvironment object
 * or by sending WM_SETTINGCHANGE to the main form and then launching. In those the order matters:
 * a stored change needs its notification first, and shows in the process only at the next refresh
 * or launch.
 */
#include "ui/system/UserEnvironment.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/MainForm.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchRegistry;

constexpr wchar_t kSystemKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
constexpr wchar_t kUserKey[] = L"Environment";

// The byte count includes the terminating null, as registry strings need: L"short" is stored as (5
// + 1) * 2 = 12 bytes. A failed ASSERT_EQ returns from this helper only, so the calling test is
// marked failed but runs on.
void Store(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value,
           DWORD type = REG_SZ) {
  ASSERT_EQ(RegSetKeyValueW(root, key, name, type, value.c_str(),
                            DWORD((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

std::optional<std::wstring> Variable(const wchar_t* name) {
  wchar_t value[32767];
  // The call returns 0 for a missing variable and also for an empty one, so both come back as
  // nullopt. The buffer holds the longest value Windows allows, so a size is never a request for
  // more room.
  const DWORD size = GetEnvironmentVariableW(name, value, 32767);
  if (size == 0) return std::nullopt;
  return std::wstring(value, size);
}

// The system's and the user's stores both sent to scratch keys, and the
// variables the tests touch put back afterwards.
class UserEnvironmentTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so nothing is written unless both
    // roots are redirected. TearDown still runs, with saved_ empty.
    ASSERT_TRUE(user_.Ok());
    ASSERT_TRUE(system_.Ok());
    for (const wchar_t* name : kTouched) saved_.push_back({name, Variable(name)});
  }
  void TearDown() override {
    // A null value deletes the variable, which puts back one that was unset before the test.
    for (const auto& [name, value] : saved_)
      SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
  }
  // A test that sets or applies another variable must add its name here, or the change leaks into
  // later tests of the same process.
  static constexpr const wchar_t* kTouched[] = {L"Path",         L"TRELVIX_NEW", L"TRELVIX_TOOLS",
                                                L"TRELVIX_GONE", L"TRELVIX_OWN", L"TRELVIX_LONG"};
  ScratchRegistry user_{HKEY_CURRENT_USER};
  ScratchRegistry system_{HKEY_LOCAL_MACHINE};
  std::vector<std::pair<const wchar_t*, std::optional<std::wstring>>> saved_;
};

TEST_F(UserEnvironmentTest, VariablesAreExpandedAsExplorerExpandsThem) {
  const std::wstring windows = *Variable(L"SystemRoot");
  Store(HKEY_LOCAL_MACHINE, kSystemKey, L"Path", L"%SystemRoot%\\system32;C:\\sys", REG_EXPAND_SZ);
  // Spelled PATH here and Path in the system store: names match without regard to case, and the
  // two values are joined with a semicolon, the system's first. %NOSUCH% is defined nowhere and
  // stays as written.
  Store(HKEY_CURRENT_USER, kUserKey, L"PATH", L"%TRELVIX_TOOLS%\\bin;%NOSUCH%", REG_EXPAND_SZ);
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", L"C:\\tools");
  // Stored as plain REG_SZ, so its lone percent sign has to come through untouched.
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"100% new");
  const DWORD number = 5;
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kUserKey, L"NotAString", REG_DWORD, &number,
                            sizeof(number)),
            ERROR_SUCCESS);
  const EnvironmentVariables variables = RegistryEnvironment();
  EXPECT_EQ(variables.at(L"path"), windows + L"\\system32;C:\\sys;C:\\tools\\bin;%NOSUCH%");
  EXPECT_EQ(variables.find(L"Path")->first, L"PATH"); // the user's spelling
  EXPECT_EQ(variables.at(L"TRELVIX_NEW"), L"100% new");
  EXPECT_FALSE(variables.contains(L"NotAString"));
}

TEST_F(UserEnvironmentTest, AValueLongerThanThePlatformAllowsIsLeftOut) {
  // 20000 characters fit under the limit of 32767, but two references to them make 40000, so only
  // the referring variable is dropped.
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", std::wstring(20000, L'x'));
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_LONG", L"%TRELVIX_TOOLS%%TRELVIX_TOOLS%",
        REG_EXPAND_SZ);
  const EnvironmentVariables variables = RegistryEnvironment();
  EXPECT_TRUE(variables.contains(L"TRELVIX_TOOLS"));
  EXPECT_FALSE(variables.contains(L"TRELVIX_LONG"));
}

// A %NAME% reference takes the value its name is stored with now, whatever
// order the values are read in; the process's value (which may be the old
// one of a name the same change altered) only for names no store defines.
// As Explorer reads them, a system value sees the system's variables, a
// user's value those of both stores, and the user's Path the system's.
TEST_F(UserEnvironmentTest, AReferenceTakesTheStoredValueOfItsNameInWhateverOrderTheyAreRead) {
  struct Value {
    HKEY Root;
    const wchar_t* Name;
    const wchar_t* Text;
    DWORD Type;
  };
  struct Case {
    const char* What;
    std::vector<Value> Stored;
    const wchar_t* Name;
    const wchar_t* Expected;
  };
  const HKEY kSystem = HKEY_LOCAL_MACHINE, kUser = HKEY_CURRENT_USER;
  // The fifth case expects the text %TRELVIX_TOOLS% itself: the name is in the user's store, so
  // the process's C:\jdk17-old is not used, and a system value may not see the user's C:\jdk21. In
  // the sixth, C:\sys comes twice, once from %PATH% and once from joining the system's Path to the
  // user's.
  const Case cases[] = {
      {"a system value refers to one read after it",
       {{kSystem, L"Path", L"%TRELVIX_TOOLS%\\bin", REG_EXPAND_SZ},
        {kSystem, L"TRELVIX_TOOLS", L"C:\\jdk21", REG_EXPAND_SZ}},
       L"Path",
       L"C:\\jdk21\\bin"},
      {"a user's value refers to one read after it",
       {{kUser, L"TRELVIX_NEW", L"%TRELVIX_TOOLS%\\lib", REG_EXPAND_SZ},
        {kUser, L"TRELVIX_TOOLS", L"%TRELVIX_OWN%\\jdk21", REG_EXPAND_SZ}},
       L"TRELVIX_NEW",
       L"C:\\own\\jdk21\\lib"},
      {"a user's value refers to the system's",
       {{kSystem, L"TRELVIX_TOOLS", L"C:\\jdk21", REG_EXPAND_SZ},
        {kUser, L"TRELVIX_NEW", L"%TRELVIX_TOOLS%\\lib", REG_EXPAND_SZ}},
       L"TRELVIX_NEW",
       L"C:\\jdk21\\lib"},
      {"the user's value of a name the system has too wins",
       {{kSystem, L"TRELVIX_TOOLS", L"C:\\jdk17", REG_SZ},
        {kUser, L"TRELVIX_NEW", L"%TRELVIX_TOOLS%\\lib", REG_EXPAND_SZ},
        {kUser, L"TRELVIX_TOOLS", L"C:\\jdk21", REG_EXPAND_SZ}},
       L"TRELVIX_NEW",
       L"C:\\jdk21\\lib"},
      {"a system value does not see a user's variable",
       {{kSystem, L"Path", L"%TRELVIX_TOOLS%\\bin", REG_EXPAND_SZ},
        {kUser, L"TRELVIX_TOOLS", L"C:\\jdk21", REG_SZ}},
       L"Path",
       L"%TRELVIX_TOOLS%\\bin"},
      {"the user's Path refers to the system's",
       {{kSystem, L"Path", L"C:\\sys", REG_SZ},
        {kUser, L"Path", L"%PATH%;C:\\mine", REG_EXPAND_SZ}},
       L"Path",
       L"C:\\sys;C:\\sys;C:\\mine"},
      {"a name no store defines is the process's",
       {{kSystem, L"Path", L"%TRELVIX_OWN%\\bin", REG_EXPAND_SZ}},
       L"Path",
       L"C:\\own\\bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The process has the values from before the change.
    SetEnvironmentVariableW(L"TRELVIX_TOOLS", L"C:\\jdk17-old");
    SetEnvironmentVariableW(L"TRELVIX_OWN", L"C:\\own");
    // Values are written in the order listed, so a case can put a reference before the value it
    // needs.
    for (const Value& value : c.Stored)
      Store(value.Root, value.Root == kSystem ? kSystemKey : kUserKey, value.Name, value.Text,
            value.Type);
    const EnvironmentVariables variables = RegistryEnvironment();
    EXPECT_TRUE(variables.contains(c.Name));
    // Guards at(), which would throw for a missing name and end the test before the remaining
    // cases.
    if (variables.contains(c.Name)) {
      EXPECT_EQ(variables.at(c.Name), c.Expected);
    }
    // Each case must start from empty stores, or a leftover TRELVIX_TOOLS would decide the next
    // one.
    for (const Value& value : c.Stored)
      RegDeleteKeyValueW(value.Root, value.Root == kSystem ? kSystemKey : kUserKey, value.Name);
  }
  // References that go round in a circle end.
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE", L"%TRELVIX_NEW%", REG_EXPAND_SZ);
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"%TRELVIX_GONE%", REG_EXPAND_SZ);
  // Only the return of the call and the presence of both names are checked; what text a circle
  // leaves is left open.
  const EnvironmentVariables circle = RegistryEnvironment();
  EXPECT_TRUE(circle.contains(L"TRELVIX_GONE") && circle.contains(L"TRELVIX_NEW"));
}

// A new value that cannot be taken leaves the old one to what is launched,
// and the user hears of it once: a value that would expand past the
// platform's limit (Path included, which a launched program would otherwise
// lack), and every value of a store that cannot be read.
TEST_F(UserEnvironmentTest, AValueThatCannotBeTakenKeepsItsPreviousValueAndIsReportedOnce) {
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  // Stands in for the real launch, so no program starts. ShellExecute reports success with a value
  // above 32, which 42 satisfies.
  form->ShellExecuteCall = [](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    return reinterpret_cast<HINSTANCE>(42);
  };
  test::ReportedErrors().clear();
  // SendMessageW returns only after the form has handled the message, so the launch that follows
  // already knows of the change.
  const auto changeAndLaunch = [&] {
    SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
    form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  };
  // As launched programs had them before the change.
  Store(HKEY_LOCAL_MACHINE, kSystemKey, L"Path", L"C:\\sys");
  Store(HKEY_CURRENT_USER, kUserKey, L"Path", L"C:\\mine");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_LONG", L"short");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE", L"kept");
  changeAndLaunch();
  ASSERT_EQ(Variable(L"TRELVIX_LONG"), L"short");
  ASSERT_TRUE(test::ReportedErrors().empty());

  const std::wstring huge(20000, L'x');
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", huge);
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_LONG", L"%TRELVIX_TOOLS%%TRELVIX_TOOLS%",
        REG_EXPAND_SZ);
  // This expands to at least 20000 + 1 + 20000 characters, so the joined Path from the first
  // launch has to survive.
  Store(HKEY_CURRENT_USER, kUserKey, L"Path", L"%TRELVIX_TOOLS%;%TRELVIX_TOOLS%", REG_EXPAND_SZ);
  // The second round repeats the notification with the stores unchanged. The error count must stay
  // at 1, since the same rejected values are not reported again.
  for (int change = 1; change <= 2; ++change) {
    SCOPED_TRACE(change);
    changeAndLaunch();
    EXPECT_EQ(Variable(L"TRELVIX_TOOLS"), huge);
    EXPECT_EQ(Variable(L"TRELVIX_LONG"), L"short");
    EXPECT_EQ(Variable(L"Path"), L"C:\\sys;C:\\mine");
    EXPECT_EQ(test::ReportedErrors().size(), 1u);
    const std::wstring said = test::ReportedErrors().empty() ? L"" : test::ReportedErrors()[0];
    EXPECT_NE(said.find(L"TRELVIX_LONG"), std::wstring::npos) << said;
    EXPECT_NE(said.find(L"Path"), std::wstring::npos) << said;
  }

  // The user's store cannot be read at all: nothing of it is lost.
  test::ReportedErrors().clear();
  // Written before the key is locked, so that a Path still without C:\new shows the store was not
  // read.
  Store(HKEY_CURRENT_USER, kUserKey, L"Path", L"C:\\new");
  if (!ScratchRegistry::LockKey(kUserKey)) GTEST_SKIP() << "key security is not enforced here";
  changeAndLaunch();
  // Unlocked before the checks because the last launch has to read the store again. That launch
  // gets no new broadcast: the failed read alone must leave the change pending.
  ScratchRegistry::UnlockKey(kUserKey);
  EXPECT_EQ(Variable(L"TRELVIX_TOOLS"), huge);
  EXPECT_EQ(Variable(L"TRELVIX_GONE"), L"kept");
  EXPECT_EQ(Variable(L"Path"), L"C:\\sys;C:\\mine");
  EXPECT_EQ(test::ReportedErrors().size(), 1u);
  const std::wstring said = test::ReportedErrors().empty() ? L"" : test::ReportedErrors()[0];
  EXPECT_NE(said.find(L"HKEY_CURRENT_USER\\Environment"), std::wstring::npos) << said;
  // Readable again, the store is taken at the next launch.
  form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  EXPECT_EQ(Variable(L"Path"), L"C:\\sys;C:\\new");
  test::ReportedErrors().clear();
}

TEST_F(UserEnvironmentTest, AfterAChangeTheNextLaunchSeesNewAndChangedVariables) {
  Store(HKEY_LOCAL_MACHINE, kSystemKey, L"Path", L"C:\\sys");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE", L"old");
  SetEnvironmentVariableW(L"TRELVIX_OWN", L"mine");
  UserEnvironment environment; // as at start: the stored variables are known, not applied
  EXPECT_FALSE(environment.Stale());
  // Construction applied nothing, so the variable is set by hand. Without this, finding it unset
  // after the refresh would not show that a deletion in the store carries over.
  SetEnvironmentVariableW(L"TRELVIX_GONE", L"old");

  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"fresh");
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_TOOLS", L"C:\\tools");
  // Refers to a variable added by the same change, so the expected C:\tools\bin needs the new
  // stored value, not the process's.
  Store(HKEY_CURRENT_USER, kUserKey, L"Path", L"%TRELVIX_TOOLS%\\bin", REG_EXPAND_SZ);
  ASSERT_EQ(RegDeleteKeyValueW(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_GONE"), ERROR_SUCCESS);
  environment.RefreshIfChanged(); // no broadcast yet: nothing changes
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt);

  environment.Changed();
  environment.RefreshIfChanged();
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), L"fresh");
  EXPECT_EQ(Variable(L"Path"), L"C:\\sys;C:\\tools\\bin");
  EXPECT_EQ(Variable(L"TRELVIX_GONE"), std::nullopt);
  // In neither store, so a refresh must leave it alone: only variables known from the stores are
  // removed.
  EXPECT_EQ(Variable(L"TRELVIX_OWN"), L"mine");
  EXPECT_FALSE(environment.Stale());
}

TEST_F(UserEnvironmentTest, TheMainWindowTakesTheBroadcastNamedEnvironmentOnly) {
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  form->ShellExecuteCall = [](HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    return reinterpret_cast<HINSTANCE>(42);
  };
  Store(HKEY_CURRENT_USER, kUserKey, L"TRELVIX_NEW", L"after");
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Policy"));
  // Here lParam is null, as with changes that name no section, so the handler has to cope without
  // a string to compare.
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
  form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt);
  SendMessageW(form->Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"));
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), std::nullopt); // not before a launch
  form->LaunchAndReport(L"C:\\nothing.exe", L"", SW_SHOW);
  EXPECT_EQ(Variable(L"TRELVIX_NEW"), L"after");
}

} // namespace
} // namespace trelvix
