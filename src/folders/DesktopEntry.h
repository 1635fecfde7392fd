#pragma once
#include "folders/HiddenFilesSetting.h"

#include <string>
#include <vector>

namespace trelvix {

// One file or folder of a Desktop folder, as the directory listing gave it.
struct DesktopEntry {
  std::wstring Folder; // the folder it lies in, followed by "\"
  std::wstring Name;   // the name as listed, extension included
  DWORD Attributes = 0;
  ULONGLONG Size = 0;
  ULONGLONG LastWrite = 0; // the last-write time in 100 ns units
  int Source = 0;          // the index of its folder in the list that was listed
  // For a customised folder (see IsCustomisedFolder): the state of its
  // desktop.ini, found by the listing, part of its picture's key.
  std::wstring FolderSettings;
  // A Source of a folder made from its path alone, not from a listing (its
  // attributes, size and time unknown).
  static constexpr int kKnownByPath = -1;

  std::wstring Path() const { return Folder + Name; }
  bool IsFolder() const { return (Attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
  bool operator==(const DesktopEntry&) const = default;
};

// Whether a comes before b on the menu: folders before files (shortcuts to
// folders are files), then by name as Explorer sorts names
// (numbers by their value, case ignored), names that only differ in case in
// a fixed order, and for the same name the earlier folder first.
bool DesktopOrder(const DesktopEntry& a, const DesktopEntry& b);

// Lists Desktop folders in the order of DesktopOrder. When the folders list
// the same names as the last time, in the same order, the order found then
// is used again instead of sorting anew.
class DesktopListing {
public:
  // The entries of the given folders (each followed by "\"; a missing one
  // gives none), without "." and ".." and without what Explorer hides by
  // setting; of more than most, the first most (the rest are only counted:
  // sorting them all is what a huge folder's time goes on).
  std::vector<DesktopEntry> List(const std::vector<std::wstring>& folders,
                                 const HiddenFilesSetting& setting,
                                 size_t most = static_cast<size_t>(-1));
  // Why the last List could not read a folder (the first one that failed),
  // as a system error code; ERROR_SUCCESS when it read them all.
  DWORD Error() const { return error_; }
  // How many entries the last List left out, past its most.
  size_t NotShown() const { return notShown_; }

private:
  struct Listed {
    int Source;
    std::wstring Name;
  };
  std::vector<Listed> listed_; // the last listing, in the file system's order
  std::vector<size_t> order_;  // its entries' places in Desktop order
  size_t sorted_ = 0;          // how many of order_ are in their places
  size_t notShown_ = 0;
  DWORD error_ = ERROR_SUCCESS;
};

} // namespace trelvix
