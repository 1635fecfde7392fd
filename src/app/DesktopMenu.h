#pragma once
#include "app/LauncherSettings.h"
#include "folders/CaptionBound.h"
#include "folders/DesktopCaption.h"
#include "folders/FolderMenu.h"
#include "folders/SharedDesktop.h"
#include "icons/IconCacheWriter.h"
#include "icons/IconWorker.h"
#include "ui/core/Events.h"
#include "ui/system/AssociatedIcon.h"
#include "ui/system/MonitorLayout.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace trelvix {

class TComponent;
class TImageList;
class TMenuItem;
class TPopupMenu;

// How many menu rows of rowHeight pixels fit in the work area of the monitor
// that holds at (the nearest monitor when none does): its height div
// (rowHeight + 2), at least 1. A plain menu's rows are SM_CYMENU high.
int RowsPerColumnAt(POINT at, const MonitorLookup& monitorAt,
                    int rowHeight = GetSystemMetrics(SM_CYMENU));
// The rows per column of a menu opened at the mouse pointer, where the tray
// click, the hotkey and the command line open it.
int ScreenRowsPerColumn(int rowHeight = GetSystemMetrics(SM_CYMENU));

// The paths of the folders the settings list, in their order.
std::vector<std::wstring> ListedFolderPaths(const TLauncherSettings& settings);

// The click handlers that a rebuild binds to the items it makes.
struct DesktopMenuHandlers {
  TNotifyEvent Entry;   // a Desktop entry was chosen
  TNotifyEvent Options; // "Options"
  TNotifyEvent Exit;    // "Exit"
  OpenEntryEvent Open;  // an entry of a folder's sub-menu was chosen
};

// The tray menu's launcher for the Desktop as Explorer shows it: the user's
// Desktop folder and the shared Desktop merged, in Explorer's order by name,
// without what Explorer's settings hide. Each rebuild replaces the menu's
// items and the image list's images with one item and one image per entry,
// then (after a separator) one cascading item and image per folder the
// settings list, in columns that fit the screen, followed by a separator,
// "Options" and "Exit". The Desktop's entries can be left out (ShowDesktop).
// The Desktop folders are listed on the listing worker's thread; when their
// listing is not there within ListingWait, one disabled "Waiting for
// Desktop..." item stands for their entries, and the menu opens at once (the
// listing that comes later shows at the next rebuild; the open menu stays as
// it is). The icons of entries that did not change since the last rebuild
// are not looked up again (see EntryIcons). A rebuild never waits for a file: an
// entry whose picture is not known yet shows its type's or a plain
// document's or folder's picture until the worker finds its own, which then
// takes its place in the image list (PicturesArrived).
class DesktopMenu {
public:
  // The Shell Folders key below HKEY_CURRENT_USER and its value.
  static constexpr wchar_t kShellFoldersKey[] =
      L"SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  static constexpr wchar_t kDesktopValue[] = L"Desktop";

  // Replaceable for tests and benchmarks.
  std::function<int()> RowsPerColumn = [] { return ScreenRowsPerColumn(); };
  // The widest a caption may be in a menu of so many columns, in pixels; 0
  // or less for no limit.
  std::function<int(int columns)> MaxCaptionWidth = &CursorMonitorCaptionWidth;
  // The font the menu shows its captions in; null for the screen's default.
  std::function<HFONT()> CaptionFont = [] { return HFONT(nullptr); };
  // The icon of an entry (or of the first entry of a type whose files all
  // show the same icon); a rebuild asks only for what it does not have yet.
  // Called on the worker's thread.
  IconLookup IconOf = &ShellIcon;
  // The icon of any folder, or a type's, by attributes; on the worker's thread.
  KindIconLookup KindIconOf = &KindIcon;
  // The shared Desktop folder, without a trailing "\"; empty when there is none.
  std::function<std::wstring()> SharedDesktop = [] { return SharedDesktopFolder(); };
  // Whether the tray menu shows the Desktop's entries, and the folders it
  // lists after them (full paths), asked at every rebuild: the launcher
  // settings' by default, so that what the Options dialog stored shows at the
  // next right click.
  std::function<bool()> ShowDesktop = [] { return LauncherSettings.ShowDesktop; };
  std::function<std::vector<std::wstring>()> ListedFolders = [] {
    return ListedFolderPaths(LauncherSettings);
  };

  // Items are created owned by itemOwner. Registry and platform errors are
  // raised once the fixed items are added: the menu keeps the entries made
  // before the error, then the separator, "Options" and "Exit"; a Desktop that
  // cannot be read, or whose listing threw on the listing worker's thread,
  // leaves the listed folders. While no Desktop folder is known
  // (the Shell Folders key or its value missing before any successful read),
  // no Desktop entry is listed.
  void Rebuild(TPopupMenu& menu, TImageList& images, TComponent* itemOwner,
               const DesktopMenuHandlers& handlers);

  // Makes menu the menu of one folder (see FolderMenu::AppendFolder): its
  // entries at the top level in place of the items menu held, opened through
  // open, without the fixed items. folder: its full path, with or without a
  // trailing "\". Its sub-menus are filled by FillSubmenu as the tray menu's.
  // The folder is listed on the listing worker's thread; when its listing is
  // not there within ListingWait, one disabled "Waiting for NAME..." item
  // stands for its entries, and the next menu of the folder shows them.
  void RebuildFolder(TPopupMenu& menu, TImageList& images, const std::wstring& folder,
                     const OpenEntryEvent& open);

  // The sub-menu submenu of the last rebuild's menu is about to open: when it
  // is a folder's, its items and images are made anew from the folder as it
  // is now (see FolderMenu), listed on the listing worker's thread; when the
  // listing takes longer than FolderMenu::kListingWait, it shows "Waiting for
  // NAME..." until the listing comes (ListingsArrived). False for any other
  // menu.
  bool FillSubmenu(TPopupMenu& menu, TImageList& images, HMENU submenu);

  // Posted to the notify window when the listing worker has listed a folder
  // after its sub-menu stopped waiting; its handler calls ListingsArrived.
  static constexpr UINT kListingFoundMessage = WM_APP + 0x32;
  // Hands the listings that came to the sub-menus of menu that still wait
  // for them, and opens each such sub-menu anew where it is (ReopenSubmenu)
  // so that it shows them at their size. A listing for a sub-menu that has
  // closed since changes nothing. True when a sub-menu was opened anew.
  bool ListingsArrived(TPopupMenu& menu);
  // The menu's loop has ended: no sub-menu waits for a listing any more.
  void MenuClosed();
  // Whether the listing of folder (followed by "\\"), of the Desktop folders
  // (FolderMenu::TopListingKey) or of a folder's menu (FolderMenu::FolderMenuKey)
  // runs now.
  bool ListingRuns(const std::wstring& folder) const {
    return listings_ && listings_->InFlight(folder);
  }
  // Called on the listing worker's thread before a folder (or each Desktop
  // folder) is listed; replaceable for tests (a file system that does not answer).
  std::function<void(const std::wstring& folder)> BeforeListing;
  // How long a rebuild or a sub-menu's opening waits for its listing;
  // replaceable for tests on a busy machine.
  std::chrono::milliseconds ListingWait = FolderMenu::kListingWait;
  // Whether a menu window shows the sub-menu now; replaceable for tests.
  std::function<bool(HMENU submenu)> SubmenuShown = &IsSubmenuShown;
  // Opens the open sub-menu anew at its place, its parent staying open with
  // its item highlighted; replaceable for tests.
  std::function<void(HMENU submenu)> ReopenSubmenu = &ReopenShownSubmenu;
  // Whether a menu window of this thread shows submenu.
  static bool IsSubmenuShown(HMENU submenu);
  // Closes the open sub-menu and opens it again, as Right, Left and Right
  // would: the sub-menu is the highlighted item's of its parent.
  static void ReopenShownSubmenu(HMENU submenu);

  // What a worker asks of a shortcut's target and how it reads a shortcut
  // file (see ShortcutTargets); none: the file system and the shell.
  ShortcutTargets::AttributesCall TargetAttributesOf;
  ShortcutTargets::ReadCall ReadShortcut;
  // How long a menu waits at most for shortcut files not read yet (and a
  // sub-menu for its shortcuts' targets).
  std::chrono::milliseconds ShortcutWait = ShortcutTargets::kReadWait;
  // The file that keeps what shortcuts point to across processes (see
  // ShortcutTargetsFile); empty: none. Read with the icon cache, written in
  // the background when something was learnt.
  std::wstring ShortcutTargetsCache;

  // The file that keeps the pictures across processes (see IconCacheFile);
  // empty: none. Read by the first rebuild, written in the background (see
  // IconCacheWriter) when the worker has found something new and has nothing
  // left to find.
  std::wstring IconCache;
  // Writes the pictures to the cache file, on the writer's thread;
  // replaceable for tests.
  IconCacheWriter::SaveCall SaveIconCache = &IconCacheWriter::SaveToFile;

  // Posted to the notify window when the worker has found pictures; its
  // handler calls PicturesArrived.
  static constexpr UINT kPicturesFoundMessage = WM_APP + 0x31;
  // The window that hears of found pictures (the main form's); none: they
  // wait for PicturesArrived or WaitForPictures.
  void SetNotifyWindow(HWND window);
  // Puts the pictures the worker found into the images of the last rebuild's
  // menu and its open sub-menus, at the indexes of the entries with their
  // keys, and redraws the open menus' windows. True when an image changed.
  bool PicturesArrived(TImageList& images);
  // Waits until the worker has found everything the last rebuild asked for
  // (or the time is up), then as PicturesArrived, then until the cache file
  // holds what was found. True when all was found and written.
  bool WaitForPictures(TImageList& images,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));

  // The menu opened by the last rebuild or sub-menu shows: the worker, held
  // while it was built and opened (see IconWorker::Hold), goes on.
  void MenuShown();
  // How long the worker is held at most when no MenuShown comes.
  static constexpr std::chrono::milliseconds kHoldWhileOpening{500};

  // Waits until what shortcuts point to is asked and written to its file
  // (or the time is up); true when it is.
  bool WaitForShortcutTargets(std::chrono::milliseconds limit = std::chrono::seconds(30));

  // How many entries of the last rebuild still show a placeholder.
  int EntriesWaiting() const;

  // The user's Desktop folder's path followed by "\", as the last rebuild read it.
  const std::wstring& DesktopDirectory() const { return desktopDirectory_; }
  // The folder, followed by "\", of the entry with this index (the tag of
  // its item) in the last rebuild; empty for no such entry.
  std::wstring EntryFolder(int index) const;
  // The full path of the entry an item of the last rebuild's menu stands
  // for, at any depth; empty for an item that is no entry's.
  std::wstring EntryPath(const TMenuItem& item) const;
  // How many items the last rebuild added: the entries, the listed folders
  // (with the separator before them when both are there), and 3.
  int ListedItemCount() const { return listedItemCount_; }

private:
  // Reads the pictures and shortcut targets an earlier process kept, at the
  // first rebuild.
  void ReadCachesOnce();
  // The worker starts no lookup while a menu is built and opened.
  void HoldWorker();
  // The worker that lists the Desktop and the sub-menus' folders, the
  // folders' menus given this menu's listing bound and seam.
  ListingWorker& Listings();
  // Has what was learnt of shortcuts written in the background.
  void SaveShortcutTargets();
  // Keeps the directory read before when the Shell Folders key cannot be opened.
  void ReadDesktopDirectory();
  // The folders to list: the user's, then the shared one unless it is the same.
  std::vector<std::wstring> DesktopFolders() const;
  // The caption limit of the tray menu and its sub-menus alike.
  CaptionLimit Captions() const { return {CaptionFont, MaxCaptionWidth}; }
  // Hands what a rebuild or a sub-menu could not show yet to the worker, at
  // the size of images' pictures (see FindPicturesCall).
  FindPicturesCall PictureFinder(const TImageList& images);

  std::wstring desktopDirectory_;
  int listedItemCount_ = 0;
  FolderMenu folders_;       // the Desktop's entries and the open sub-menus, their pictures
  OpenEntryEvent openEntry_; // of the last rebuild
  struct Notify {
    std::mutex Lock;
    HWND Window = nullptr;
  };
  std::shared_ptr<Notify> notify_ = std::make_shared<Notify>();
  std::unique_ptr<IconWorker> worker_;
  std::unique_ptr<ListingWorker> listings_;
  std::unique_ptr<IconCacheWriter> cacheWriter_;
  std::unique_ptr<LatestWriter> targetsWriter_;
  bool cacheRead_ = false;
  bool unsaved_ = false; // pictures found that the cache file does not hold yet
};

// The process's Desktop menu state, kept from the first rebuild to the end of
// the process.
DesktopMenu& TheDesktopMenu();

} // namespace trelvix
