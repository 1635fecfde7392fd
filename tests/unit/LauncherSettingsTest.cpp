/*
 * Checks how TLauncherSettings moves its three text fields between memory and one registry key,
 * including loads and saves that stop halfway. Tests arrange the key through ScratchRegistry, call
 * Load or Save, then compare the fields through Fields and the stored data through Stored, so
 * memory and registry are judged separately. Both operations take AppName, AppShow and AppLaunch
 * in that order: a failure leaves the earlier values done and the later ones untouched. One test
 * follows the same load through form creation into the global LauncherSettings, which the fixture
 * resets after each test.
 */
#include "app/LauncherSettings.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "ui/core/Exception.h"
#include "ui/system/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ErrorOf;

using test::ScratchRegistry;

// Relative to HKEY_CURRENT_USER. Some tests delete or look for the parent key, so the two paths
// have to change together.
constexpr wchar_t kKey[] = L"Software\\Quorvane\\Trelvix";

// Comparing all three at once also catches a change to a field that the test did not mean to
// touch.
struct Fields {
  std::wstring AppName, AppShow, AppLaunch;
  bool operator==(const Fields&) const = default;
};
Fields FieldsOf(const TLauncherSettings& settings) {
  return {settings.AppName, settings.AppShow, settings.AppLaunch};
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Fields. The quoted output makes trailing blanks visible.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(f.AppName) << ", " << ::testing::PrintToString(f.AppShow)
      << ", " << ::testing::PrintToString(f.AppLaunch) << "}";
}

// The stored value as a REG_SZ text, or none when it is absent.
std::optional<std::wstring> Stored(const std::wstring& name) {
  DWORD type = 0;
  std::vector<BYTE> data;
  if (!ScratchRegistry::GetRaw(kKey, name, type, data)) return std::nullopt;
  // These checks are non-fatal because GoogleTest's ASSERT macros cannot be used in a function
  // that returns a value.
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << "value " << ::testing::PrintToString(name);
  EXPECT_EQ(data.size() % 2, 0u);
  EXPECT_GE(data.size(), 2u) << "the terminating zero is stored";
  // The size is in bytes and a character takes two: "2" is stored as 4 bytes, read as two
  // characters, and the terminating zero is then dropped.
  std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / 2);
  if (!text.empty() && text.back() == L'\0') text.pop_back();
  return text;
}

class LauncherSettingsTest : public test::ScratchRegistryTest {
protected:
  void TearDown() override { LauncherSettings = TLauncherSettings(); }
};

struct StoredValue {
  const wchar_t* Name;
  DWORD Type;
  std::wstring Text; // REG_DWORD: the number in decimal
};

struct LoadCase {
  const char* What;
  std::vector<StoredValue> Values;
  Fields Expected;
  // With nullopt, which rows get by leaving it out, Load must finish without an exception.
  std::optional<std::wstring> Error;
};

TEST_F(LauncherSettingsTest, LoadsEachKindOfStoredData) {
  // A value missing from an existing key reads as an empty string without an error. A wrong type
  // ends the load: with AppShow as a number, AppName is already "calc.exe" while the valid
  // AppLaunch "1" is never taken over.
  const std::vector<LoadCase> cases = {
      {"all three strings",
       {{L"AppName", REG_SZ, L"C:\\Windows\\notepad.exe"},
        {L"AppShow", REG_SZ, L"0"},
        {L"AppLaunch", REG_SZ, L"1"}},
       {L"C:\\Windows\\notepad.exe", L"0", L"1"}},
      {"trailing blank kept", {{L"AppShow", REG_SZ, L"1 "}}, {L"", L"1 ", L""}},
      {"REG_EXPAND_SZ not expanded",
       {{L"AppName", REG_EXPAND_SZ, L"%SystemRoot%\\notepad.exe"}, {L"AppLaunch", REG_SZ, L"2"}},
       {L"%SystemRoot%\\notepad.exe", L"", L"2"}},
      {"AppLaunch a number",
       {{L"AppName", REG_SZ, L"calc.exe"},
        {L"AppShow", REG_SZ, L"2"},
        {L"AppLaunch", REG_DWORD, L"1"}},
       {L"calc.exe", L"2", L""},
       L"Invalid data type for 'AppLaunch'"},
      {"AppShow a number stops before AppLaunch",
       {{L"AppName", REG_SZ, L"calc.exe"},
        {L"AppShow", REG_DWORD, L"0"},
        {L"AppLaunch", REG_SZ, L"1"}},
       {L"calc.exe", L"", L""},
       L"Invalid data type for 'AppShow'"},
      {"key without values", {}, {L"", L"", L""}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Drops the previous case's values; otherwise the AppName of the first row would turn up in
    // the second. The result is ignored, as the key may not exist yet.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quorvane");
    // Makes the key exist even for the row without values, which is meant to test an empty key and
    // not an absent one.
    ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"Unrelated", L"x"));
    for (const StoredValue& value : c.Values) {
      if (value.Type == REG_DWORD)
        ASSERT_TRUE(ScratchRegistry::SetDword(kKey, value.Name, std::stoul(value.Text)));
      else
        ASSERT_TRUE(ScratchRegistry::SetString(kKey, value.Name, value.Text, value.Type, false));
    }
    TLauncherSettings settings;
    EXPECT_EQ(ErrorOf([&] { settings.Load(); }), c.Error);
    EXPECT_EQ(FieldsOf(settings), c.Expected);
  }
}

TEST_F(LauncherSettingsTest, AbsentKeyLeavesTheFieldsAndCreatesNothing) {
  TLauncherSettings settings;
  // A preset text tells "left alone" from "emptied": had the key existed without this value, the
  // field would become empty.
  settings.AppShow = L"kept";
  settings.Load();
  EXPECT_EQ(FieldsOf(settings), (Fields{L"", L"kept", L""}));
  EXPECT_FALSE(ScratchRegistry::KeyExists(L"Software\\Quorvane"));
}

TEST_F(LauncherSettingsTest, FormCreateLoadsAndAnErrorIsReportedWhileCreationGoesOn) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppName", L"notepad.exe"));
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppShow", L"1"));
  ASSERT_TRUE(ScratchRegistry::SetDword(kKey, L"AppLaunch", 2));
  test::ReportedErrors().clear();
  TComponentPtr<TForm1> form(new TForm1(Application));
  // The type error raised by the load is reported and does not escape from here, so the form is
  // still completed.
  form->ReadForm();
  EXPECT_EQ(test::ReportedErrors(),
            std::vector<std::wstring>{L"Invalid data type for 'AppLaunch'"});
  // AppLaunch comes last, so its wrong type does not cost the two values read before it.
  EXPECT_EQ(FieldsOf(LauncherSettings), (Fields{L"notepad.exe", L"1", L""}));
  EXPECT_EQ(form->Caption(), L"Trelvix");
  test::ReportedErrors().clear();
}

TEST_F(LauncherSettingsTest, SaveCreatesTheKeyAndStoresStringsWithTheirZero) {
  TLauncherSettings settings;
  settings.Save(L"C:\\Tools\\app.exe", L"2", L"1");
  EXPECT_EQ(FieldsOf(settings), (Fields{L"C:\\Tools\\app.exe", L"2", L"1"}));
  EXPECT_EQ(Stored(L"AppName"), L"C:\\Tools\\app.exe");
  EXPECT_EQ(Stored(L"AppShow"), L"2");
  EXPECT_EQ(Stored(L"AppLaunch"), L"1");

  // A fresh object can get these values only from the registry, which proves the round trip.
  TLauncherSettings loaded;
  loaded.Load();
  EXPECT_EQ(FieldsOf(loaded), FieldsOf(settings));
}

TEST_F(LauncherSettingsTest, SaveWithoutCodesLeavesThemStoredAndInMemory) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppShow", L"1"));
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppLaunch", L"2"));
  TLauncherSettings settings;
  settings.AppShow = L"1";
  settings.AppLaunch = L"2";

  // A nullopt code means "leave it as it is", in memory and in the key: AppShow stays "1" while
  // AppLaunch goes from "2" to "1".
  settings.Save(L"first.exe", std::nullopt, L"1");
  EXPECT_EQ(FieldsOf(settings), (Fields{L"first.exe", L"1", L"1"}));
  EXPECT_EQ(Stored(L"AppShow"), L"1");
  EXPECT_EQ(Stored(L"AppLaunch"), L"1");

  // Leaving both codes out has the same effect as nullopt, so the AppLaunch "1" of the previous
  // save survives.
  settings.Save(L"second.exe");
  EXPECT_EQ(FieldsOf(settings), (Fields{L"second.exe", L"1", L"1"}));
  EXPECT_EQ(Stored(L"AppName"), L"second.exe");
  EXPECT_EQ(Stored(L"AppShow"), L"1");
}

// A save whose write of one value is refused: the value goes through an
// accessor that holds the key open for reading only.
struct PartialSaveCase {
  const wchar_t* Refused;
  Fields Expected; // fields and stored values alike ("" where nothing is stored)
};

TEST_F(LauncherSettingsTest, FailedWriteKeepsWhatWasStoredBeforeIt) {
  // The save writes "new.exe", "2", "2" over "old.exe", "0", "1". When AppShow is refused, only
  // the name has changed. A field takes its new value only after its own write succeeded, which
  // keeps memory and registry equal.
  const PartialSaveCase cases[] = {
      {L"AppName", {L"old.exe", L"0", L"1"}},
      {L"AppShow", {L"new.exe", L"0", L"1"}},
      {L"AppLaunch", {L"new.exe", L"2", L"1"}},
  };
  for (const PartialSaveCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Refused)));
    // Set again for each case, because the one before may have left a partly written key.
    ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppName", L"old.exe"));
    ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppShow", L"0"));
    ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppLaunch", L"1"));
    TLauncherSettings settings;
    settings.Load();
    std::vector<std::wstring> attempted;
    settings.WriteValue = [&](TRegistry& registry, const std::wstring& name,
                              const std::wstring& value) {
      attempted.push_back(name);
      if (name != c.Refused) return registry.WriteString(name, value);
      // A second accessor with read access makes the registry itself refuse the write, so the
      // error takes the real path out of WriteString.
      TRegistry readOnly;
      readOnly.SetAccess(KEY_READ);
      ASSERT_TRUE(readOnly.OpenKey(kKey, false));
      readOnly.WriteString(name, value);
    };

    EXPECT_EQ(ErrorOf([&] { settings.Save(L"new.exe", L"2", L"2"); }),
              FormatMessageText(L"Failed to set data for '%s'", c.Refused));
    EXPECT_EQ(FieldsOf(settings), c.Expected);
    EXPECT_EQ((Fields{*Stored(L"AppName"), *Stored(L"AppShow"), *Stored(L"AppLaunch")}),
              c.Expected);
    EXPECT_EQ(attempted.back(), c.Refused) << "nothing is written after the refused value";
  }
}

TEST_F(LauncherSettingsTest, KeyThatCannotBeOpenedChangesNothing) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppName", L"stored.exe"));
  // An account or system that ignores key permissions could not show the refusal, so the test is
  // skipped there.
  if (!ScratchRegistry::LockKey(kKey)) GTEST_SKIP() << "key security is not enforced here";
  TLauncherSettings settings;
  settings.AppName = L"memory.exe";
  settings.Load();
  // A key that cannot be opened counts like an absent one: no error, and the fields keep what they
  // had.
  EXPECT_EQ(FieldsOf(settings), (Fields{L"memory.exe", L"", L""}));
  // The save raises no error either, so a caller can notice the failure only by the unchanged
  // fields.
  EXPECT_EQ(ErrorOf([&] { settings.Save(L"new.exe", L"1", L"1"); }), std::nullopt);
  EXPECT_EQ(FieldsOf(settings), (Fields{L"memory.exe", L"", L""}));
  // The lock has to come off before the stored values can be read back.
  ScratchRegistry::UnlockKey(kKey);
  EXPECT_EQ(Stored(L"AppName"), L"stored.exe");
  EXPECT_EQ(Stored(L"AppShow"), std::nullopt);
}

// A key that policy lets the user read but not change still gives the
// settings, so that tray clicks launch; a save then stores nothing.
TEST_F(LauncherSettingsTest, ReadOnlyKeyIsLoadedAndASaveStoresNothing) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppName", L"stored.exe"));
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppShow", L"1"));
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppLaunch", L"2"));
  if (!ScratchRegistry::LockKey(kKey, KEY_READ))
    GTEST_SKIP() << "key security is not enforced here";
  TLauncherSettings settings;
  // Load must get by with read access; if it asked for write access, this key would not open and
  // the fields would stay empty.
  settings.Load();
  EXPECT_EQ(FieldsOf(settings), (Fields{L"stored.exe", L"1", L"2"}));
  EXPECT_EQ(ErrorOf([&] { settings.Save(L"new.exe", L"0", L"1"); }), std::nullopt);
  EXPECT_EQ(FieldsOf(settings), (Fields{L"stored.exe", L"1", L"2"}));
  ScratchRegistry::UnlockKey(kKey);
  EXPECT_EQ(Stored(L"AppName"), L"stored.exe");
}

} // namespace
} // namespace trelvix
