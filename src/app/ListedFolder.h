#pragma once
#include <string>

namespace trelvix {

// A folder the tray menu lists after the Desktop's entries.
struct ListedFolder {
  // The folder as it is used: environment references (%USERPROFILE%) expanded.
  std::wstring Path;
  // The text as stored, written back as it stands so that a reference keeps
  // following the user.
  std::wstring Stored;
  bool Expandable = false; // stored as REG_EXPAND_SZ

  // A folder picked by the user: stored as its path.
  static ListedFolder Picked(const std::wstring& path) { return {path, path, false}; }
  bool operator==(const ListedFolder&) const = default;
};

// Whether two paths name the same folder: case ignored, a trailing "\" too.
bool SameFolderPath(const std::wstring& a, const std::wstring& b);

} // namespace trelvix
