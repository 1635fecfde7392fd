#pragma once
#include "folders/ShortcutTargetsFormat.h"

#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// What shortcuts point to, kept across processes in one file (see
// ShortcutTargetsFormat.h) beside the icon cache: in the user's local
// application data, "Trelvix\ShortcutTargets.bin". Deleting the file clears it.
class ShortcutTargetsFile {
public:
  explicit ShortcutTargetsFile(std::wstring path) : path_(std::move(path)) {}

  // The file's usual place; empty when the platform names no local
  // application data folder.
  static std::wstring DefaultPath();

  // The records in the file; none when there is no file, or one that is
  // truncated, damaged, of another version or of another program (it is
  // then written anew by the next Save).
  std::optional<std::vector<ShortcutTargetRecord>> Load() const;

  // Replaces the file as a whole, without waiting for the disk to hold it
  // (see ReplaceCacheFile); false when it cannot be written. Not for the
  // thread that shows menus.
  bool Save(const std::vector<ShortcutTargetRecord>& records) const;

private:
  std::wstring path_;
};

} // namespace trelvix
