#include "folders/FolderMenu.h"

#include "folders/CaptionBound.h"
#include "folders/DesktopCaption.h"
#include "folders/FolderMenuItem.h"
#include "folders/HiddenFilesSetting.h"
#include "menus97/Menus97Types.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/system/ShellLink.h"
#include "ui/system/ShellPath.h"
#include "ui/system/SystemErrorText.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <span>

namespace trelvix {

namespace {

constexpr std::wstring_view kShortcutExtension = L".lnk";

bool IsShortcut(const DesktopEntry& entry) {
  const std::wstring& name = entry.Name;
  return !entry.IsFolder() && name.size() >= kShortcutExtension.size() &&
         CompareStringOrdinal(name.c_str() + name.size() - kShortcutExtension.size(),
                              static_cast<int>(kShortcutExtension.size()),
                              kShortcutExtension.data(),
                              static_cast<int>(kShortcutExtension.size()), TRUE) == CSTR_EQUAL;
}

// Whether a path lies on another computer: a share (\\server\share) or a
// drive letter mapped to one. remoteDrives keeps the system's answer per
// drive letter: each question is a round trip to the volume (about half a
// millisecond under Wine), and a folder's shortcuts mostly point at one or
// two drives.
bool IsNetworkPath(const std::wstring& path, RemoteDrives& remoteDrives) {
  if (path.starts_with(L"\\\\")) return true;
  if (path.size() < 3 || path[1] != L':') return false;
  const auto letter = static_cast<wchar_t>(std::towupper(path[0]));
  if (auto known = remoteDrives.find(letter); known != remoteDrives.end()) return known->second;
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  return remoteDrives[letter] = GetDriveTypeW(root) == DRIVE_REMOTE;
}

// Whether a shortcut's target is a folder. A local target is asked (a
// missing folder is no cascade: clicking it reports the failure). A target on
// a share that does not answer would hold the menu for as long as the network
// takes to give up, so a share's target is taken as the shortcut recorded it
// when it was saved, without touching it (a file when it recorded nothing).
bool IsFolderTarget(const std::wstring& target, DWORD recordedAttributes,
                    RemoteDrives& remoteDrives) {
  if (IsNetworkPath(target, remoteDrives))
    return recordedAttributes != INVALID_FILE_ATTRIBUTES &&
           (recordedAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(target).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// What the tray menu's entry for a listed folder stands for, made from its
// path alone: the folder reading it would cost a file-system call at every
// right click, and a folder on a share that does not answer would hold the
// menu. A drive's or share's root is its own folder, with no name.
DesktopEntry ListedFolderEntry(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  DesktopEntry entry;
  entry.Attributes = FILE_ATTRIBUTE_DIRECTORY;
  entry.Source = -1;
  const size_t separator = path.find_last_of(L"\\/");
  const bool driveRoot = path.size() == 2 && path[1] == L':';
  const bool shareRoot = path.starts_with(L"\\\\") && separator != std::wstring::npos &&
                         separator > 2 && path.find(L'\\', 2) == separator;
  if (driveRoot || shareRoot || separator == std::wstring::npos) {
    entry.Folder = path + L"\\";
  } else {
    entry.Folder = path.substr(0, separator + 1);
    entry.Name = path.substr(separator + 1);
  }
  return entry;
}

// How deep the sub-menu of item lies: 1 for that of a tray menu entry.
size_t SubmenuDepth(const TMenuItem& item) {
  size_t depth = 0;
  for (const TMenuItem* up = item.Parent(); up; up = up->Parent()) ++depth;
  return depth;
}

// The font and widest caption a menu of so many entries shows its captions in.
struct ResolvedCaptionLimit {
  HFONT Font = nullptr;
  int MaxWidth = 0;
};

ResolvedCaptionLimit ResolveCaptionLimit(const CaptionLimit& captions, size_t entries,
                                         int rowsPerColumn) {
  const int columns = (static_cast<int>(entries) + rowsPerColumn - 1) / rowsPerColumn;
  return {captions.Font ? captions.Font() : nullptr,
          captions.MaxWidth ? captions.MaxWidth(columns) : 0};
}

// Appends the entries' items as FolderMenu describes, each folder's item
// opening the folder given for its entry.
void AppendItems(TMenuItem& parent, std::span<const DesktopEntry> entries,
                 const std::vector<std::wstring>& folders, int firstTag, int rowsPerColumn,
                 const CaptionBound& fits, TComponent* owner, const BindEntryItem& bind) {
  for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
    const DesktopEntry& entry = entries[index];
    const std::wstring& folder = folders[index];
    TMenuItem* item = folder.empty() ? new TMenuItem(owner) : new TFolderMenuItem(owner, folder);
    item->SetHint(entry.Name);
    item->SetCaption(DesktopCaption(entry.Name, std::cref(fits)));
    item->SetTag(firstTag + index);
    if (index > 0 && index % rowsPerColumn == 0) item->SetBreak(mbBarBreak);
    parent.Add(item);
    bind(*item, entry);
  }
}

// Appends the items of a folder's menu made from content to parent, its
// entries opened through open: one disabled item with the system's reason or
// "(Empty)" when there is no entry to show.
void AppendContent(TMenuItem& parent, const FolderMenuContent& content,
                   const OpenEntryEvent& open) {
  // The items have no owner: they go with the item or menu they are in, when
  // it is refilled or freed.
  if (content.Error != ERROR_SUCCESS) {
    parent.Add(MakeNoticeItem(nullptr, SystemErrorText(content.Error)));
  } else if (content.Entries.empty()) {
    parent.Add(MakeNoticeItem(nullptr, kEmptyFolderCaption));
  } else {
    const CaptionBound fits(content.CaptionFont, content.MaxCaptionWidth);
    AppendItems(parent, content.Entries, content.CascadeFolders, content.FirstTag,
                content.RowsPerColumn, fits, nullptr,
                [&open](TMenuItem& child, const DesktopEntry& entry) {
                  child.OnClick = [open, path = entry.Path(), folder = entry.Folder](TObject*) {
                    if (open) open(path, folder);
                  };
                });
  }
}

// The folders of the open sub-menus from the outermost one to item's own.
EntryIcons::MenuPath MenuPathOf(const TFolderMenuItem& item) {
  EntryIcons::MenuPath path;
  for (const TMenuItem* up = &item; up; up = up->Parent())
    if (auto* folder = dynamic_cast<const TFolderMenuItem*>(up)) path.push_back(folder->Folder());
  std::reverse(path.begin(), path.end());
  return path;
}

} // namespace

void FolderMenu::StartOver() {
  topEntries_.clear();
  levels_.assign(1, EntryImages());
}

EntryImages FolderMenu::Images(const EntryIcons::MenuPath& menu,
                               const std::vector<DesktopEntry>& entries, const TImageList& images,
                               const FindPicturesCall& find, bool first) {
  EntryIcons::Plan plan = icons_.PlanFor(menu, entries, images.Width(), images.Height());
  if (find && !plan.ToFind.empty()) find(std::move(plan.ToFind), first);
  return {std::move(plan.Keys), std::move(plan.Pictures)};
}

void FolderMenu::AppendTop(TMenuItem& parent, const std::vector<std::wstring>& folders,
                           const std::vector<std::wstring>& listed, TImageList& images,
                           int rowsPerColumn, const CaptionLimit& captions, TComponent* owner,
                           const BindEntryItem& bind, const FindPicturesCall& find) {
  rowsPerColumn = std::max(rowsPerColumn, 1);
  topEntries_ = topListing_.List(folders, HiddenFilesSetting::OfCurrentUser());
  const std::vector<std::wstring> cascades = CascadeFolders(topEntries_);
  const size_t desktopEntries = topEntries_.size();
  for (const std::wstring& folder : listed) topEntries_.push_back(ListedFolderEntry(folder));
  // Every entry gets exactly one image, in entry order, so that tags stay
  // image indexes.
  levels_.clear();
  levels_.push_back(Images({}, topEntries_, images, find, false));
  images.SetPictures(levels_.front().Pictures);
  const ResolvedCaptionLimit limit =
      ResolveCaptionLimit(captions, topEntries_.size(), rowsPerColumn);
  const CaptionBound fits(limit.Font, limit.MaxWidth);
  AppendItems(parent, std::span(topEntries_).first(desktopEntries), cascades, 0, rowsPerColumn,
              fits, owner, bind);
  if (listed.empty()) return;
  if (desktopEntries > 0) {
    auto* separator = new TMenuItem(owner);
    separator->SetCaption(L"-");
    separator->SetTag(kNoImageTag);
    parent.Add(separator);
  }
  for (size_t index = desktopEntries; index < topEntries_.size(); ++index) {
    const DesktopEntry& entry = topEntries_[index];
    std::wstring folder = entry.Path();
    if (!folder.ends_with(L'\\')) folder += L'\\';
    auto* item = new TFolderMenuItem(owner, folder);
    item->SetHint(listed[index - desktopEntries]);
    item->SetCaption(DesktopCaption(FolderDisplayName(folder), std::cref(fits)));
    const int tag = static_cast<int>(index);
    item->SetTag(tag);
    if (tag > 0 && tag % rowsPerColumn == 0) item->SetBreak(mbBarBreak);
    parent.Add(item);
    bind(*item, entry);
  }
}

std::wstring FolderMenu::EntryPath(const TMenuItem& item) const {
  const TMenuItem* parent = item.Parent();
  if (item.Hint().empty() || !parent) return {};
  if (auto* folder = dynamic_cast<const TFolderMenuItem*>(parent))
    return folder->Folder() + item.Hint();
  const int index = item.Tag();
  if (parent->Parent() || index < 0 || index >= static_cast<int>(topEntries_.size())) return {};
  const DesktopEntry& entry = topEntries_[index];
  return entry.Folder.empty() ? std::wstring() : entry.Path();
}

bool FolderMenu::Replace(const std::wstring& key,
                         const std::shared_ptr<const IconPicture>& picture) {
  bool changed = false;
  for (EntryImages& level : levels_)
    for (size_t index = 0; index < level.Keys.size() && index < level.Pictures.size(); ++index)
      if (level.Keys[index] == key && level.Pictures[index] != picture) {
        level.Pictures[index] = picture;
        changed = true;
      }
  return changed;
}

EntryPictures FolderMenu::AllPictures() const {
  EntryPictures all;
  for (const EntryImages& level : levels_)
    all.insert(all.end(), level.Pictures.begin(), level.Pictures.end());
  return all;
}

const std::vector<std::wstring>& FolderMenu::TrayKeys() const {
  static const std::vector<std::wstring> none;
  return levels_.empty() ? none : levels_.front().Keys;
}

std::wstring FolderMenu::CascadeFolder(const DesktopEntry& entry, ShortcutReader& reader,
                                       RemoteDrives& remoteDrives) {
  if (entry.IsFolder()) return entry.Path() + L"\\";
  if (!IsShortcut(entry)) return {};
  const std::wstring path = entry.Path();
  auto known = shortcuts_.find(path);
  if (known == shortcuts_.end() || known->second.LastWrite != entry.LastWrite ||
      known->second.Size != entry.Size) {
    const std::optional<ShortcutInfo> info = reader.Read(path);
    known = shortcuts_
                .insert_or_assign(path, ShortcutTarget{entry.LastWrite, entry.Size,
                                                       info ? info->Target : std::wstring(),
                                                       info ? info->TargetAttributes : 0})
                .first;
  }
  const std::wstring& target = known->second.Target;
  if (target.empty() || !IsFolderTarget(target, known->second.Attributes, remoteDrives)) return {};
  return target.ends_with(L'\\') ? target : target + L"\\";
}

std::vector<std::wstring> FolderMenu::CascadeFolders(const std::vector<DesktopEntry>& entries) {
  ShortcutReader reader;     // one shell object for all the shortcuts among them
  RemoteDrives remoteDrives; // for this menu: drives are mapped and unmapped between openings
  std::vector<std::wstring> folders;
  folders.reserve(entries.size());
  for (const DesktopEntry& entry : entries)
    folders.push_back(CascadeFolder(entry, reader, remoteDrives));
  return folders;
}

FolderMenuContent FolderMenu::ReadFolder(const std::wstring& folder, int rowsPerColumn,
                                         const CaptionLimit& captions) {
  FolderMenuContent content;
  DesktopListing listing;
  content.Entries = listing.List({folder}, HiddenFilesSetting::OfCurrentUser());
  content.Error = listing.Error();
  content.RowsPerColumn = std::max(rowsPerColumn, 1);
  if (content.Error == ERROR_SUCCESS && !content.Entries.empty()) {
    // Asked at every opening: a shortcut's target folder may have gone, or
    // the menu may open on another monitor.
    content.CascadeFolders = CascadeFolders(content.Entries);
    const ResolvedCaptionLimit limit =
        ResolveCaptionLimit(captions, content.Entries.size(), content.RowsPerColumn);
    content.CaptionFont = limit.Font;
    content.MaxCaptionWidth = limit.MaxWidth;
  }
  return content;
}

void FolderMenu::AppendFolder(TMenuItem& parent, const std::wstring& folder, TImageList& images,
                              int rowsPerColumn, const CaptionLimit& captions,
                              const OpenEntryEvent& open, const FindPicturesCall& find) {
  FolderMenuContent content = ReadFolder(folder, rowsPerColumn, captions);
  topEntries_ = content.Entries;
  // A menu made anew: what an earlier menu still waits for is not needed.
  levels_.assign(1, content.Error == ERROR_SUCCESS
                        ? Images({folder}, content.Entries, images, find, false)
                        : EntryImages());
  images.SetPictures(levels_.front().Pictures);
  AppendContent(parent, content, open);
}

void FolderMenu::Fill(TFolderMenuItem& item, TImageList& images, int rowsPerColumn,
                      const CaptionLimit& captions, const OpenEntryEvent& open,
                      const FindPicturesCall& find) {
  FolderMenuContent content = ReadFolder(item.Folder(), rowsPerColumn, captions);

  // The open menus above this one keep their images; siblings and what was
  // below are closed.
  const size_t depth = SubmenuDepth(item);
  if (levels_.empty()) levels_.emplace_back();
  levels_.resize(std::min(levels_.size(), depth));
  for (const EntryImages& level : levels_)
    content.FirstTag += static_cast<int>(level.Pictures.size());
  // Pictures may have been found since the last opening, kept items or not.
  levels_.push_back(content.Error == ERROR_SUCCESS
                        ? Images(MenuPathOf(item), content.Entries, images, find, true)
                        : EntryImages());
  images.SetPictures(AllPictures());

  if (item.Shown() == content) return;
  const TMenuItemUpdate bulk(item);
  item.SetShown(std::nullopt); // until the new items are all there
  item.Clear();
  AppendContent(item, content, open);
  item.SetShown(std::move(content));
}

} // namespace trelvix
