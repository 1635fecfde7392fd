#include "app/DesktopMenu.h"

#include "app/LauncherSettings.h"

#include "folders/FolderMenuItem.h"
#include "folders/ShortcutTargetsFile.h"
#include "icons/IconCacheFile.h"
#include "menus97/Menus97Types.h"
#include "ui/core/Exception.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/OpenMenuWindows.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/Registry.h"

#include <algorithm>
#include <exception>

namespace trelvix {

namespace {

// Added to a menu row's height when counting the rows that fit on a monitor.
constexpr int kMenuRowGap = 2;

// Has the open menus of this thread drawn again, the images with them; the
// items stay as they are, so nothing closes or flickers.
void RedrawOpenMenus() {
  for (HWND window : OpenMenuWindows()) InvalidateRect(window, nullptr, FALSE);
}

TMenuItem* AppendItem(TPopupMenu& menu, TComponent* owner, const std::wstring& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(caption);
  menu.Items()->Add(item);
  return item;
}

} // namespace

int RowsPerColumnAt(POINT at, const MonitorLookup& monitorAt, int rowHeight) {
  return RowsThatFit(monitorAt(at).Work, rowHeight + kMenuRowGap);
}

int ScreenRowsPerColumn(int rowHeight) {
  POINT pointer{};
  GetCursorPos(&pointer);
  return RowsPerColumnAt(pointer, &PlatformMonitorAt, rowHeight);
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
  const std::vector<DesktopEntry>& entries = folders_.TopEntries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  return entries[index].Folder;
}

void DesktopMenu::Rebuild(TPopupMenu& menu, TImageList& images, TComponent* itemOwner,
                          const DesktopMenuHandlers& handlers) {
  TMenuItem& items = *menu.Items();
  // One platform rebuild for the whole listing, also when an error ends it.
  const TMenuItemUpdate bulk(items);
  for (int i = 0; i < listedItemCount_ && items.Count() > 0; ++i) items.Items(0)->Free();

  HoldWorker();
  const int rowsPerColumn = std::max(RowsPerColumn(), 1);
  listedItemCount_ = 0;
  folders_.StartOver();
  const int itemsBefore = items.Count();

  // An error still leaves the fixed items, so that "Options" and "Exit" can
  // be reached; it is raised once they are there.
  std::exception_ptr failure;
  // The listed folders do not depend on the Desktop: a Desktop that cannot
  // be read leaves them in the menu.
  std::vector<std::wstring> desktop;
  try {
    if (!ShowDesktop || ShowDesktop()) {
      ReadDesktopDirectory();
      desktop = DesktopFolders();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  try {
    ReadCachesOnce();
    folders_.AppendTop(
        items, desktop, ListedFolders ? ListedFolders() : std::vector<std::wstring>(), images,
        rowsPerColumn, Captions(), itemOwner,
        [&](TMenuItem& item, const DesktopEntry&) { item.OnClick = handlers.Entry; },
        PictureFinder(images), Listings());
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
  // The entries, the listed folders and the separator between them.
  listedItemCount_ = items.Count() - itemsBefore;

  AppendItem(menu, itemOwner, L"-");
  TMenuItem* options = AppendItem(menu, itemOwner, L"Options");
  options->SetTag(kNoImageTag);
  options->OnClick = handlers.Options;
  TMenuItem* exit = AppendItem(menu, itemOwner, L"Exit");
  exit->SetTag(kNoImageTag);
  exit->OnClick = handlers.Exit;
  listedItemCount_ += 3;
  openEntry_ = handlers.Open;
  SaveShortcutTargets();
  if (failure) std::rethrow_exception(failure);
}

void DesktopMenu::ReadCachesOnce() {
  folders_.Targets().SetCalls(TargetAttributesOf, ReadShortcut, ShortcutWait);
  if (cacheRead_) return;
  cacheRead_ = true;
  int width = 0, height = 0;
  if (auto kept = IconCacheFile(IconCache).Load(width, height))
    folders_.Icons().Restore(std::move(*kept), width, height);
  if (!ShortcutTargetsCache.empty())
    if (auto known = ShortcutTargetsFile(ShortcutTargetsCache).Load())
      folders_.Targets().Restore(std::move(*known));
}

ListingWorker& DesktopMenu::Listings() {
  folders_.BeforeListing = BeforeListing;
  folders_.ListingWait = ListingWait;
  if (!listings_)
    listings_ = std::make_unique<ListingWorker>([notify = notify_] {
      std::lock_guard lock(notify->Lock);
      return notify->Window && PostMessageW(notify->Window, kListingFoundMessage, 0, 0);
    });
  return *listings_;
}

void DesktopMenu::HoldWorker() {
  if (!worker_)
    worker_ = std::make_unique<IconWorker>([notify = notify_] {
      std::lock_guard lock(notify->Lock);
      return notify->Window && PostMessageW(notify->Window, kPicturesFoundMessage, 0, 0);
    });
  worker_->Hold(kHoldWhileOpening);
}

void DesktopMenu::MenuShown() {
  if (worker_) worker_->Release();
}

void DesktopMenu::SaveShortcutTargets() {
  if (ShortcutTargetsCache.empty() || !folders_.Targets().TakeNews()) return;
  if (!targetsWriter_) targetsWriter_ = std::make_unique<LatestWriter>();
  targetsWriter_->Hand([path = ShortcutTargetsCache, records = folders_.Targets().Records()] {
    ShortcutTargetsFile(path).Save(records);
  });
}

bool DesktopMenu::WaitForShortcutTargets(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const bool asked = folders_.Targets().WaitIdle(limit);
  SaveShortcutTargets();
  const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - std::chrono::steady_clock::now()),
                             std::chrono::milliseconds(0));
  return asked && (!targetsWriter_ || targetsWriter_->WaitIdle(left));
}

void DesktopMenu::RebuildFolder(TPopupMenu& menu, TImageList& images, const std::wstring& folder,
                                const OpenEntryEvent& open) {
  TMenuItem& items = *menu.Items();
  const TMenuItemUpdate bulk(items);
  items.Clear();
  openEntry_ = open;
  HoldWorker();
  ReadCachesOnce();
  folders_.StartOver();
  folders_.AppendFolder(items, folder.ends_with(L'\\') ? folder : folder + L"\\", images,
                        std::max(RowsPerColumn(), 1), Captions(), open, PictureFinder(images),
                        Listings());
  SaveShortcutTargets();
}

std::wstring DesktopMenu::EntryPath(const TMenuItem& item) const {
  return folders_.EntryPath(item);
}

bool DesktopMenu::FillSubmenu(TPopupMenu& menu, TImageList& images, HMENU submenu) {
  auto* folder =
      dynamic_cast<TFolderMenuItem*>(menu.FindItem(reinterpret_cast<UINT_PTR>(submenu), fkHandle));
  if (!folder) return false;
  HoldWorker();
  folders_.Targets().SetCalls(TargetAttributesOf, ReadShortcut, ShortcutWait);
  folders_.Fill(*folder, images, RowsPerColumn(), Captions(), openEntry_, PictureFinder(images),
                Listings());
  SaveShortcutTargets();
  return true;
}

bool DesktopMenu::ListingsArrived(TPopupMenu& menu) {
  if (!listings_) return false;
  SaveShortcutTargets(); // the listings' threads may have learnt what shortcuts point to
  bool reopened = false;
  for (FolderListing& listing : listings_->Take()) {
    const HMENU submenu = folders_.Arrived(std::move(listing));
    if (!submenu) continue;
    // Still the same item, showing its waiting item: a handle may be used
    // again by another menu once its own is gone.
    auto* folder = dynamic_cast<TFolderMenuItem*>(
        menu.FindItem(reinterpret_cast<UINT_PTR>(submenu), fkHandle));
    if (!folder || folder->WaitingFor() == 0 || !SubmenuShown || !SubmenuShown(submenu)) {
      folders_.MenuClosed();
      continue;
    }
    if (ReopenSubmenu) ReopenSubmenu(submenu);
    reopened = true;
  }
  return reopened;
}

void DesktopMenu::MenuClosed() { folders_.MenuClosed(); }

bool DesktopMenu::IsSubmenuShown(HMENU submenu) {
  for (HWND window : OpenMenuWindows())
    if (MenuOfWindow(window) == submenu) return true;
  return false;
}

void DesktopMenu::ReopenShownSubmenu(HMENU) {
  // The menu's loop takes keys from the queue, whichever of the thread's
  // windows they are posted to. Right first: when the pointer opened the
  // sub-menu, the keys act on its parent, where Left could move to another
  // column; Right moves them into the sub-menu (where it does nothing else:
  // its one item opens nothing). Left then closes it, back on its item, and
  // Right opens it anew.
  const HWND window = PopupList::Window();
  for (WPARAM key : {VK_RIGHT, VK_LEFT, VK_RIGHT}) PostMessageW(window, WM_KEYDOWN, key, 0);
}

void DesktopMenu::SetNotifyWindow(HWND window) {
  std::lock_guard lock(notify_->Lock);
  notify_->Window = window;
}

FindPicturesCall DesktopMenu::PictureFinder(const TImageList& images) {
  return [this, width = images.Width(), height = images.Height()](std::vector<IconSource> sources,
                                                                  bool first) {
    if (sources.empty()) return;
    if (!worker_) HoldWorker();
    if (first)
      worker_->FindFirst(std::move(sources), width, height, {IconOf, KindIconOf});
    else
      worker_->Find(std::move(sources), width, height, {IconOf, KindIconOf});
  };
}

bool DesktopMenu::PicturesArrived(TImageList& images) {
  if (!worker_) return false;
  bool changed = false;
  EntryIcons& kept = folders_.Icons();
  for (FoundPicture& found : worker_->Take()) {
    // The same pixels again (a shortcut checked anew) change nothing.
    if (!kept.Keep(found.Key, found.Found)) continue;
    unsaved_ = true;
    // Matched by key, so that an answer for an older rebuild lands only where
    // the open menus show the same key.
    if (folders_.Replace(found.Key, found.Found)) changed = true;
  }
  SaveShortcutTargets();
  if (unsaved_ && worker_->Idle()) {
    unsaved_ = false;
    // Written on a thread of its own: the menu may be open, and a disk can
    // take its time.
    if (!IconCache.empty()) {
      if (!cacheWriter_) cacheWriter_ = std::make_unique<IconCacheWriter>(SaveIconCache);
      cacheWriter_->Write(IconCache, kept.Pictures(), kept.Width(), kept.Height());
    }
  }
  // The image list may have been given other pictures since (another size):
  // only a list holding the open menus' images is changed.
  const EntryPictures shown = folders_.AllPictures();
  if (!changed || images.Count() != static_cast<int>(shown.size())) return false;
  images.SetPictures(shown);
  RedrawOpenMenus();
  return true;
}

int DesktopMenu::EntriesWaiting() const {
  int waiting = 0;
  for (const std::wstring& key : folders_.TrayKeys())
    if (!folders_.Icons().Holds(key)) ++waiting;
  return waiting;
}

bool DesktopMenu::WaitForPictures(TImageList& images, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Waiting is what a shown menu does.
  MenuShown();
  const bool idle = !worker_ || worker_->WaitIdle(limit);
  PicturesArrived(images);
  const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - std::chrono::steady_clock::now()),
                             std::chrono::milliseconds(0));
  const bool written = !cacheWriter_ || cacheWriter_->WaitIdle(left);
  return idle && written;
}

std::vector<std::wstring> ListedFolderPaths(const TLauncherSettings& settings) {
  std::vector<std::wstring> paths;
  paths.reserve(settings.Folders.size());
  for (const ListedFolder& folder : settings.Folders) paths.push_back(folder.Path);
  return paths;
}

DesktopMenu& TheDesktopMenu() {
  static DesktopMenu menu = [] {
    DesktopMenu made;
    made.IconCache = IconCacheFile::DefaultPath();
    made.ShortcutTargetsCache = ShortcutTargetsFile::DefaultPath();
    return made;
  }();
  return menu;
}

} // namespace trelvix
