#pragma once
#include "folders/DesktopEntry.h"
#include "folders/EntryIcons.h"
#include "folders/FolderListing.h"
#include "folders/FolderMenuContent.h"
#include "folders/ListingWorker.h"
#include "folders/ShortcutTargets.h"
#include "icons/IconSource.h"
#include "ui/core/Events.h"
#include "ui/graphics/IconPicture.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trelvix {

class TComponent;
class TImageList;
class TMenuItem;
class TFolderMenuItem;

// Opens an entry of a sub-menu: its full path and its own folder.
using OpenEntryEvent = std::function<void(const std::wstring& path, const std::wstring& folder)>;
// Gives an entry's new item what it does when chosen.
using BindEntryItem = std::function<void(TMenuItem& item, const DesktopEntry& entry)>;
// One picture per entry, in entry order.
using EntryPictures = std::vector<std::shared_ptr<const IconPicture>>;
// How wide the captions of a menu may be.
struct CaptionLimit {
  // The font the menu shows its captions in; null (or none) for the screen's default.
  std::function<HFONT()> Font;
  // The widest a caption may be in a menu of so many columns, in pixels; 0
  // or less (or none) for no limit.
  std::function<int(int columns)> MaxWidth;
};
// What the entries of one menu show: per entry, in entry order, the key of its
// icon and the picture shown for it (the found one, or a placeholder).
struct EntryImages {
  std::vector<std::wstring> Keys;
  EntryPictures Pictures;
};
// Hands the sources of what a menu cannot show yet to whatever finds
// pictures: first, before what still waits (a sub-menu's), or in place of
// what still waits (the tray menu's, made anew).
using FindPicturesCall = std::function<void(std::vector<IconSource> sources, bool first)>;

// The menus of folders, made the same way for the tray menu's Desktop
// section and for every sub-menu at any depth: the folder's entries as
// Explorer lists them (see DesktopListing: its order, without what its
// settings hide), one item per entry, its hint the entry's name, its caption
// the name as the menu shows it (shortened to the caption limit), its tag its
// image's index, a new column every rowsPerColumn entries. A folder, and a
// shortcut to a folder, becomes an item whose sub-menu lists that folder when
// it opens. The entries' images come from one store of pictures (see
// EntryIcons): kept ones at once, placeholders for the others, which are
// handed to be found.
//
// The sub-menus' images follow the tray menu's in the same image list, so that
// every tag stays an image index: the tray entries' first, then those of the
// open sub-menu at each depth. Only one sub-menu per depth is open at a time
// (opening one closes its siblings), so a sub-menu that opens takes the
// places after its parent's images and the list never holds more than the
// open menus show.
class FolderMenu {
public:
  // How long the opening of a sub-menu waits for its folder's listing before
  // it shows "Waiting for NAME..." instead: a folder that answers at all
  // answers well within it, and a hover that shows nothing for longer feels
  // broken.
  static constexpr std::chrono::milliseconds kListingWait{150};
  // The most entries a sub-menu shows; the rest are counted in one last
  // item, "N more...", that opens the folder. A 4K screen holds about 100
  // rows of menu items in ten readable columns, so nobody picks from more,
  // and a folder of 20,000 entries still opens at once.
  static constexpr size_t kMostEntriesShown = 1000;

  // Called on the listing worker's thread before a folder is listed (tests
  // hold it there to stand for a file system that does not answer).
  std::function<void(const std::wstring& folder)> BeforeListing;
  // How long an opening waits for its listing: kListingWait, or longer for
  // tests that check what a listing shows on a busy machine.
  std::chrono::milliseconds ListingWait = kListingWait;

  // Starts over for a new tray menu: it lists nothing until AppendTop.
  void StartOver();

  // Appends one item per entry of these folders (each followed by "\", the
  // shared Desktop merged with the user's) to parent, owned by owner, tagged
  // from 0; their images go into images. The sub-items of the folders' items
  // have no owner: they go with their parent item.
  // Then, after a separator when entries came before, one folder item per
  // listed folder (its full path, with or without "\"), in their order: named
  // by its last component (its drive for a root), its hint the path, tagged
  // and broken into columns on from the entries, its picture a folder's, its
  // sub-menu listing it when it opens. Nothing of the listed folders is read
  // here, so a missing one still shows its item (and its sub-menu the reason).
  // The folders are listed by listings, under a key of their own (see
  // TopListingKey); when their listing is not there within ListingWait, one
  // disabled "Waiting for Desktop..." item stands for their entries, and the
  // listing that comes later is shown by the next AppendTop (see Arrived).
  // What their listing threw (see FolderListing::Failure) is raised once all
  // the items are there.
  void AppendTop(TMenuItem& parent, const std::vector<std::wstring>& folders,
                 const std::vector<std::wstring>& listed, TImageList& images, int rowsPerColumn,
                 const CaptionLimit& captions, TComponent* owner, const BindEntryItem& bind,
                 const FindPicturesCall& find, ListingWorker& listings);
  // The key the listing of these Desktop folders goes by in the listing
  // worker: no folder's path, which holds no "|".
  static std::wstring TopListingKey(const std::vector<std::wstring>& folders);

  // Starts over for the menu of one folder (folder followed by "\"), its
  // entries at the top level of parent, made as a sub-menu's (not owned,
  // "(Empty)" or the system's reason when there are none), tagged from 0 and
  // opened through open; their images go into images. The entries' pictures
  // are kept as that sub-menu's, so the tray menu's stay.
  // The folder is listed by listings, under a key of its own (not its
  // sub-menus'); when its listing is not there within ListingWait, one
  // disabled "Waiting for NAME..." item stands for its entries, and the
  // listing that comes later is shown by the next AppendFolder of the folder.
  void AppendFolder(TMenuItem& parent, const std::wstring& folder, TImageList& images,
                    int rowsPerColumn, const CaptionLimit& captions, const OpenEntryEvent& open,
                    const FindPicturesCall& find, ListingWorker& listings);
  // The key the listing of folder's own menu goes by in the listing worker.
  static std::wstring FolderMenuKey(const std::wstring& folder);

  // The sub-menu of item is about to open: it shows the folder as it is now,
  // and its images take their places in images. An empty folder gives one
  // disabled "(Empty)" item, a folder that cannot be read one disabled item
  // with the system's reason. When nothing its items are made from has
  // changed since they were made (see FolderMenuContent), the very same items
  // stay: making a thousand again costs more than reading the folder.
  // The folder is listed by listings; when its listing is not there within
  // kListingWait, the sub-menu shows one disabled "Waiting for NAME..." item
  // until Arrived hands it over.
  void Fill(TFolderMenuItem& item, TImageList& images, int rowsPerColumn,
            const CaptionLimit& captions, const OpenEntryEvent& open, const FindPicturesCall& find,
            ListingWorker& listings);
  // A listing came after its sub-menu's opening stopped waiting: when that
  // sub-menu still waits for it, it is kept for the sub-menu's next opening
  // and the sub-menu's handle is returned (open it anew to show it); null
  // when no sub-menu waits for it. The Desktop's listing is kept for the next
  // AppendTop of the same folders, and a folder menu's for the next
  // AppendFolder of that folder, the open menu left as it is.
  HMENU Arrived(FolderListing listing);
  // The menu closed: no sub-menu waits any more.
  void MenuClosed();

  // A picture was found for key: every open menu's entry with that key shows
  // it from now on. True when one of them showed something else.
  bool Replace(const std::wstring& key, const std::shared_ptr<const IconPicture>& picture);
  // The pictures of the tray entries, then of the open sub-menu at each
  // depth: what the image list holds.
  EntryPictures AllPictures() const;
  // The keys of the tray entries.
  const std::vector<std::wstring>& TrayKeys() const;

  // The entries of the last AppendTop, by entry index (the tag of its item),
  // the listed folders' after the Desktop's.
  const std::vector<DesktopEntry>& TopEntries() const { return topEntries_; }
  // The full path of the entry an item stands for, at any depth; empty for
  // an item that is no entry's.
  std::wstring EntryPath(const TMenuItem& item) const;

  // What the shortcuts of every menu point to.
  ShortcutTargets& Targets() { return *targets_; }

  // The pictures of every menu's entries.
  EntryIcons& Icons() { return icons_; }
  const EntryIcons& Icons() const { return icons_; }

private:
  // The images of a menu's entries, the pictures left to find handed on:
  // first, before what still waits, or in place of it.
  EntryImages Images(const EntryIcons::MenuPath& menu, const std::vector<DesktopEntry>& entries,
                     const TImageList& images, const FindPicturesCall& find, bool first);

  // The listing a sub-menu of folder is made from, as the folder is now:
  // the file system's part, made on the listing worker's thread. Its
  // shortcuts' targets are asked anew (see ShortcutTargets), for at most
  // ShortcutTargets::kReadWait.
  static FolderListing ListFolder(const std::wstring& folder, const HiddenFilesSetting& setting,
                                  ShortcutTargets& targets);
  // What the items of folder's menu are made from: listing, with the caption
  // limit of its number of entries.
  static FolderMenuContent ContentOf(FolderListing listing, int rowsPerColumn,
                                     const CaptionLimit& captions);
  // What the sub-menu of item shows until its listing comes.
  void ShowWaiting(TFolderMenuItem& item);
  // The listing of a menu's top level under key, listed by list unless a
  // listing of it runs: one listed now within ListingWait, else one that
  // came since the last menu of that key; none when neither is there.
  std::optional<FolderListing> TopListing(const std::wstring& key, ListingWorker& listings,
                                          ListingWorker::ListCall list);

  // The sub-menu whose opening stopped waiting for its listing.
  struct Waiting {
    HMENU Submenu = nullptr;
    std::wstring Folder;
    unsigned Opening = 0;
  };
  // Kept from one tray menu to the next, so that an unchanged Desktop is not
  // sorted again. Used on the listing worker's threads, one at a time (a
  // listing stuck in the file system holds it; the next waits behind it, on
  // its own thread), and shared with them, as they may outlive this object.
  struct SharedListing {
    std::mutex Lock;
    DesktopListing Listing;
  };
  std::shared_ptr<SharedListing> topListing_ = std::make_shared<SharedListing>();
  // The listings of top levels (the Desktop's, a folder's menu) that came
  // after their menu stopped waiting, by key, for the next menu of each.
  std::map<std::wstring, FolderListing> topArrived_;
  std::vector<DesktopEntry> topEntries_;
  EntryIcons icons_;
  // The pictures of the tray entries, then of the open sub-menu at each depth.
  std::vector<EntryImages> levels_;
  // What the shortcuts read so far point to; read again when they change.
  // Shared with the listing worker's threads, which may outlive this object.
  std::shared_ptr<ShortcutTargets> targets_ = std::make_shared<ShortcutTargets>();
  unsigned openings_ = 0; // of sub-menus that waited for a listing
  std::optional<Waiting> waiting_;
  // A listing that came for the waiting sub-menu, for its next opening.
  std::optional<FolderListing> arrived_;
};

} // namespace trelvix
