/*
 * Joins the record format to the cache file helpers: loading passes the format's size limit to the
 * read and parses what comes back, saving serializes the records and replaces the file at the same
 * path.
 */
#include "folders/ShortcutTargetsFile.h"

#include "icons/CacheFileIo.h"

namespace trelvix {

std::wstring ShortcutTargetsFile::DefaultPath() { return CacheFilePath(L"ShortcutTargets.bin"); }

std::optional<std::vector<ShortcutTargetRecord>> ShortcutTargetsFile::Load() const {
  const std::optional<std::vector<std::uint8_t>> bytes =
      ReadCacheFile(path_, kShortcutTargetsMaxFileSize);
  if (!bytes) return std::nullopt;
  return ParseShortcutTargets(bytes->data(), bytes->size());
}

bool ShortcutTargetsFile::Save(const std::vector<ShortcutTargetRecord>& records) const {
  return ReplaceCacheFile(path_, SerializeShortcutTargets(records));
}

} // namespace trelvix
