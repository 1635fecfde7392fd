#pragma once
#include "folders/DesktopEntry.h"

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

namespace trelvix {

// What a folder's sub-menu is made from that only the file system can tell:
// its entries in Explorer's order without what Explorer's settings hide, and
// per entry the folder it opens as a sub-menu. Made off the thread that shows
// menus (see ListingWorker).
struct FolderListing {
  std::wstring Folder; // the folder listed, followed by "\"
  std::vector<DesktopEntry> Entries;
  // Per entry, the folder its item opens as a sub-menu; empty for none.
  std::vector<std::wstring> CascadeFolders;
  DWORD Error = ERROR_SUCCESS; // why the folder could not be read
  size_t NotShown = 0;         // entries past the most a menu shows
  // What the listing threw (out of memory, say), with Error set; the Desktop
  // raises it where the thread that shows menus reports its errors.
  std::exception_ptr Failure;
};

} // namespace trelvix
