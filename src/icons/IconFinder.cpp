/*
 * Finds pictures through two generations of maps: those used since the last Prune, and those
 * carried over from before it. A hit in the older generation is copied into the newer, so Prune
 * can drop the rest by replacing one with the other. A shortcut is first resolved to the source of
 * what it shows, and then takes the same path as any other source.
 */
#include "icons/IconFinder.h"

#include "ui/graphics/IconFileReader.h"
#include "ui/system/AssociatedIcon.h"
#include "ui/system/LinkFile.h"

namespace trelvix {

namespace {
// Has no "|", unlike the keys IconSources makes, so it cannot collide with them.
constexpr wchar_t kGenericKey[] = L"generic";
}

IconFinder::IconFinder(int width, int height) : width_(width), height_(height) {}

Picture IconFinder::Find(const IconSource& source, const IconLookups& lookups) {
  if (source.How != IconSource::Lookup::Shortcut) return FindResolved(source, lookups);
  // Types are described afresh for every shortcut's target: their
  // registry descriptions may have changed since the last call.
  IconSources sources;
  return FindResolved(sources.OfShortcut(source.Path, source, Shortcut(source)), lookups);
}

Picture IconFinder::FindResolved(const IconSource& source, const IconLookups& lookups) {
  auto kept = usedPictures_.find(source.Key);
  if (kept == usedPictures_.end()) {
    if (auto earlier = pictures_.find(source.Key); earlier != pictures_.end())
      kept = usedPictures_.emplace(source.Key, earlier->second).first;
  }
  if (kept != usedPictures_.end()) return kept->second;

  Picture found;
  UniqueHIcon icon;
  if (source.How == IconSource::Lookup::Kind) {
    if (lookups.OfKind) icon = lookups.OfKind(source.Path, source.Attributes);
  } else {
    if (!source.IconFile.empty()) {
      // Read straight from the file where it can be: no icon object to make.
      if (std::optional<IconPicture> read =
              ReadIconPicture(source.IconFile, source.IconIndex, width_, height_))
        found = std::make_shared<const IconPicture>(std::move(*read));
      else
        icon = IconAt(source.IconFile, source.IconIndex);
    }
    if (!found && !icon && lookups.OfPath) icon = lookups.OfPath(source.Path);
  }
  if (!found) found = icon ? Render(icon.get()) : Generic();
  // The generic picture is kept under this key too, so a failed lookup is not repeated while the
  // key stays in use.
  usedPictures_.insert_or_assign(source.Key, found);
  return found;
}

const std::optional<ShortcutInfo>& IconFinder::Shortcut(const IconSource& source) {
  if (auto kept = usedShortcuts_.find(source.Key); kept != usedShortcuts_.end())
    return kept->second;
  if (auto earlier = shortcuts_.find(source.Key); earlier != shortcuts_.end())
    return usedShortcuts_.emplace(source.Key, earlier->second).first->second;
  // A failed read is kept as well. The returned reference points into the map: it survives later
  // insertions but not a Prune.
  return usedShortcuts_.emplace(source.Key, ReadShortcutFile(source.Path, shortcutReader_)).first->second;
}

// Entries without an icon share the generic one's picture.
Picture IconFinder::Generic() {
  if (auto kept = usedPictures_.find(kGenericKey); kept != usedPictures_.end()) return kept->second;
  UniqueHIcon icon = GenericIcon();
  Picture generic = Render(icon.get());
  usedPictures_.emplace(kGenericKey, generic);
  return generic;
}

Picture IconFinder::Render(HICON icon) {
  if (!renderer_) renderer_ = std::make_unique<IconRenderer>(width_, height_);
  return std::make_shared<const IconPicture>(renderer_->Render(icon));
}

void IconFinder::Prune() {
  // An entry found before one Prune and not asked for again is gone after the next.
  pictures_ = std::move(usedPictures_);
  shortcuts_ = std::move(usedShortcuts_);
  // A moved-from map's contents are unspecified; clearing makes the new generation start empty.
  usedPictures_.clear();
  usedShortcuts_.clear();
}

} // namespace trelvix
