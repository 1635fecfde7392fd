/*
 * Checks the icon cache from the inside out: the byte format first, then the file on disk, then
 * the writer that saves in the background. One set of sample entries feeds the first two layers
 * directly, and is turned into a map of pictures for the file and writer tests. Those tests share
 * a fixture with a scratch folder, and the writer tests put a gate in place of a slow disk so that
 * the order of events is fixed.
 */
#include "ScratchDesktop.h"
#include "TestGate.h"
#include "icons/IconCacheFile.h"
#include "icons/IconCacheFormat.h"
#include "icons/IconCacheWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchDesktop;

// Fills a square with one colour. size must match the Width and Height of the contents the entry
// goes into: the default of 16 gives 256 pixels.
IconCacheEntry EntryOf(std::wstring key, std::uint64_t lastUsed, std::uint32_t color,
                       int size = 16) {
  return {std::move(key), lastUsed, std::vector<std::uint32_t>(size * size, color)};
}

// Listed newest first (30, 20, 10), the order in which entries are read back, because the round
// trip compares them index by index. The last key has characters outside ASCII, and the colours
// cover full, partial and zero alpha.
IconCacheContents SomeContents() {
  IconCacheContents contents{16, 16, {}};
  contents.Entries.push_back(EntryOf(L"type|.txt|txtfile|notepad.exe,0|", 30, 0xFF112233));
  contents.Entries.push_back(EntryOf(L"own|C:\\Desktop\\Tool.exe|5/7/32", 20, 0x80FFFFFF));
  contents.Entries.push_back(EntryOf(std::wstring(L"lnk|Caf\u00e9 \u2603.lnk"), 10, 0));
  return contents;
}

TEST(IconCacheFormat, RoundTripKeepsKeysTimesAndPixels) {
  const IconCacheContents contents = SomeContents();
  const std::vector<std::uint8_t> bytes = SerializeIconCache(contents);
  std::optional<IconCacheContents> read = ParseIconCache(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Width, 16);
  EXPECT_EQ(read->Height, 16);
  ASSERT_EQ(read->Entries.size(), contents.Entries.size());
  for (size_t i = 0; i < contents.Entries.size(); ++i) {
    EXPECT_EQ(read->Entries[i].Key, contents.Entries[i].Key);
    EXPECT_EQ(read->Entries[i].LastUsed, contents.Entries[i].LastUsed);
    EXPECT_EQ(read->Entries[i].Pixels, contents.Entries[i].Pixels);
  }
}

TEST(IconCacheFormat, DamagedTruncatedAndForeignFilesAreRefused) {
  const std::vector<std::uint8_t> good = SerializeIconCache(SomeContents());
  // Offsets: magic 0-7, version 8, width 12, height 16, count 20, first key length 24.
  auto patched = [&](size_t at, std::uint32_t value) {
    // Patches a copy, so that each case differs from the good file in one field only.
    std::vector<std::uint8_t> bytes = good;
    std::memcpy(bytes.data() + at, &value, sizeof(value));
    return bytes;
  };
  struct Case {
    const char* What;
    std::vector<std::uint8_t> Bytes;
  };
  // The 24 bytes of "header only" stop just where the first key length would begin, while the
  // count still promises three entries.
  const Case cases[] = {
      {"empty", {}},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 24)},
      {"cut in the middle",
       std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2)},
      {"last byte missing", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
      {"a byte more",
       [&] {
         auto b = good;
         b.push_back(0);
         return b;
       }()},
      {"another program's file", std::vector<std::uint8_t>(good.size(), 'x')},
      {"a pixel changed",
       [&] {
         auto b = good;
         // Flipping one bit leaves the file's size as it was, so the size cannot give the damage
         // away.
         b[good.size() / 2] ^= 1;
         return b;
       }()},
      // The ones below are checked past the hash too: a wrong hash alone
      // would refuse them.
      {"another version", patched(8, 2)},
      {"no width", patched(12, 0)},
      {"huge height", patched(16, 100000)},
      {"more entries than bytes", patched(20, 0x7FFFFFFF)},
      {"a key longer than the file", patched(24, 0x10000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_FALSE(ParseIconCache(c.Bytes.data(), c.Bytes.size()));
    // Every shorter piece of the file is refused as well.
  }
  // Steps of 97 try the lengths 0, 97, 194 and so on; as 97 is odd, the cuts fall at every
  // alignment within a 4-byte field.
  for (size_t size = 0; size < good.size(); size += 97)
    EXPECT_FALSE(ParseIconCache(good.data(), size)) << size;
  EXPECT_FALSE(ParseIconCache(nullptr, 0));
}

TEST(IconCacheFormat, TheBoundDropsThePicturesShownLongestAgo) {
  // Twenty pictures would need 5 MiB for their pixels alone. Entry i was last used at time i, so
  // own|19 is the newest and own|0 the first to go.
  IconCacheContents contents{256, 256, {}};
  // 256 x 256 pictures take 256 KiB each: the file holds fewer than 16.
  for (int i = 0; i < 20; ++i)
    contents.Entries.push_back(EntryOf(L"own|" + std::to_wstring(i), i, i, 256));
  const std::vector<std::uint8_t> bytes = SerializeIconCache(contents);
  EXPECT_LE(bytes.size(), kIconCacheMaxFileSize);
  std::optional<IconCacheContents> read = ParseIconCache(bytes.data(), bytes.size());
  ASSERT_TRUE(read);
  ASSERT_GT(read->Entries.size(), 10u);
  // Proves that something was dropped, and also keeps 19 - i below from wrapping around, as i is
  // unsigned.
  ASSERT_LT(read->Entries.size(), 20u);
  // The newest first, none of the oldest.
  for (size_t i = 0; i < read->Entries.size(); ++i)
    EXPECT_EQ(read->Entries[i].Key, L"own|" + std::to_wstring(19 - i));
}

class IconCacheFileTest : public ::testing::Test {
protected:
  // A fatal failure here makes the test body be skipped, so no test runs without its folder.
  void SetUp() override { ASSERT_TRUE(folder_.Ok()); }
  // Adds no separator: the directory has to end in one already.
  std::wstring PathOf(const std::wstring& name) const { return folder_.Directory() + name; }

  // Each call makes new picture objects, so tests compare pixels and times, not pointers.
  static KeptPictures SomePictures() {
    KeptPictures pictures;
    // Binding to the member keeps the whole temporary from SomeContents alive until the loop ends.
    for (const IconCacheEntry& entry : SomeContents().Entries)
      pictures.emplace(
          entry.Key,
          KeptPicture{std::make_shared<const IconPicture>(16, 16, entry.Pixels), entry.LastUsed});
    return pictures;
  }

  static bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    return ScratchDesktop::WriteBytes(path, bytes.data(), bytes.size());
  }

  ScratchDesktop folder_;
};

TEST_F(IconCacheFileTest, SavedPicturesAreLoadedAgainInTheirOwnFolder) {
  // The Trelvix folder does not exist yet; Save has to make it.
  const IconCacheFile cache(PathOf(L"Trelvix\\IconCache.bin"));
  ASSERT_TRUE(cache.Save(SomePictures(), 16, 16));
  int width = 0, height = 0;
  std::optional<KeptPictures> loaded = cache.Load(width, height);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  const KeptPictures expected = SomePictures();
  ASSERT_EQ(loaded->size(), expected.size());
  for (const auto& [key, kept] : expected) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(loaded->contains(key));
    EXPECT_EQ(loaded->at(key).Shown->Pixels(), kept.Shown->Pixels());
    EXPECT_EQ(loaded->at(key).LastUsed, kept.LastUsed);
  }
  // Nothing is left beside it.
  WIN32_FIND_DATAW found{};
  // The listing also yields "." and "..", which the directory check leaves out. A temporary file
  // left behind by Save would raise the count to 2, and a failed search leaves it at 0.
  UniqueFind find(FindFirstFileW(PathOf(L"Trelvix\\*").c_str(), &found));
  int files = 0;
  if (find) do
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    while (FindNextFileW(find.get(), &found));
  EXPECT_EQ(files, 1);
}

TEST_F(IconCacheFileTest, ABadFileIsIgnoredAndWrittenAnewAndAnUnwritablePlaceFailsQuietly) {
  int width = 0, height = 0;
  // A damaged or foreign file is ignored, then replaced by the next save.
  for (const std::string& content : {std::string("MZ\x90"), std::string(5000, '\0')}) {
    const IconCacheFile cache(PathOf(L"IconCache.bin"));
    // In the second round this overwrites the good file saved in the first. Three bytes are less
    // than a header; 5000 are enough to hold one.
    ASSERT_TRUE(WriteBytes(cache.Path(), content));
    EXPECT_FALSE(cache.Load(width, height));
    ASSERT_TRUE(cache.Save(SomePictures(), 16, 16));
    EXPECT_TRUE(cache.Load(width, height));
  }
  // No file, or no place for one: nothing loaded, nothing saved, no error.
  struct Place {
    const char* What;
    std::wstring Path;
  };
  ASSERT_TRUE(WriteBytes(PathOf(L"a file"), "x"));
  const Place places[] = {
      {"no file yet", PathOf(L"none\\IconCache.bin")},
      {"a folder that is a file", PathOf(L"a file\\IconCache.bin")},
      {"a folder that cannot be made", PathOf(L"a\\b\\c\\IconCache.bin")},
      {"a name that cannot be", PathOf(L"bad|name\\IconCache.bin")},
      {"no place at all", L""},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.What);
    const IconCacheFile cache(place.Path);
    EXPECT_FALSE(cache.Load(width, height));
    // Save makes one missing folder, so "no file yet" could succeed and is left out. The
    // std::string makes this compare text rather than pointers.
    if (std::string(place.What) != "no file yet") {
      EXPECT_FALSE(cache.Save(SomePictures(), 16, 16));
    }
  }
}

TEST_F(IconCacheFileTest, TheWriterWritesTheNewestPicturesAndGoesOnAfterASaveThatThrows) {
  const std::wstring path = PathOf(L"Trelvix\\IconCache.bin");
  auto disk = std::make_shared<test::Gate>();
  // The lambda holds the gate by shared_ptr, so it stays valid for as long as the writer's thread
  // may use it.
  IconCacheWriter writer(
      [disk](const std::wstring& to, const KeptPictures& pictures, int width, int height) {
        disk->Pass();
        if (pictures.empty()) throw std::runtime_error("the disk is gone");
        return IconCacheWriter::SaveToFile(to, pictures, width, height);
      });
  // The empty set marks the save that will throw once the gate opens.
  writer.Write(path, {}, 16, 16);
  // Without this wait the first write might still be queued when the next ones come, and be
  // replaced by them.
  ASSERT_TRUE(disk->SomeoneWaits());
  // Handed over while that one runs: only the last is written.
  KeptPictures older = SomePictures();
  // Leaves two of the three pictures, so the size loaded at the end tells which set was written.
  older.erase(older.begin());
  writer.Write(path, older, 16, 16);
  writer.Write(path, SomePictures(), 16, 16);
  disk->Open();
  ASSERT_TRUE(writer.WaitIdle(std::chrono::seconds(20)));
  // One pass for the save that threw and one for the last set; a third would mean that the older
  // set was written too.
  EXPECT_EQ(disk->Reached(), 2);
  int width = 0, height = 0;
  const std::optional<KeptPictures> loaded = IconCacheFile(path).Load(width, height);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), SomePictures().size());
}

TEST_F(IconCacheFileTest, TheWriterEndsWithoutWaitingOutADiskThatNeverAnswers) {
  auto disk = std::make_shared<test::Gate>();
  {
    IconCacheWriter writer([disk](const std::wstring&, const KeptPictures&, int, int) {
      disk->Pass();
      return true;
    });
    writer.Write(PathOf(L"IconCache.bin"), SomePictures(), 16, 16);
    ASSERT_TRUE(disk->SomeoneWaits());
    // Shows that the write is still under way when the writer is destroyed.
    EXPECT_FALSE(writer.WaitIdle(std::chrono::milliseconds(50)));
  } // a destructor that waited for the write would never return
  // Lets the thread left at the gate go on; its own share of the gate outlives the writer.
  disk->Open();
}

} // namespace
} // namespace trelvix
