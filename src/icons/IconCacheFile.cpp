/*
 * Turns the pictures kept in memory into the cache file's bytes and back. Load reads and parses
 * the file, then wraps each entry's pixels in a shared picture. Save gathers the entries,
 * serializes them and replaces the file.
 */
#include "icons/IconCacheFile.h"

#include "icons/CacheFileIo.h"
#include "icons/IconCacheFormat.h"

namespace trelvix {

std::wstring IconCacheFile::DefaultPath() { return CacheFilePath(L"IconCache.bin"); }

std::optional<KeptPictures> IconCacheFile::Load(int& width, int& height) const {
  const std::optional<std::vector<std::uint8_t>> bytes = ReadCacheFile(path_, kIconCacheMaxFileSize);
  if (!bytes) return std::nullopt;
  std::optional<IconCacheContents> contents = ParseIconCache(bytes->data(), bytes->size());
  if (!contents) return std::nullopt;
  KeptPictures pictures;
  for (IconCacheEntry& entry : contents->Entries)
    pictures.insert_or_assign(
        std::move(entry.Key),
        KeptPicture{std::make_shared<const IconPicture>(contents->Width, contents->Height,
                                                        std::move(entry.Pixels)),
                    entry.LastUsed});
  // Set only on success: a failed Load leaves the caller's values untouched.
  width = contents->Width;
  height = contents->Height;
  return pictures;
}

bool IconCacheFile::Save(const KeptPictures& pictures, int width, int height) const {
  if (path_.empty()) return false;
  IconCacheContents contents{width, height, {}};
  contents.Entries.reserve(pictures.size());
  // The file states one size for all its pictures, so null pictures and those of another size are
  // left out.
  for (const auto& [key, kept] : pictures)
    if (kept.Shown && kept.Shown->Width() == width && kept.Shown->Height() == height)
      contents.Entries.push_back({key, kept.LastUsed, kept.Shown->Pixels()});
  return ReplaceCacheFile(path_, SerializeIconCache(contents));
}

} // namespace trelvix
