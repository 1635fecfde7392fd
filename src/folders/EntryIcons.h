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

// The pictures of the Desktop entries' icons, by key. An entry's key
// changes whenever its icon may have changed, so that a picture kept under a
// key is never stale:
// - a type whose icon is the same for every file (its registry description
//   does not name the file itself and has no icon handler) has one key, which
//   changes with its registry description;
// - a program, icon, folder with settings of its own (or named after a class,
//   ".{...}"), drive or share root, or a file of a type without such a
//   description, has a key of its own that changes with its name, folder,
//   size, last-write time or attributes (for a folder also those of its
//   desktop.ini);
// - every plain folder shares the one folder picture;
// - a shortcut has a key of its own that changes with the shortcut file; it
//   shows its target's icon (or the icon it names), which is checked again on
//   every rebuild, since the target may change without the shortcut.
// Nothing here opens a file: finding pictures is the IconWorker's part.
class EntryIcons {
public:
  // What a rebuild shows at once, and what is left to find.
  struct Plan {
    std::vector<std::wstring> Keys; // one per entry, in entry order
    std::vector<Picture> Pictures;  // one per entry: kept, else a placeholder
    std::vector<IconSource> ToFind; // each key once: missing pictures, shortcuts
  };

  // Changing the size forgets every kept picture.
  Plan PlanFor(const std::vector<DesktopEntry>& entries, int width, int height);

  // Keeps a found picture; true when it differs from the one kept before
  // under its key (a late answer for an older rebuild fills the keys too).
  bool Keep(const std::wstring& key, Picture picture);

  // How many different pictures are kept.
  size_t KeptCount() const { return pictures_.size(); }

  const KeptPictures& Pictures() const { return pictures_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Adds pictures kept by an earlier process, of the given size; those
  // already kept here win.
  void Restore(KeptPictures pictures, int width, int height);

private:
  Picture Placeholder(const DesktopEntry& entry, IconSources& sources, Plan& plan,
                      std::unordered_set<std::wstring>& asked);
  Picture PlainPicture(bool folder);

  int width_ = 0;
  int height_ = 0;
  KeptPictures pictures_;
  Picture plainDocument_, plainFolder_;
};

} // namespace trelvix
