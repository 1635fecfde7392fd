/*
 * Turns shortcut records into the bytes of one cache file and back. Writing filters, sorts and
 * trims the records before it puts down the header, the entries and the closing hash; parsing
 * checks that hash first, then reads the fields in the order they were written. Parsing is all or
 * nothing: one field out of bounds discards the whole file, so the writer keeps to the same
 * limits.
 */
#include "folders/ShortcutTargetsFormat.h"

#include "icons/CacheBytes.h"

#include <algorithm>
#include <cstring>

namespace trelvix {

namespace {

constexpr std::uint8_t kMagic[8] = {'T', 'r', 'v', 'x', 'L', 'n', 'k', 0x1A};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4 + 4;
constexpr std::size_t kHashSize = 4;

// Must match the fields written per record, since the parser's count check and the writer's size
// limit both rest on it: RecordSize(1, 0) is 4 + 2 + 24 + 4 + 0 + 12 = 46 bytes.
std::size_t RecordSize(std::size_t pathLength, std::size_t targetLength) {
  return 4 + pathLength * 2 + 8 * 3 + 4 + targetLength * 2 + 4 * 3;
}

bool Fits(const ShortcutTargetRecord& record) {
  return !record.Path.empty() && record.Path.size() <= kShortcutTargetsMaxPath &&
         record.Target.size() <= kShortcutTargetsMaxPath;
}

} // namespace

std::optional<std::vector<ShortcutTargetRecord>> ParseShortcutTargets(const std::uint8_t* data,
                                                                     std::size_t size) {
  if (!data || size < kHeaderSize + kHashSize || size > kShortcutTargetsMaxFileSize ||
      !CacheHashHolds(data, size))
    return std::nullopt;
  CacheByteReader reader(data, size - kHashSize);
  std::uint8_t magic[sizeof(kMagic)];
  std::uint32_t version = 0, count = 0;
  // A count that the remaining bytes cannot hold is refused before reserve allocates for it: with
  // 100 bytes left, 100 / 46 allows at most 2 records.
  if (!reader.Bytes(magic, sizeof(magic)) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 ||
      !reader.Number(version) || version != kShortcutTargetsVersion || !reader.Number(count) ||
      count > kShortcutTargetsMaxEntries || count > reader.Left() / RecordSize(1, 0))
    return std::nullopt;
  std::vector<ShortcutTargetRecord> records;
  records.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    ShortcutTargetRecord record;
    std::uint32_t pathLength = 0, targetLength = 0, asked = 0;
    if (!reader.Number(pathLength) || pathLength < 1 || pathLength > kShortcutTargetsMaxPath ||
        !reader.Text(record.Path, pathLength) || !reader.Number(record.Size) ||
        !reader.Number(record.LastWrite) || !reader.Number(record.LastUsed) ||
        !reader.Number(targetLength) || targetLength > kShortcutTargetsMaxPath ||
        !reader.Text(record.Target, targetLength) || !reader.Number(record.Recorded) ||
        !reader.Number(asked) || asked > 1 || !reader.Number(record.Answered))
      return std::nullopt;
    record.Asked = asked == 1;
    records.push_back(std::move(record));
  }
  // The reader's range ends before the hash, so bytes left here are ones the count does not cover.
  if (reader.Left() != 0) return std::nullopt;
  return records;
}

std::vector<std::uint8_t> SerializeShortcutTargets(const std::vector<ShortcutTargetRecord>& records) {
  std::vector<const ShortcutTargetRecord*> kept;
  for (const ShortcutTargetRecord& record : records)
    if (Fits(record)) kept.push_back(&record);
  // Sorting pointers copies no strings; records with equal LastUsed keep the caller's order.
  std::stable_sort(kept.begin(), kept.end(),
                   [](const ShortcutTargetRecord* a, const ShortcutTargetRecord* b) {
                     return a->LastUsed > b->LastUsed;
                   });
  std::size_t total = kHeaderSize + kHashSize;
  std::size_t fitting = 0;
  while (fitting < kept.size() && fitting < kShortcutTargetsMaxEntries) {
    const std::size_t size = RecordSize(kept[fitting]->Path.size(), kept[fitting]->Target.size());
    // Stops at the first record that would pass the limit, even if a shorter one further on would
    // fit, so what is kept is an unbroken run of the most recently used.
    if (total + size > kShortcutTargetsMaxFileSize) break;
    total += size;
    ++fitting;
  }
  kept.resize(fitting);

  CacheByteWriter writer;
  writer.Bytes(kMagic, sizeof(kMagic));
  writer.Number<std::uint32_t>(kShortcutTargetsVersion);
  writer.Number<std::uint32_t>(static_cast<std::uint32_t>(kept.size()));
  for (const ShortcutTargetRecord* record : kept) {
    writer.Number<std::uint32_t>(static_cast<std::uint32_t>(record->Path.size()));
    writer.Text(record->Path);
    writer.Number<std::uint64_t>(record->Size);
    writer.Number<std::uint64_t>(record->LastWrite);
    writer.Number<std::uint64_t>(record->LastUsed);
    writer.Number<std::uint32_t>(static_cast<std::uint32_t>(record->Target.size()));
    writer.Text(record->Target);
    writer.Number<std::uint32_t>(record->Recorded);
    writer.Number<std::uint32_t>(record->Asked ? 1 : 0);
    writer.Number<std::uint32_t>(record->Answered);
  }
  return writer.Sealed();
}

} // namespace trelvix
