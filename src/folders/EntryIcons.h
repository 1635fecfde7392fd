#pragma once
#include "folders/DesktopEntry.h"
#include "icons/IconCacheFile.h"
#include "icons/IconFinder.h"
#include "icons/IconSource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace trelvix {

// The pictures of the icons of the entries that the folders' menus show, by
// key. An entry's key changes whenever its icon may have changed, so that a
// picture kept under a key is never stale:
// - a type whose icon is the same for every file (its registry description
//   does not name the file itself and has no icon handler) has one key, which
//   changes with its registry description;
// - a program, icon, folder with settings of its own (or named after a class,
//   ".{...}"), drive or share root, or a file of a type without such a
//   description, has a key of its own that changes with its name, folder,
//   size, last-write time or attributes (for a folder also those of its
//   desktop.ini, as its listing found them: DesktopEntry::FolderSettings);
// - every plain folder shares the one folder picture;
// - a shortcut has a key of its own that changes with the shortcut file; it
//   shows its target's icon (or the icon it names).
// The keys of a type's and of the folders' picture stay when the picture
// behind them changes (an application updated with a new icon), and a
// shortcut's target may change without the shortcut: a picture kept under
// such a key (by this process or, through the cache file, an earlier one) is
// looked up once more in each process, after what a plan is missing, and
// not again at the next rebuilds.
// A picture is kept while a menu shows its key, with a mark of the menus that
// do: the tray menu, and the sub-menus opened last (at most
// kRememberedSubmenus of them; opening a sub-menu counts as a use of the
// open menus it opens from, so that those are the last to be forgotten). A
// picture goes when no marked menu shows it any more; the types' pictures
// that stand in for their files stay. So moving between sibling folders and
// back finds their pictures kept, and memory stays flat however often the
// Desktop and its folders change.
// Nothing here touches a file: finding pictures is the IconWorker's part,
// and what the keys need of the file system came with the listing.
class EntryIcons {
public:
  // What a menu shows at once, and what is left to find.
  struct Plan {
    std::vector<std::wstring> Keys; // one per entry, in entry order
    std::vector<Picture> Pictures;  // one per entry: kept, else a placeholder
    std::vector<IconSource> ToFind; // each key once: missing pictures, shortcuts
  };

  // The menu a plan is for: no folder for the tray menu; for a sub-menu, the
  // folders of the open sub-menus from the outermost one to its own (each
  // followed by "\").
  using MenuPath = std::vector<std::wstring>;

  // How many sub-menus' pictures are kept besides the tray menu's.
  static constexpr int kRememberedSubmenus = 16;

  // The menu shows these entries from now on, in place of what it showed
  // before. Changing the size forgets every kept picture. targets: per
  // entry, what its shortcut's target is known to be (see
  // ShortcutTargets::KnownTargetAttributes), part of a shortcut's key, so
  // that its picture is looked up again once that changes (its folder gone).
  Plan PlanFor(const MenuPath& menu, const std::vector<DesktopEntry>& entries, int width,
               int height, const std::vector<DWORD>& targets = {});

  // Keeps a found picture while a menu shows its key (a type's always); true
  // when it differs from the one kept before under its key, or none was (a
  // late answer for an older rebuild fills the keys too). A picture of
  // another size than the last plan's is neither kept nor news (false).
  bool Keep(const std::wstring& key, Picture picture);

  // Whether a picture is kept under key.
  bool Holds(const std::wstring& key) const;
  // How many different pictures are kept.
  size_t KeptCount() const;

  // The kept pictures and when a menu last showed each (for the cache on
  // disk, which drops the longest unused first).
  KeptPictures Pictures() const;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Adds pictures kept by an earlier process, of the given size; those
  // already kept here win. They count as one sub-menu's, opened before any
  // other, unless a menu shows them.
  void Restore(KeptPictures pictures, int width, int height);

private:
  struct Kept {
    KeptPicture Found;       // none while only its key is known
    std::uint32_t Menus = 0; // a bit per menu in menus_ that shows the key
  };
  // A menu whose entries' pictures are kept: what it showed last.
  struct MenuUse {
    std::wstring Folder; // none for the tray menu and for the earlier process
    std::vector<std::wstring> Keys;
    std::uint64_t LastOpened = 0; // by openings_
  };

  // The place in menus_ of the sub-menu of folder: its own, a new one, or
  // that of the sub-menu opened longest ago, which is forgotten.
  size_t SubmenuSlot(const std::wstring& folder);
  // The menu at slot no longer shows these keys.
  void Unmark(size_t slot, const std::vector<std::wstring>& keys);
  void Reset(int width, int height);
  Picture Placeholder(const DesktopEntry& entry, IconSources& sources, Plan& plan,
                      std::unordered_set<std::wstring>& asked, std::vector<IconSource>& toCheck);
  // Whether a kept picture's key is one to look up once more in this process.
  bool NeedsCheck(const std::wstring& key) const;
  Picture PlainPicture(bool folder);

  int width_ = 0;
  int height_ = 0;
  std::unordered_map<std::wstring, Kept> pictures_;
  std::unordered_set<std::wstring> checked_; // keys looked up again in this process
  std::vector<MenuUse> menus_ = std::vector<MenuUse>(1); // the tray menu's first
  std::uint64_t openings_ = 0;
  Picture plainDocument_, plainFolder_;
};

} // namespace trelvix
