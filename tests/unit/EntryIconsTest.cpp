#include "folders/EntryIcons.h"
#include "folders/ShortcutTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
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

} // namespace
} // namespace trelvix
