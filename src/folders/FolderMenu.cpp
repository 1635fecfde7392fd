#include "folders/FolderMenu.h"

#include "folders/CaptionBound.h"
#include "folders/DesktopCaption.h"
#include "folders/FolderMenuItem.h"
#include "folders/HiddenFilesSetting.h"
#include "menus97/Menus97Types.h"
#include "ui/core/Exception.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/system/SystemErrorText.h"

#include <algorithm>
#include <functional>
#include <new>
#include <span>

namespace trelvix {

namespace {

// What the tray menu's entry for a listed folder stands for, made from its
// path alone: the folder reading it would cost a file-system call at every
// right click, and a folder on a share that does not answer would hold the
// menu. A drive's or share's root is its own folder, with no name.
DesktopEntry ListedFolderEntry(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  DesktopEntry entry;
  entry.Attributes = FILE_ATTRIBUTE_DIRECTORY;
  entry.Source = DesktopEntry::kKnownByPath;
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

// What the menu says for a listing that threw: what the error says, or
// nothing where the system's text for its code says it better (out of
// memory, or something that is no error of ours).
std::wstring FailureReason(const std::exception_ptr& failure) {
  if (!failure) return {};
  try {
    std::rethrow_exception(failure);
  } catch (const std::bad_alloc&) {
  } catch (const std::exception& error) {
    return ExceptionMessage(error);
  } catch (...) {}
  return {};
}

// The caption of the last item of a folder with more entries than a menu
// shows: how many it leaves out.
std::wstring MoreCaption(size_t notShown) { return std::to_wstring(notShown) + L" more..."; }

// The caption of the one item that stands for the entries of a folder, or
// of the Desktop, whose listing is not there yet.
std::wstring WaitingCaption(const std::wstring& name) { return L"Waiting for " + name + L"..."; }

// What the waiting item of the tray menu names.
constexpr wchar_t kDesktopName[] = L"Desktop";
// Start the keys of the listings of a menu's top level, which no path can
// match (none holds "|"): the Desktop folders', and one folder's for its menu.
constexpr wchar_t kTopListingKeyStart[] = L"|Desktop|";
constexpr wchar_t kFolderMenuKeyStart[] = L"|Menu|";
bool IsTopListingKey(const std::wstring& key) { return key.starts_with(L'|'); }

// Appends the items of a folder's menu made from content to parent, its
// entries opened through open: one disabled item with the system's reason or
// "(Empty)" when there is no entry to show, and after the entries one item
// opening the folder when it has more than are shown.
void AppendContent(TMenuItem& parent, const std::wstring& folder, const FolderMenuContent& content,
                   const OpenEntryEvent& open) {
  // The items have no owner: they go with the item or menu they are in, when
  // it is refilled or freed.
  if (content.Error != ERROR_SUCCESS) {
    parent.Add(MakeNoticeItem(nullptr, content.Reason.empty() ? SystemErrorText(content.Error)
                                                              : content.Reason));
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
    if (content.NotShown > 0) {
      auto* more = new TMenuItem(nullptr);
      more->SetCaption(MoreCaption(content.NotShown));
      more->SetTag(kNoImageTag);
      if (content.Entries.size() % content.RowsPerColumn == 0) more->SetBreak(mbBarBreak);
      // Opened as the folder's own item opens it: in Explorer.
      const std::wstring path = folder.substr(0, folder.size() - 1);
      const size_t cut = path.find_last_of(L'\\');
      more->OnClick = [open, path, parentFolder = path.substr(0, cut + 1)](TObject*) {
        if (open) open(path, parentFolder);
      };
      parent.Add(more);
    }
  }
}

// Waits at most limit for the listing of folder. Messages that other threads
// and programs send to this thread's windows meanwhile are answered, so that
// none of them waits for the file system either.
std::optional<FolderListing> WaitAnswering(ListingWorker& listings, const std::wstring& folder,
                                           std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limit;
  const HANDLE arrived = listings.ArrivalEvent();
  for (;;) {
    if (std::optional<FolderListing> listing =
            listings.WaitFor(folder, std::chrono::milliseconds(0)))
      return listing;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    if (!arrived) return listings.WaitFor(folder, std::chrono::milliseconds(left));
    const DWORD woke =
        MsgWaitForMultipleObjectsEx(1, &arrived, static_cast<DWORD>(left), QS_SENDMESSAGE, 0);
    if (woke == WAIT_OBJECT_0 + 1) {
      MSG message;
      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } else if (woke == WAIT_FAILED) {
      return listings.WaitFor(folder, std::chrono::milliseconds(left));
    }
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
  MenuClosed();
  topEntries_.clear();
  levels_.assign(1, EntryImages());
}

EntryImages FolderMenu::Images(const EntryIcons::MenuPath& menu,
                               const std::vector<DesktopEntry>& entries, const TImageList& images,
                               const FindPicturesCall& find, bool first) {
  EntryIcons::Plan plan = icons_.PlanFor(menu, entries, images.Width(), images.Height(),
                                         targets_->KnownTargetAttributes(entries));
  if (find && !plan.ToFind.empty()) find(std::move(plan.ToFind), first);
  return {std::move(plan.Keys), std::move(plan.Pictures)};
}

void FolderMenu::AppendTop(TMenuItem& parent, const std::vector<std::wstring>& folders,
                           const std::vector<std::wstring>& listed, TImageList& images,
                           int rowsPerColumn, const CaptionLimit& captions, TComponent* owner,
                           const BindEntryItem& bind, const FindPicturesCall& find,
                           ListingWorker& listings) {
  rowsPerColumn = std::max(rowsPerColumn, 1);
  ListingWorker::ListCall list = [folders, setting = HiddenFilesSetting::OfCurrentUser(),
                                  shared = topListing_, before = BeforeListing] {
    if (before)
      for (const std::wstring& folder : folders) before(folder);
    FolderListing listing;
    const std::lock_guard lock(shared->Lock);
    listing.Entries = shared->Listing.List(folders, setting);
    listing.Error = shared->Listing.Error();
    return listing;
  };
  std::optional<FolderListing> listing =
      folders.empty() ? FolderListing()
                      : TopListing(TopListingKey(folders), listings, std::move(list));
  const bool waiting = !listing;
  // Raised once the menu holds all it can show (see the end).
  const std::exception_ptr failure = listing ? listing->Failure : nullptr;
  topEntries_ = listing ? std::move(listing->Entries) : std::vector<DesktopEntry>();
  // A right click waits on no target: what is known of them stands.
  const std::vector<std::wstring> cascades =
      targets_->CascadeFolders(topEntries_, ShortcutTargets::Asking::Later);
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
  if (waiting) parent.Add(MakeNoticeItem(owner, WaitingCaption(kDesktopName)));
  if (!listed.empty() && (desktopEntries > 0 || waiting)) {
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
  if (failure) std::rethrow_exception(failure);
}

std::wstring FolderMenu::TopListingKey(const std::vector<std::wstring>& folders) {
  std::wstring key = kTopListingKeyStart;
  for (const std::wstring& folder : folders) key += folder + L"|";
  return key;
}

std::wstring FolderMenu::FolderMenuKey(const std::wstring& folder) {
  return kFolderMenuKeyStart + folder;
}

std::optional<FolderListing> FolderMenu::TopListing(const std::wstring& key,
                                                    ListingWorker& listings,
                                                    ListingWorker::ListCall list) {
  // A listing that came since the last menu of the same key, handed over
  // (Arrived) or still with the worker: shown when none made now comes in
  // time.
  std::optional<FolderListing> earlier;
  if (auto arrived = topArrived_.extract(key)) earlier = std::move(arrived.mapped());
  if (std::optional<FolderListing> left = listings.WaitFor(key, std::chrono::milliseconds(0)))
    earlier = std::move(left);
  // While an earlier listing is stuck, this asks nothing more.
  listings.Ask(key, std::move(list));
  if (std::optional<FolderListing> now = WaitAnswering(listings, key, ListingWait)) return now;
  return earlier;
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

FolderListing FolderMenu::ListFolder(const std::wstring& folder, const HiddenFilesSetting& setting,
                                     ShortcutTargets& targets) {
  FolderListing listing;
  listing.Folder = folder;
  DesktopListing lister;
  listing.Entries = lister.List({folder}, setting, kMostEntriesShown);
  listing.Error = lister.Error();
  listing.NotShown = lister.NotShown();
  // Asked at every listing: a shortcut's target folder may have gone.
  if (listing.Error == ERROR_SUCCESS)
    listing.CascadeFolders = targets.CascadeFolders(listing.Entries, ShortcutTargets::Asking::Now);
  return listing;
}

FolderMenuContent FolderMenu::ContentOf(FolderListing listing, int rowsPerColumn,
                                        const CaptionLimit& captions) {
  FolderMenuContent content;
  content.Error = listing.Error;
  content.Reason = FailureReason(listing.Failure);
  content.RowsPerColumn = std::max(rowsPerColumn, 1);
  if (content.Error == ERROR_SUCCESS && !listing.Entries.empty()) {
    content.Entries = std::move(listing.Entries);
    content.CascadeFolders = std::move(listing.CascadeFolders);
    content.NotShown = listing.NotShown;
    // Asked at every opening: the menu may open on another monitor.
    const ResolvedCaptionLimit limit =
        ResolveCaptionLimit(captions, content.Entries.size(), content.RowsPerColumn);
    content.CaptionFont = limit.Font;
    content.MaxCaptionWidth = limit.MaxWidth;
  }
  return content;
}

void FolderMenu::AppendFolder(TMenuItem& parent, const std::wstring& folder, TImageList& images,
                              int rowsPerColumn, const CaptionLimit& captions,
                              const OpenEntryEvent& open, const FindPicturesCall& find,
                              ListingWorker& listings) {
  std::optional<FolderListing> listing =
      TopListing(FolderMenuKey(folder), listings,
                 [folder, setting = HiddenFilesSetting::OfCurrentUser(), targets = targets_,
                  before = BeforeListing] {
                   if (before) before(folder);
                   return ListFolder(folder, setting, *targets);
                 });
  if (!listing) {
    topEntries_.clear();
    levels_.assign(1, EntryImages());
    images.SetPictures({});
    parent.Add(MakeNoticeItem(nullptr, WaitingCaption(FolderDisplayName(folder))));
    return;
  }
  FolderMenuContent content = ContentOf(std::move(*listing), rowsPerColumn, captions);
  topEntries_ = content.Entries;
  // A menu made anew: what an earlier menu still waits for is not needed.
  levels_.assign(1, content.Error == ERROR_SUCCESS
                        ? Images({folder}, content.Entries, images, find, false)
                        : EntryImages());
  images.SetPictures(levels_.front().Pictures);
  AppendContent(parent, folder, content, open);
}

void FolderMenu::Fill(TFolderMenuItem& item, TImageList& images, int rowsPerColumn,
                      const CaptionLimit& captions, const OpenEntryEvent& open,
                      const FindPicturesCall& find, ListingWorker& listings) {
  const std::wstring& folder = item.Folder();
  // The open menus above this one keep their images; siblings and what was
  // below are closed.
  const size_t depth = SubmenuDepth(item);
  if (levels_.empty()) levels_.emplace_back();
  levels_.resize(std::min(levels_.size(), depth));

  std::optional<FolderListing> listing;
  if (arrived_ && waiting_ && waiting_->Submenu == item.Handle() &&
      waiting_->Opening == item.WaitingFor() && arrived_->Folder == folder)
    listing = std::move(arrived_);
  arrived_.reset();
  waiting_.reset();
  item.SetWaitingFor(0);
  if (!listing) {
    listings.Ask(folder, [folder, setting = HiddenFilesSetting::OfCurrentUser(),
                          targets = targets_, before = BeforeListing] {
      if (before) before(folder);
      return ListFolder(folder, setting, *targets);
    });
    listing = WaitAnswering(listings, folder, ListingWait);
  }
  if (!listing) {
    levels_.emplace_back();
    images.SetPictures(AllPictures());
    ShowWaiting(item);
    return;
  }
  FolderMenuContent content = ContentOf(std::move(*listing), rowsPerColumn, captions);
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
  AppendContent(item, folder, content, open);
  item.SetShown(std::move(content));
}

void FolderMenu::ShowWaiting(TFolderMenuItem& item) {
  {
    const TMenuItemUpdate bulk(item);
    item.SetShown(std::nullopt);
    item.Clear();
    item.Add(MakeNoticeItem(nullptr, WaitingCaption(FolderDisplayName(item.Folder()))));
  }
  item.SetWaitingFor(++openings_);
  waiting_ = Waiting{item.Handle(), item.Folder(), item.WaitingFor()};
}

HMENU FolderMenu::Arrived(FolderListing listing) {
  if (IsTopListingKey(listing.Folder)) {
    std::wstring key = listing.Folder;
    topArrived_.insert_or_assign(std::move(key), std::move(listing));
    return nullptr;
  }
  if (!waiting_ || waiting_->Folder != listing.Folder) return nullptr;
  arrived_ = std::move(listing);
  return waiting_->Submenu;
}

void FolderMenu::MenuClosed() {
  waiting_.reset();
  arrived_.reset();
}

} // namespace trelvix
