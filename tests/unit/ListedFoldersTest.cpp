/*
 * Checks how the folders and the Desktop switch of TLauncherSettings go to and from the registry.
 * One table-driven test stores raw values, calls LoadFolders and compares the fields, the returned
 * report and the stored types. Two more drive SaveFolders, one to completion and one into a
 * failing write, and the last goes through TForm1, which fills the global LauncherSettings and
 * puts the report among the reported errors. Places are values named 1, 2 and so on under the
 * Folders key, while ShowDesktop sits one key above them.
 */
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "ui/core/Exception.h"
#include "ui/system/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace. Without it a failed comparison would print raw bytes instead of the path, the stored
// text and the expandable mark.
void PrintTo(const ListedFolder& folder, std::ostream* os) {
  *os << "{" << ::testing::PrintToString(folder.Path) << ", "
      << ::testing::PrintToString(folder.Stored) << (folder.Expandable ? ", expandable}" : "}");
}

namespace {

using test::ErrorOf;
using test::ScratchRegistry;

constexpr wchar_t kKey[] = L"Software\\Quorvane\\Trelvix";
constexpr wchar_t kFolders[] = L"Software\\Quorvane\\Trelvix\\Folders";

class ListedFoldersTest : public test::ScratchRegistryTest {
protected:
  // The form test loads into the global settings, so they go back to their defaults before another
  // test can see them.
  void TearDown() override { LauncherSettings = TLauncherSettings(); }
};

struct StoredFolder {
  std::wstring Name;
  DWORD Type;
  std::wstring Text; // REG_DWORD: the number in decimal
};

struct FoldersCase {
  const char* What;
  std::vector<StoredFolder> Values;
  // Without a value here nothing is stored under that name, and the Desktop is then expected to be
  // shown.
  std::optional<StoredFolder> ShowDesktop;
  std::vector<ListedFolder> Expected;
  bool ExpectedShowDesktop;
  std::wstring Skipped; // the report, empty when nothing was skipped
};

TEST_F(ListedFoldersTest, TheStoredListIsReadInPlaceOrderAndWhatCannotBeTakenIsNamedOnce) {
  // A variable of known content makes the expanded paths predictable on whatever machine runs
  // this. It is removed again after the last case.
  SetEnvironmentVariableW(L"TRELVIX_TEST_HOME", L"C:\\users\\ann");
  // In the mixed case the highest place is 9, so gaps are reported up to there: 4 alone, then 7 to
  // 8 as one range. '01' counts as a stray name, not as place 1. 'c:\servers\' repeats
  // 'C:\Servers' because neither letter case nor a trailing backslash makes a folder different.
  // Only places 1 and 5 survive, and they end up next to each other in the list.
  const std::vector<FoldersCase> cases = {
      {"no key", {}, std::nullopt, {}, true, L""},
      {"in place order, whatever order they were stored in",
       {{L"2", REG_SZ, L"D:\\Tools"}, {L"1", REG_SZ, L"C:\\Servers"}, {L"3", REG_SZ, L"E:\\"}},
       StoredFolder{L"ShowDesktop", REG_SZ, L"0"},
       {ListedFolder::Picked(L"C:\\Servers"), ListedFolder::Picked(L"D:\\Tools"),
        ListedFolder::Picked(L"E:\\")},
       false,
       L""},
      {"references expanded in both types",
       {{L"1", REG_EXPAND_SZ, L"%TRELVIX_TEST_HOME%\\Downloads"},
        {L"2", REG_SZ, L"%TRELVIX_TEST_HOME%\\Projects"}},
       StoredFolder{L"ShowDesktop", REG_SZ, L"1"},
       {{L"C:\\users\\ann\\Downloads", L"%TRELVIX_TEST_HOME%\\Downloads", true},
        {L"C:\\users\\ann\\Projects", L"%TRELVIX_TEST_HOME%\\Projects", false}},
       true,
       L""},
      {"wrong types, gaps, empty, duplicates and stray names skipped, the rest kept",
       {{L"1", REG_SZ, L"C:\\Servers"},
        {L"2", REG_DWORD, L"7"},
        {L"3", REG_SZ, L""},
        {L"5", REG_SZ, L"D:\\Tools"},
        {L"6", REG_SZ, L"c:\\servers\\"},
        {L"9", REG_MULTI_SZ, L"F:\\x"},
        {L"Tools", REG_SZ, L"G:\\"},
        {L"01", REG_SZ, L"H:\\"}},
       std::nullopt,
       {ListedFolder::Picked(L"C:\\Servers"), ListedFolder::Picked(L"D:\\Tools")},
       true,
       L"Some listed folders were skipped: 'Folders\\01' is not a place (1, 2, ...); "
       L"'Folders\\Tools' is not a place (1, 2, ...); 'Folders\\2' is not text; "
       L"'Folders\\3' is empty; there is no 'Folders\\4'; "
       L"'Folders\\6' repeats 'Folders\\1'; there are no 'Folders\\7' to 'Folders\\8'; "
       L"'Folders\\9' is not text."},
      {"a ShowDesktop of another kind shows the Desktop",
       {},
       StoredFolder{L"ShowDesktop", REG_DWORD, L"0"},
       {},
       true,
       L"Some listed folders were skipped: 'ShowDesktop' is not text."},
      {"a ShowDesktop of other text shows the Desktop",
       {{L"1", REG_SZ, L"C:\\Servers"}},
       StoredFolder{L"ShowDesktop", REG_SZ, L"no"},
       {ListedFolder::Picked(L"C:\\Servers")},
       true,
       L"Some listed folders were skipped: 'ShowDesktop' is \"no\", neither \"1\" nor \"0\"."},
  };
  for (const FoldersCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts without the keys of the one before; a leftover place 3 would otherwise turn
    // up in the next list.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quorvane");
    auto store = [](const std::wstring& key, const StoredFolder& value) {
      if (value.Type == REG_DWORD)
        return ScratchRegistry::SetDword(key, value.Name, std::stoul(value.Text));
      return ScratchRegistry::SetString(key, value.Name, value.Text, value.Type);
    };
    for (const StoredFolder& value : c.Values) ASSERT_TRUE(store(kFolders, value));
    if (c.ShowDesktop) {
      ASSERT_TRUE(store(kKey, *c.ShowDesktop));
    }

    TLauncherSettings settings;
    // Both fields start out different from what is expected, so a load that leaves one untouched
    // fails even in the case with no key at all.
    settings.Folders = {ListedFolder::Picked(L"C:\\before")};
    settings.ShowDesktop = !c.ExpectedShowDesktop;
    std::wstring skipped;
    // Unusable values must come back as report text, not as an exception.
    EXPECT_EQ(ErrorOf([&] { skipped = settings.LoadFolders(); }), std::nullopt);
    EXPECT_EQ(settings.Folders, c.Expected);
    EXPECT_EQ(settings.ShowDesktop, c.ExpectedShowDesktop);
    // Stray names first, by name; then the places in order.
    EXPECT_EQ(skipped, c.Skipped);
    // Reading changes nothing that is stored.
    for (const StoredFolder& value : c.Values) {
      DWORD type = 0;
      std::vector<BYTE> data;
      EXPECT_TRUE(ScratchRegistry::GetRaw(kFolders, value.Name, type, data))
          << ::testing::PrintToString(value.Name);
      EXPECT_EQ(type, value.Type);
    }
  }
  SetEnvironmentVariableW(L"TRELVIX_TEST_HOME", nullptr);
}

TEST_F(ListedFoldersTest, ASaveStoresThePlacesAsTheyWereStoredAndRemovesTheOnesAfter) {
  // The old content covers three fates: places 1 and 2 are overwritten, place 3 lies past the new
  // end and goes although it is a number, and Note is no place and stays.
  ASSERT_TRUE(ScratchRegistry::SetString(kFolders, L"1", L"C:\\old"));
  ASSERT_TRUE(ScratchRegistry::SetString(kFolders, L"2", L"D:\\old"));
  ASSERT_TRUE(ScratchRegistry::SetDword(kFolders, L"3", 1));
  ASSERT_TRUE(ScratchRegistry::SetString(kFolders, L"Note", L"kept"));
  // The first folder's expanded path differs from its stored text. The save must write the text
  // with its reference, as REG_EXPAND_SZ, or the entry would be tied to one profile.
  const std::vector<ListedFolder> folders = {
      {L"C:\\users\\ann\\Downloads", L"%USERPROFILE%\\Downloads", true},
      ListedFolder::Picked(L"D:\\Tools")};

  TLauncherSettings settings;
  settings.SaveFolders(folders, false);

  // A successful save also takes the new values into the object, with no load needed.
  EXPECT_EQ(settings.Folders, folders);
  EXPECT_FALSE(settings.ShowDesktop);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(ScratchRegistry::GetRaw(kFolders, L"1", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(ScratchRegistry::GetString(kFolders, L"1"), L"%USERPROFILE%\\Downloads");
  ASSERT_TRUE(ScratchRegistry::GetRaw(kFolders, L"2", type, data));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(ScratchRegistry::GetString(kFolders, L"2"), L"D:\\Tools");
  EXPECT_FALSE(ScratchRegistry::GetRaw(kFolders, L"3", type, data));
  EXPECT_EQ(ScratchRegistry::GetString(kFolders, L"Note"), L"kept");
  EXPECT_EQ(ScratchRegistry::GetString(kKey, L"ShowDesktop"), L"0");

  // An empty list leaves no places behind. Note is still there, so the load that follows has
  // exactly one thing to report.
  settings.SaveFolders({}, true);
  EXPECT_FALSE(ScratchRegistry::GetRaw(kFolders, L"1", type, data));
  EXPECT_EQ(ScratchRegistry::GetString(kKey, L"ShowDesktop"), L"1");
  TLauncherSettings loaded;
  EXPECT_EQ(loaded.LoadFolders(), L"Some listed folders were skipped: 'Folders\\Note' is not a "
                                  L"place (1, 2, ...).");
  EXPECT_TRUE(loaded.Folders.empty());
}

TEST_F(ListedFoldersTest, ARefusedWriteLeavesTheFieldsAsTheyWere) {
  TLauncherSettings settings;
  settings.Folders = {ListedFolder::Picked(L"C:\\kept")};
  // The hook stands in for the registry write and fails at once. The expected error names '1', so
  // the first place is the first value to reach it.
  settings.WriteValue = [](TRegistry&, const std::wstring& name, const std::wstring&) {
    throw Exception(FormatMessageText(L"Failed to set data for '%s'", name));
  };
  EXPECT_EQ(ErrorOf([&] { settings.SaveFolders({ListedFolder::Picked(L"D:\\new")}, false); }),
            L"Failed to set data for '1'");
  // The fields may change only after the writes have succeeded; otherwise the program would show
  // folders that were never stored.
  EXPECT_EQ(settings.Folders, std::vector<ListedFolder>{ListedFolder::Picked(L"C:\\kept")});
  // False was passed to the save, so true here is the untouched default.
  EXPECT_TRUE(settings.ShowDesktop);
}

TEST_F(ListedFoldersTest, FormCreateReportsWhatWasSkippedOnceAndReadsTheOtherSettings) {
  ASSERT_TRUE(ScratchRegistry::SetString(kKey, L"AppName", L"notepad.exe"));
  ASSERT_TRUE(ScratchRegistry::SetString(kFolders, L"1", L"C:\\Servers"));
  ASSERT_TRUE(ScratchRegistry::SetDword(kFolders, L"2", 3));
  // The list of reported errors is shared between tests, so it is emptied before the form is read
  // and again at the end.
  test::ReportedErrors().clear();
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  // Comparing the whole list proves that the report came once and that nothing else was reported.
  EXPECT_EQ(test::ReportedErrors(),
            std::vector<std::wstring>{
                L"Some listed folders were skipped: 'Folders\\2' is not text."});
  EXPECT_EQ(LauncherSettings.Folders,
            std::vector<ListedFolder>{ListedFolder::Picked(L"C:\\Servers")});
  // A skipped folder must not keep the remaining settings from being read.
  EXPECT_EQ(LauncherSettings.AppName, L"notepad.exe");
  test::ReportedErrors().clear();
}

} // namespace
} // namespace trelvix
