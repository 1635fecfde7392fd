#pragma once
#include "icons/IconSource.h"
#include "ui/core/Handles.h"
#include "ui/graphics/IconPicture.h"
#include "ui/graphics/IconRenderer.h"
#include "ui/system/ShellLink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace trelvix {

using Picture = std::shared_ptr<const IconPicture>;

// Asks the shell for the icon of one path: a file, a folder, a shortcut's target.
using IconLookup = std::function<UniqueHIcon(const std::wstring& path)>;
// Asks the shell for the icon of any file of this name and attributes,
// without opening one.
using KindIconLookup = std::function<UniqueHIcon(const std::wstring& name, DWORD attributes)>;

// The calls that find icons; replaceable, so that tests and benchmarks can
// stand in for the shell (and make a lookup as slow as an unreachable share).
struct IconLookups {
  IconLookup OfPath;
  KindIconLookup OfKind;
};

// Finds the pictures of sources, each in one size: the slow part, which may
// wait on files (programs, icon files, shortcuts, their targets). Keeps what
// it read for the next calls. Use on one thread; it makes no window.
class IconFinder {
public:
  IconFinder(int width, int height);

  // The picture of source; the generic program icon's when none can be found.
  Picture Find(const IconSource& source, const IconLookups& lookups);

  // Forgets what no call since the last Prune used: memory stays flat
  // however often the Desktop changes.
  void Prune();

private:
  Picture FindResolved(const IconSource& source, const IconLookups& lookups);
  const std::optional<ShortcutInfo>& Shortcut(const IconSource& source);
  Picture Generic();
  Picture Render(HICON icon);

  int width_;
  int height_;
  std::unordered_map<std::wstring, Picture> pictures_, usedPictures_;
  std::unordered_map<std::wstring, std::optional<ShortcutInfo>> shortcuts_, usedShortcuts_;
  std::unique_ptr<IconRenderer> renderer_;
  ShortcutReader shortcutReader_;
};

} // namespace trelvix
