#pragma once
#include "folders/DesktopEntry.h"

#include <windows.h>

#include <string>
#include <vector>

namespace trelvix {

// Everything the items of a folder's sub-menu are made from. When the
// sub-menu opens again and this is the same as when its items were made, the
// same items would be made again, so they are kept as they are.
struct FolderMenuContent {
  std::vector<DesktopEntry> Entries;
  // Per entry, the folder its item opens as a sub-menu; empty for none.
  std::vector<std::wstring> CascadeFolders;
  DWORD Error = ERROR_SUCCESS; // why the folder could not be read
  // What the listing's failure said, shown over the system's text for Error.
  std::wstring Reason;
  size_t NotShown = 0;         // entries past the most a menu shows
  int FirstTag = 0;            // the first entry's image index
  int RowsPerColumn = 1;
  // The caption limit the captions were shortened to.
  HFONT CaptionFont = nullptr;
  int MaxCaptionWidth = 0;

  bool operator==(const FolderMenuContent&) const = default;
};

} // namespace trelvix
