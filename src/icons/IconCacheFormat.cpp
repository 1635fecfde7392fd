/*
 * Converts between the icon cache's entries and the bytes of its file. Parsing checks length and
 * hash first, then the header, then each entry against the bytes left, and gives up on the whole
 * file at the first mismatch. Serializing selects and orders the entries before it writes
 * anything, because the count precedes them. Both sides share one formula for an entry's size,
 * which must change together with the layout.
 */
#include "icons/IconCacheFormat.h"

#include "icons/CacheBytes.h"

#include <algorithm>
#include <cstring>

namespace trelvix {

namespace {

constexpr std::uint8_t kMagic[8] = {'T', 'r', 'v', 'x', 'I', 'c', 'n', 0x1A};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4 * 4;
constexpr std::size_t kHashSize = 4;

// Key length, key, time and pixels: a 10-unit key with a 32 x 32 picture takes 4 + 20 + 8 + 4096 =
// 4128 bytes.
std::size_t EntrySize(std::size_t keyLength, std::size_t pixels) {
  return 4 + keyLength * 2 + 8 + pixels * 4;
}

} // namespace

std::optional<IconCacheContents> ParseIconCache(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kHeaderSize + kHashSize || size > kIconCacheMaxFileSize) return std::nullopt;
  if (!CacheHashHolds(data, size)) return std::nullopt;

  // The reader stops short of the hash, so that the final check for leftover bytes can demand
  // exactly zero.
  CacheByteReader reader(data, size - kHashSize);
  std::uint8_t magic[sizeof(kMagic)];
  std::uint32_t version = 0, width = 0, height = 0, count = 0;
  if (!reader.Bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
      !reader.Number(version) || version != kIconCacheVersion || !reader.Number(width) ||
      !reader.Number(height) || !reader.Number(count))
    return std::nullopt;
  if (width < 1 || width > kIconCacheMaxSide || height < 1 || height > kIconCacheMaxSide ||
      count > kIconCacheMaxEntries)
    return std::nullopt;
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  // Every entry takes at least this much: a count the bytes cannot hold is
  // refused before anything is allocated for it.
  if (count > reader.Left() / EntrySize(1, pixels)) return std::nullopt;

  IconCacheContents contents;
  contents.Width = static_cast<int>(width);
  contents.Height = static_cast<int>(height);
  contents.Entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t keyLength = 0;
    // The 4 bytes of the key length are already read, hence the subtraction. This check covers the
    // rest of the entry, which is why the reads below ignore their results.
    if (!reader.Number(keyLength) || keyLength < 1 || keyLength > kIconCacheMaxKeyLength ||
        reader.Left() < EntrySize(keyLength, pixels) - 4)
      return std::nullopt;
    IconCacheEntry entry;
    reader.Text(entry.Key, keyLength);
    reader.Number(entry.LastUsed);
    entry.Pixels.resize(pixels);
    for (std::uint32_t& pixel : entry.Pixels) reader.Number(pixel);
    contents.Entries.push_back(std::move(entry));
  }
  if (reader.Left() != 0) return std::nullopt;
  return contents;
}

std::vector<std::uint8_t> SerializeIconCache(const IconCacheContents& contents) {
  CacheByteWriter writer;
  // With a size out of range no entry is kept, and the header says 1 x 1 with a count of 0, values
  // the parser's range checks accept.
  const bool sized = contents.Width >= 1 && contents.Width <= kIconCacheMaxSide &&
                     contents.Height >= 1 && contents.Height <= kIconCacheMaxSide;
  const std::size_t pixels = sized ? static_cast<std::size_t>(contents.Width) * contents.Height : 0;
  std::vector<const IconCacheEntry*> kept;
  for (const IconCacheEntry& entry : contents.Entries)
    if (sized && !entry.Key.empty() && entry.Key.size() <= kIconCacheMaxKeyLength &&
        entry.Pixels.size() == pixels)
      kept.push_back(&entry);
  std::stable_sort(kept.begin(), kept.end(), [](const IconCacheEntry* a, const IconCacheEntry* b) {
    return a->LastUsed > b->LastUsed;
  });
  std::size_t total = kHeaderSize + kHashSize;
  std::size_t fitting = 0;
  while (fitting < kept.size() && fitting < kIconCacheMaxEntries) {
    const std::size_t size = EntrySize(kept[fitting]->Key.size(), pixels);
    // Stops at the first entry that does not fit, even if an older, smaller one would. With 256 x
    // 256 pictures, 262144 bytes of pixels each, 15 entries fit in the 4 MiB.
    if (total + size > kIconCacheMaxFileSize) break;
    total += size;
    ++fitting;
  }
  kept.resize(fitting);

  writer.Bytes(kMagic, sizeof(kMagic));
  writer.Number<std::uint32_t>(kIconCacheVersion);
  writer.Number<std::uint32_t>(sized ? contents.Width : 1);
  writer.Number<std::uint32_t>(sized ? contents.Height : 1);
  writer.Number<std::uint32_t>(static_cast<std::uint32_t>(kept.size()));
  for (const IconCacheEntry* entry : kept) {
    writer.Number<std::uint32_t>(static_cast<std::uint32_t>(entry->Key.size()));
    writer.Text(entry->Key);
    writer.Number<std::uint64_t>(entry->LastUsed);
    for (std::uint32_t pixel : entry->Pixels) writer.Number<std::uint32_t>(pixel);
  }
  return writer.Sealed();
}

} // namespace trelvix
