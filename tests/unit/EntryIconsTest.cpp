#include "folders/EntryIcons.h"
#include "ScratchDesktop.h"
#include "folders/ShortcutTargets.h"
#include "ui/system/ShellLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trelvix {
namespace {

std::vector<std::wstring> KeysToFind(const EntryIcons::Plan& plan) {
  std::vector<std::wstring> keys;
  for (const IconSource& source : plan.ToFind) keys.push_back(source.Key);
  return keys;
}

Picture SomePicture() {
  return std::make_shared<const IconPicture>(16, 16, std::vector<std::uint32_t>(256, 0xFF336699));
}

TEST(EntryIcons, AShortcutsPictureIsFoundOncePerProcessAndAgainWhenItsTargetIsKnownAnew) {
  const std::vector<DesktopEntry> entries = {
      {L"C:\\Desktop\\", L"Tool.lnk", FILE_ATTRIBUTE_ARCHIVE, 900, 0x01D9000000000001ull}};
  const std::vector<DWORD> aFolder = {FILE_ATTRIBUTE_DIRECTORY};
  EntryIcons icons;
  EntryIcons::Plan first = icons.PlanFor({}, entries, 16, 16, aFolder);
  ASSERT_EQ(first.Keys.size(), 1u);
  const std::wstring key = first.Keys[0];
  EXPECT_EQ(KeysToFind(first), (std::vector<std::wstring>{L"kind|.lnk", key}));
  for (const IconSource& source : first.ToFind) icons.Keep(source.Key, SomePicture());
  // The next right clicks, nothing changed: nothing to find.
  for (int click = 0; click < 2; ++click)
    EXPECT_TRUE(icons.PlanFor({}, entries, 16, 16, aFolder).ToFind.empty());
  // Its target went: another key, looked up.
  const std::vector<DWORD> gone = {INVALID_FILE_ATTRIBUTES};
  EntryIcons::Plan after = icons.PlanFor({}, entries, 16, 16, gone);
  ASSERT_EQ(after.ToFind.size(), 1u);
  EXPECT_NE(after.ToFind[0].Key, key);
  EXPECT_EQ(after.ToFind[0].How, IconSource::Lookup::Shortcut);

  // A picture an earlier process kept is checked once in this one.
  EntryIcons next;
  KeptPictures kept;
  kept[key] = {SomePicture(), 1};
  kept[L"kind|.lnk"] = {SomePicture(), 1};
  next.Restore(kept, 16, 16);
  EntryIcons::Plan restored = next.PlanFor({}, entries, 16, 16, aFolder);
  EXPECT_EQ(restored.Pictures[0], kept[key].Shown);
  EXPECT_EQ(KeysToFind(restored), (std::vector<std::wstring>{key}));
  EXPECT_TRUE(next.PlanFor({}, entries, 16, 16, aFolder).ToFind.empty());
}

// The keys of the entries' pictures, by name.
std::map<std::wstring, std::wstring> KeysByName(EntryIcons& icons,
                                                const std::vector<DesktopEntry>& entries) {
  const EntryIcons::Plan plan = icons.PlanFor({}, entries, 16, 16);
  std::map<std::wstring, std::wstring> keys;
  for (size_t i = 0; i < entries.size() && i < plan.Keys.size(); ++i)
    keys[entries[i].Name] = plan.Keys[i];
  return keys;
}

TEST(EntryIcons, ACustomisedFoldersKeyHoldsItsSettingsAsItsListingFoundThem) {
  test::ScratchDesktop scratch;
  ASSERT_TRUE(scratch.Ok());
  const std::string settings = "[.ShellClassInfo]\r\nIconResource=shell32.dll,4\r\n";
  const DWORD hidden = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  const std::pair<const wchar_t*, DWORD> folders[] = {
      {L"System", FILE_ATTRIBUTE_SYSTEM}, {L"Read-only", FILE_ATTRIBUTE_READONLY}, {L"Plain", 0}};
  std::vector<std::wstring> customised;
  for (const auto& [name, attributes] : folders) {
    const std::wstring path = scratch.Directory() + name;
    ASSERT_TRUE(scratch.AddFolder(name));
    ASSERT_TRUE(scratch.AddFile(std::wstring(name) + L"\\desktop.ini", hidden, settings));
    if (attributes == 0) continue;
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
    // Wine keeps no read-only attribute on a folder; Windows does.
    if (GetFileAttributesW(path.c_str()) & attributes) customised.push_back(name);
  }
  ASSERT_FALSE(customised.empty());
  DesktopListing listing;
  const std::vector<DesktopEntry> listed = listing.List({scratch.Directory()}, {});
  ASSERT_EQ(listed.size(), 3u);
  for (const DesktopEntry& entry : listed) {
    SCOPED_TRACE(entry.Name);
    const bool isCustomised =
        std::find(customised.begin(), customised.end(), entry.Name) != customised.end();
    ASSERT_EQ(IsCustomisedFolder(entry.Attributes), isCustomised);
    // The listing found the state of its desktop.ini, and of no other.
    EXPECT_EQ(entry.FolderSettings,
              isCustomised ? FolderSettingsState(entry.Path()) : std::wstring());
    if (isCustomised) {
      EXPECT_NE(entry.FolderSettings, FolderSettingsState(L"C:\\Nowhere"));
    }
  }
  EntryIcons icons;
  const std::map<std::wstring, std::wstring> keys = KeysByName(icons, listed);
  // The key is the one a shortcut to the folder gives, whose state is read
  // from the file system: the icon cache's keys stay as they were.
  for (const std::wstring& name : customised) {
    IconSources sources;
    const IconSource shortcut{L"lnk|" + scratch.Directory() + L"To.lnk|1/2/3"};
    EXPECT_EQ(keys.at(name), sources
                                 .OfShortcut(scratch.Directory() + L"To.lnk", shortcut,
                                             ShortcutInfo{scratch.Directory() + name})
                                 .Key)
        << name;
  }

  // Their desktop.ini files change: a menu made from the same listing reads
  // nothing, its keys are as they were; listed anew, the customised
  // folders' keys change.
  for (const auto& [name, attributes] : folders) {
    const std::string changed = settings + "InfoTip=Changed\r\n";
    const std::wstring path = scratch.Directory() + name + L"\\desktop.ini";
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(test::ScratchDesktop::WriteBytes(path, changed.data(), changed.size()));
  }
  EXPECT_EQ(KeysByName(icons, listed), keys);
  const std::map<std::wstring, std::wstring> relisted =
      KeysByName(icons, listing.List({scratch.Directory()}, {}));
  for (const std::wstring& name : customised) EXPECT_NE(relisted.at(name), keys.at(name)) << name;
  EXPECT_EQ(relisted.at(L"Plain"), keys.at(L"Plain"));
}

} // namespace
} // namespace trelvix
