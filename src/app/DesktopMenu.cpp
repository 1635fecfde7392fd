#include "app/DesktopMenu.h"

#include "app/FolderMenuItem.h"

#include "ui/core/Exception.h"
#include "ui/core/MiddleEllipsis.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/Registry.h"

#include <algorithm>
#include <exception>

namespace trelvix {

namespace {

constexpr std::wstring_view kShortcutSuffix = L".lnk";
constexpr int kNoImage = -2;
// Added to a menu row's height when counting the rows that fit on the screen.
constexpr int kMenuRowGap = 2;

TMenuItem* AppendItem(TPopupMenu& menu, TComponent* owner, const std::wstring& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  menu.Items()->Add(item);
  return item;
}

} // namespace

std::wstring doubleamp(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'&') result += L'&';
    result += c;
  }
  return result;
}

std::wstring DesktopCaption(std::wstring_view fileName, const CaptionFits& fits) {
  std::wstring caption(fileName);
  if (auto at = caption.find(kShortcutSuffix); at != std::wstring::npos)
    caption.erase(at, kShortcutSuffix.size());
  if (caption.starts_with(L'-')) caption.insert(0, 1, L' ');
  // Shortened before "&" is doubled, so that no cut falls between the two
  // "&" of a doubled one.
  if (fits) caption = MiddleEllipsis(caption, fits);
  return doubleamp(caption);
}

int ScreenRowsPerColumn() {
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  const int row = GetSystemMetrics(SM_CYMENU) + kMenuRowGap;
  return std::max(row > 0 ? screen / row : 0, 1);
}

void DesktopMenu::ReadDesktopDirectory() {
  TRegistry registry;
  registry.SetRootKey(HKEY_CURRENT_USER);
  registry.SetAccess(KEY_READ);
  if (!registry.OpenKey(kShellFoldersKey, false)) return;
  std::wstring folder = registry.ReadString(kDesktopValue);
  registry.CloseKey();
  desktopDirectory_ = folder.empty() ? std::wstring() : folder + L"\\";
}

std::vector<std::wstring> DesktopMenu::DesktopFolders() const {
  std::vector<std::wstring> folders;
  if (!desktopDirectory_.empty()) folders.push_back(desktopDirectory_);
  const std::wstring shared = SharedDesktop ? SharedDesktop() : std::wstring();
  if (!shared.empty()) {
    const std::wstring directory = shared + L"\\";
    // Listed once when both name the same folder.
    if (folders.empty() ||
        CompareStringOrdinal(directory.c_str(), -1, folders[0].c_str(), -1, TRUE) != CSTR_EQUAL)
      folders.push_back(directory);
  }
  return folders;
}

std::wstring DesktopMenu::EntryFolder(int index) const {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return {};
  return entries_[index].Folder;
}

void DesktopMenu::Rebuild(TPopupMenu& menu, TImageList& images, TComponent* itemOwner,
                          const DesktopMenuHandlers& handlers) {
  TMenuItem& items = *menu.Items();
  // One platform rebuild for the whole listing, also when an error ends it.
  struct BulkUpdate {
    TMenuItem& Items;
    explicit BulkUpdate(TMenuItem& items) : Items(items) { Items.BeginUpdate(); }
    ~BulkUpdate() { Items.EndUpdate(); }
  } bulk(items);
  for (int i = 0; i < listedItemCount_ && items.Count() > 0; ++i) items.Items(0)->Free();

  const int rowsPerColumn = std::max(RowsPerColumn(), 1);
  listedItemCount_ = 0;
  entries_.clear();

  // An error still leaves the fixed items, so that "Options" and "Exit" can
  // be reached; it is raised once they are there.
  std::exception_ptr failure;
  try {
    ReadDesktopDirectory();
    entries_ = listing_.List(DesktopFolders(), HiddenFilesSetting::OfCurrentUser());
    // Every entry gets exactly one image, in entry order, so that tags stay
    // image indexes.
    EntryPictures pictures = icons_.PicturesFor(entries_, images.Width(), images.Height(), IconOf);
    images.SetPictures(pictures);
    folders_.StartOver(std::move(pictures));
    folders_.AppendEntries(items, entries_, 0, rowsPerColumn, Captions(), itemOwner,
                           [&](TMenuItem& item, const DesktopEntry&) {
                             ++listedItemCount_;
                             item.OnClick = handlers.Entry;
                           });
  } catch (...) {
    failure = std::current_exception();
  }

  AppendItem(menu, itemOwner, L"-");
  TMenuItem* options = AppendItem(menu, itemOwner, L"Options");
  options->SetTag(kNoImage);
  options->OnClick = handlers.Options;
  TMenuItem* exit = AppendItem(menu, itemOwner, L"Exit");
  exit->SetTag(kNoImage);
  exit->OnClick = handlers.Exit;
  listedItemCount_ += 3;
  openEntry_ = handlers.Open;
  if (failure) std::rethrow_exception(failure);
}

std::wstring DesktopMenu::EntryPath(const TMenuItem& item) const {
  const TMenuItem* parent = item.Parent();
  if (item.Hint().empty() || !parent) return {};
  if (auto* folder = dynamic_cast<const TFolderMenuItem*>(parent))
    return folder->Folder() + item.Hint();
  if (parent->Parent()) return {};
  const std::wstring folder = EntryFolder(item.Tag());
  return folder.empty() ? std::wstring() : folder + item.Hint();
}

bool DesktopMenu::FillSubmenu(TPopupMenu& menu, TImageList& images, HMENU submenu) {
  auto* folder =
      dynamic_cast<TFolderMenuItem*>(menu.FindItem(reinterpret_cast<UINT_PTR>(submenu), fkHandle));
  if (!folder) return false;
  folders_.Fill(
      *folder, images, RowsPerColumn(), Captions(),
      [&](const std::vector<DesktopEntry>& entries) { return SubmenuPictures(entries, images); },
      openEntry_);
  return true;
}

EntryPictures DesktopMenu::SubmenuPictures(const std::vector<DesktopEntry>& entries,
                                           const TImageList& images) {
  return submenuIcons_.PicturesFor(entries, images.Width(), images.Height(), IconOf);
}

DesktopMenu& TheDesktopMenu() {
  static DesktopMenu menu;
  return menu;
}

} // namespace trelvix
