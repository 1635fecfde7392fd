#include "folders/DesktopEntry.h"

#include "icons/IconSource.h"
#include "ui/core/Handles.h"
#include "ui/system/ShellPath.h"

#include <shlwapi.h>

#include <algorithm>
#include <string_view>

namespace trelvix {

namespace {

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

ULONGLONG Combined(DWORD high, DWORD low) { return static_cast<ULONGLONG>(high) << 32 | low; }

} // namespace

bool DesktopOrder(const DesktopEntry& a, const DesktopEntry& b) {
  if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
  if (const int byName = StrCmpLogicalW(a.Name.c_str(), b.Name.c_str()); byName != 0)
    return byName < 0;
  if (const int exact = a.Name.compare(b.Name); exact != 0) return exact < 0;
  return a.Source < b.Source;
}

std::vector<DesktopEntry> DesktopListing::List(const std::vector<std::wstring>& folders,
                                               const HiddenFilesSetting& setting, size_t most) {
  std::vector<DesktopEntry> entries;
  error_ = ERROR_SUCCESS;
  for (size_t source = 0; source < folders.size(); ++source) {
    const std::wstring& folder = folders[source];
    WIN32_FIND_DATAW found{};
    // A deep folder (a project tree) is listed past MAX_PATH too.
    HANDLE first = FindFirstFileW(ExtendedLengthPath(folder + L"*.*").c_str(), &found);
    // A folder without a single entry is no error.
    if (const DWORD error = first == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
        error != ERROR_FILE_NOT_FOUND && error_ == ERROR_SUCCESS)
      error_ = error;
    UniqueFind listing(first == INVALID_HANDLE_VALUE ? nullptr : first);
    for (bool more = listing != nullptr; more; more = FindNextFileW(listing.get(), &found)) {
      if (IsDotEntry(found.cFileName) || !setting.Shows(found.dwFileAttributes)) continue;
      entries.push_back(
          {folder, found.cFileName, found.dwFileAttributes,
           Combined(found.nFileSizeHigh, found.nFileSizeLow),
           Combined(found.ftLastWriteTime.dwHighDateTime, found.ftLastWriteTime.dwLowDateTime),
           static_cast<int>(source)});
    }
  }
  // The file system lists in an order of its own (some in none at all);
  // sorting by Explorer's rules is the costly part, done only for a new listing.
  const bool listedBefore =
      entries.size() == listed_.size() &&
      std::equal(entries.begin(), entries.end(), listed_.begin(),
                 [](const DesktopEntry& entry, const Listed& listed) {
                   return entry.Source == listed.Source && entry.Name == listed.Name;
                 });
  const size_t shown = std::min(entries.size(), most);
  if (!listedBefore || sorted_ < shown) {
    listed_.clear();
    for (const DesktopEntry& entry : entries) listed_.push_back({entry.Source, entry.Name});
    order_.resize(entries.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    const auto inOrder = [&](size_t a, size_t b) { return DesktopOrder(entries[a], entries[b]); };
    if (shown == entries.size())
      std::sort(order_.begin(), order_.end(), inOrder);
    else
      std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(shown),
                        order_.end(), inOrder);
    sorted_ = shown;
  }
  notShown_ = entries.size() - shown;
  std::vector<DesktopEntry> sorted;
  sorted.reserve(shown);
  for (size_t i = 0; i < shown; ++i) {
    DesktopEntry& entry = sorted.emplace_back(std::move(entries[order_[i]]));
    // Found here, on the listing's thread, so that no menu reads a file for
    // a picture's key.
    if (entry.IsFolder() && IsCustomisedFolder(entry.Attributes))
      entry.FolderSettings = FolderSettingsState(entry.Path());
  }
  return sorted;
}

} // namespace trelvix
