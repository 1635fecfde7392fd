#include "folders/EntryIcons.h"

#include "ui/graphics/IconRenderer.h"
#include "ui/system/AssociatedIcon.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <utility>

namespace trelvix {

namespace {

// The keys of the types' pictures that stand in for their files.
constexpr std::wstring_view kTypePictureKey = L"kind|";

// Every menu's mark is a bit of Kept::Menus: the tray menu's and the
// sub-menus'.
static_assert(1 + EntryIcons::kRememberedSubmenus <= 32);

std::uint64_t Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

// The keys of pictures shared by a type's files or by every plain folder:
// they stay when the picture behind them changes (an application updated
// with a new icon), unlike an entry's own key.
bool IsSharedKey(const std::wstring& key) {
  return key.starts_with(L"type|") || key.starts_with(L"folder|") || key.starts_with(kTypePictureKey);
}

// The keys looked up once more in each process although a picture is kept
// under them: the shared ones, a shortcut's, whose target may have changed
// while the shortcut did not, and a folder's known by its path alone, which
// may have been given another icon since.
bool IsCheckedOnceKey(const std::wstring& key) {
  return IsSharedKey(key) || key.starts_with(L"lnk|") || key.starts_with(kFolderPathKey);
}

bool SamePixels(const Picture& a, const Picture& b) {
  return a && b && a->Width() == b->Width() && a->Height() == b->Height() &&
         a->Pixels() == b->Pixels();
}

} // namespace

void EntryIcons::Reset(int width, int height) {
  pictures_.clear();
  menus_.assign(1, MenuUse());
  plainDocument_.reset();
  plainFolder_.reset();
  width_ = width;
  height_ = height;
}

size_t EntryIcons::SubmenuSlot(const std::wstring& folder) {
  for (size_t slot = 1; slot < menus_.size(); ++slot)
    if (menus_[slot].Folder == folder && !folder.empty()) return slot;
  if (menus_.size() < 1 + kRememberedSubmenus) {
    menus_.push_back({folder, {}, 0});
    return menus_.size() - 1;
  }
  const auto oldest =
      std::min_element(menus_.begin() + 1, menus_.end(), [](const MenuUse& a, const MenuUse& b) {
        return a.LastOpened < b.LastOpened;
      });
  const size_t slot = static_cast<size_t>(oldest - menus_.begin());
  Unmark(slot, std::exchange(menus_[slot].Keys, {}));
  menus_[slot].Folder = folder;
  return slot;
}

void EntryIcons::Unmark(size_t slot, const std::vector<std::wstring>& keys) {
  const std::uint32_t mark = 1u << slot;
  for (const std::wstring& key : keys) {
    auto kept = pictures_.find(key);
    if (kept == pictures_.end()) continue;
    kept->second.Menus &= ~mark;
    if (kept->second.Menus == 0 && !key.starts_with(kTypePictureKey)) {
      pictures_.erase(kept);
      checked_.erase(key);
    }
  }
}

EntryIcons::Plan EntryIcons::PlanFor(const MenuPath& menu, const std::vector<DesktopEntry>& entries,
                                     int width, int height, const std::vector<DWORD>& targets) {
  if (width != width_ || height != height_) Reset(width, height);
  size_t slot = 0;
  if (!menu.empty()) {
    // The open menus it opens from are in use too: touched first, so that
    // finding a place for it never forgets one of them.
    for (size_t depth = 0; depth + 1 < menu.size(); ++depth)
      for (size_t open = 1; open < menus_.size(); ++open)
        if (menus_[open].Folder == menu[depth]) menus_[open].LastOpened = ++openings_;
    slot = SubmenuSlot(menu.back());
    menus_[slot].LastOpened = ++openings_;
  }
  const std::uint32_t mark = 1u << slot;
  const std::uint64_t now = Now();
  IconSources sources;
  Plan plan;
  plan.Keys.reserve(entries.size());
  plan.Pictures.reserve(entries.size());
  std::unordered_set<std::wstring> asked;
  std::vector<IconSource> toCheck; // kept pictures asked again, after what is missing
  for (size_t index = 0; index < entries.size(); ++index) {
    const DesktopEntry& entry = entries[index];
    IconSource source = entry.Source == DesktopEntry::kKnownByPath
                            ? IconSources::OfFolderPath(entry.Path())
                            : sources.Of(entry.Path(), entry.Name, entry.Attributes, entry.Size,
                                         entry.LastWrite, entry.FolderSettings);
    if (source.How == IconSource::Lookup::Shortcut && index < targets.size())
      source.Key += L"|" + std::to_wstring(targets[index]);
    plan.Keys.push_back(source.Key);
    Kept& kept = pictures_[source.Key];
    kept.Menus |= mark;
    const bool known = kept.Found.Shown != nullptr;
    Picture shown;
    if (known) {
      shown = kept.Found.Shown;
      kept.Found.LastUsed = now;
    } else {
      shown = Placeholder(entry, sources, plan, asked, toCheck);
    }
    plan.Pictures.push_back(shown);
    if (!asked.insert(source.Key).second) continue;
    if (!known)
      plan.ToFind.push_back(std::move(source));
    else if (NeedsCheck(source.Key))
      toCheck.push_back(std::move(source));
  }
  plan.ToFind.insert(plan.ToFind.end(), std::make_move_iterator(toCheck.begin()),
                     std::make_move_iterator(toCheck.end()));
  // What is looked up now is as new as a check would make it.
  for (const IconSource& source : plan.ToFind)
    if (IsCheckedOnceKey(source.Key)) checked_.insert(source.Key);
  // What the menu showed before and shows no more loses its mark.
  std::vector<std::wstring>& shownBefore = menus_[slot].Keys;
  if (shownBefore.empty()) {
    shownBefore = plan.Keys;
  } else if (shownBefore != plan.Keys) {
    const std::unordered_set<std::wstring_view> shownNow(plan.Keys.begin(), plan.Keys.end());
    std::vector<std::wstring> gone;
    for (std::wstring& key : shownBefore)
      if (!shownNow.contains(key)) gone.push_back(std::move(key));
    Unmark(slot, gone);
    shownBefore = plan.Keys;
  }
  return plan;
}

bool EntryIcons::NeedsCheck(const std::wstring& key) const {
  return IsCheckedOnceKey(key) && !checked_.contains(key);
}

Picture EntryIcons::Placeholder(const DesktopEntry& entry, IconSources& sources, Plan& plan,
                                std::unordered_set<std::wstring>& asked,
                                std::vector<IconSource>& toCheck) {
  if (std::optional<IconSource> type = sources.PlaceholderOf(entry.Name, entry.Attributes)) {
    if (auto kept = pictures_.find(type->Key); kept != pictures_.end() && kept->second.Found.Shown) {
      if (NeedsCheck(type->Key) && asked.insert(type->Key).second)
        toCheck.push_back(std::move(*type));
      return kept->second.Found.Shown;
    }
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
  // A lookup asked for before a change of scale answers at the old size:
  // such a picture fits no image list the menus now use.
  if (!picture || picture->Width() != width_ || picture->Height() != height_) return false;
  auto kept = pictures_.find(key);
  if (kept == pictures_.end()) {
    // No menu shows it any more: news for whatever still does, not kept.
    if (!key.starts_with(kTypePictureKey)) return true;
    kept = pictures_.emplace(key, Kept()).first;
  }
  KeptPicture& found = kept->second.Found;
  if (!found.Shown) {
    found = {std::move(picture), Now()};
    return true;
  }
  if (SamePixels(found.Shown, picture)) return false;
  found.Shown = std::move(picture);
  return true;
}

bool EntryIcons::Holds(const std::wstring& key) const {
  auto kept = pictures_.find(key);
  return kept != pictures_.end() && kept->second.Found.Shown;
}

size_t EntryIcons::KeptCount() const {
  return static_cast<size_t>(
      std::count_if(pictures_.begin(), pictures_.end(),
                    [](const auto& kept) { return kept.second.Found.Shown; }));
}

KeptPictures EntryIcons::Pictures() const {
  KeptPictures pictures;
  pictures.reserve(pictures_.size());
  for (const auto& [key, kept] : pictures_)
    if (kept.Found.Shown) pictures.emplace(key, kept.Found);
  return pictures;
}

void EntryIcons::Restore(KeptPictures pictures, int width, int height) {
  if (width != width_ || height != height_) {
    if (!pictures_.empty()) return;
    Reset(width, height);
  }
  // Kept like the pictures of a sub-menu opened before any other, so that
  // they go first.
  const size_t slot = SubmenuSlot(std::wstring());
  const std::uint32_t mark = 1u << slot;
  for (auto& [key, found] : pictures) {
    Kept& kept = pictures_[key];
    if (!kept.Found.Shown) kept.Found = std::move(found);
    kept.Menus |= mark;
    menus_[slot].Keys.push_back(key);
  }
}

} // namespace trelvix
