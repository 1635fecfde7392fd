#pragma once
#include "ui/graphics/IconPicture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace trelvix {

// A picture kept under its key, and when a menu last showed it (the cache
// drops the pictures shown longest ago first).
struct KeptPicture {
  std::shared_ptr<const IconPicture> Shown;
  std::uint64_t LastUsed = 0; // a file time, 100 ns since 1601
};
using KeptPictures = std::unordered_map<std::wstring, KeptPicture>;

// The Desktop menu's pictures kept across processes, in one file (see
// IconCacheFormat.h), as the shell keeps its own icon cache: in the user's
// local application data, "Trelvix\IconCache.bin". Deleting the file clears it.
class IconCacheFile {
public:
  explicit IconCacheFile(std::wstring path) : path_(std::move(path)) {}

  // The file's usual place; empty when the platform names no local
  // application data folder.
  static std::wstring DefaultPath();

  const std::wstring& Path() const { return path_; }

  // The pictures in the file; none when there is no file, or one that is
  // truncated, damaged, of another version or of another program (it is
  // then written anew by the next Save).
  std::optional<KeptPictures> Load(int& width, int& height) const;

  // Replaces the file with these pictures as a whole: a new file is written
  // beside it and moved over it, so that a reader never sees half of one.
  // Nothing waits for the disk to hold it (a file torn by a crash fails its
  // hash and is ignored). False when the folder cannot be made or written
  // (the menu goes on without a cache). It may wait on the disk: not for the
  // thread that shows menus (see IconCacheWriter).
  bool Save(const KeptPictures& pictures, int width, int height) const;

private:
  std::wstring path_;
};

} // namespace trelvix
