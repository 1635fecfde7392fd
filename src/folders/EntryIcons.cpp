#include "folders/EntryIcons.h"

#include "ui/graphics/IconRenderer.h"
#include "ui/system/AssociatedIcon.h"

#include <unordered_set>

namespace trelvix {

namespace {

std::uint64_t Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

bool SamePixels(const Picture& a, const Picture& b) {
  return a && b && a->Width() == b->Width() && a->Height() == b->Height() &&
         a->Pixels() == b->Pixels();
}

} // namespace

EntryIcons::Plan EntryIcons::PlanFor(const std::vector<DesktopEntry>& entries, int width,
                                     int height) {
  if (width != width_ || height != height_) {
    pictures_.clear();
    plainDocument_.reset();
    plainFolder_.reset();
    width_ = width;
    height_ = height;
  }
  const std::uint64_t now = Now();
  IconSources sources;
  Plan plan;
  plan.Keys.reserve(entries.size());
  plan.Pictures.reserve(entries.size());
  std::unordered_set<std::wstring> asked;
  KeptPictures used;
  for (const DesktopEntry& entry : entries) {
    IconSource source =
        sources.Of(entry.Path(), entry.Name, entry.Attributes, entry.Size, entry.LastWrite);
    plan.Keys.push_back(source.Key);
    Picture shown;
    if (auto kept = pictures_.find(source.Key); kept != pictures_.end()) {
      shown = kept->second.Shown;
      used.insert_or_assign(source.Key, KeptPicture{shown, now});
    } else {
      shown = Placeholder(entry, sources, plan, asked);
    }
    plan.Pictures.push_back(shown);
    // A shortcut's target may have changed while the shortcut did not.
    const bool find = !used.contains(source.Key) || source.How == IconSource::Lookup::Shortcut;
    if (find && asked.insert(source.Key).second) plan.ToFind.push_back(std::move(source));
  }
  // Placeholders of types stay; the rest only while this Desktop uses them,
  // so that memory stays flat however often it changes.
  for (auto& [key, kept] : pictures_)
    if (key.starts_with(L"kind|") && !used.contains(key)) used.emplace(key, kept);
  pictures_ = std::move(used);
  return plan;
}

Picture EntryIcons::Placeholder(const DesktopEntry& entry, IconSources& sources, Plan& plan,
                                std::unordered_set<std::wstring>& asked) {
  if (std::optional<IconSource> type = sources.PlaceholderOf(entry.Name, entry.Attributes)) {
    if (auto kept = pictures_.find(type->Key); kept != pictures_.end()) return kept->second.Shown;
    // The type's picture first: it stands in for the others of its type.
    if (asked.insert(type->Key).second) plan.ToFind.insert(plan.ToFind.begin(), std::move(*type));
  }
  return PlainPicture(entry.IsFolder());
}

Picture EntryIcons::PlainPicture(bool folder) {
  Picture& plain = folder ? plainFolder_ : plainDocument_;
  if (!plain) {
    // The shell's own pictures for any document or folder: no file is read.
    UniqueHIcon icon = KindIcon(folder ? L"folder" : L"file",
                                folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL);
    if (!icon) icon = GenericIcon();
    IconRenderer renderer(width_, height_);
    plain = std::make_shared<const IconPicture>(renderer.Render(icon.get()));
  }
  return plain;
}

bool EntryIcons::Keep(const std::wstring& key, Picture picture) {
  auto [kept, added] = pictures_.try_emplace(key, KeptPicture{picture, Now()});
  if (added) return true;
  if (SamePixels(kept->second.Shown, picture)) return false;
  kept->second.Shown = std::move(picture);
  return true;
}

void EntryIcons::Restore(KeptPictures pictures, int width, int height) {
  if (width != width_ || height != height_) {
    if (!pictures_.empty()) return;
    plainDocument_.reset();
    plainFolder_.reset();
    width_ = width;
    height_ = height;
  }
  for (auto& [key, kept] : pictures) pictures_.try_emplace(key, std::move(kept));
}

} // namespace trelvix
