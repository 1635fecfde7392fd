#pragma once
#include "app/DesktopEntry.h"
#include "ui/core/Handles.h"
#include "ui/graphics/IconPicture.h"
#include "ui/system/ShellLink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace trelvix {

// Asks the shell for the icon of one path: a file, a folder, a shortcut's target.
using IconLookup = std::function<UniqueHIcon(const std::wstring& path)>;

// The pictures of the Desktop entries' icons. Each call keeps what it used
// for the next one, so that only what changed is looked up again:
// - a type whose icon is the same for every file (its registry description
//   does not name the file itself and has no icon handler) is looked up once,
//   for its first file, and again only when its registry description changes;
// - a program, icon, folder with settings of its own, or a file of a type
//   without such a description, is looked up again when its name, folder,
//   size, last-write time or attributes change (for a folder also those of
//   its desktop.ini);
// - a shortcut shows its target's icon (or the icon it names), looked up by
//   the same rules; it is read again when the shortcut file changes, and its
//   target's (or icon file's) size and time count as well.
class DesktopIcons {
public:
  // One picture per entry, in entry order, of the given size. Entries that
  // show the same icon share one picture. An entry whose icon cannot be
  // found gets the generic program icon's picture.
  std::vector<std::shared_ptr<const IconPicture>>
  PicturesFor(const std::vector<DesktopEntry>& entries, int width, int height,
              const IconLookup& iconOf);

  // How many different pictures the last call kept.
  size_t KeptCount() const { return pictures_.size(); }

  using PictureMap = std::unordered_map<std::wstring, std::shared_ptr<const IconPicture>>;
  using ShortcutMap = std::unordered_map<std::wstring, std::optional<ShortcutInfo>>;

private:
  int width_ = 0;
  int height_ = 0;
  PictureMap pictures_;   // by the key of where the icon comes from
  ShortcutMap shortcuts_; // by the shortcut's path and stamp
};

} // namespace trelvix
