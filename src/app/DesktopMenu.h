#pragma once
#include "app/DesktopIcons.h"
#include "app/IconWorker.h"
#include "app/SharedDesktop.h"
#include "ui/core/Events.h"
#include "ui/system/AssociatedIcon.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace trelvix {

class TComponent;
class TImageList;
class TPopupMenu;

// The text with every "&" doubled, so that a menu shows it as written.
std::wstring doubleamp(std::wstring_view text);

// The caption of the item for a Desktop entry named fileName: the first
// ".lnk" (case-sensitive) taken out, a blank before a leading "-" (which
// would otherwise make a titled separator) and every "&" doubled.
std::wstring DesktopCaption(std::wstring_view fileName);

// How many menu rows fit on the screen: SM_CYSCREEN div (SM_CYMENU + 2), at
// least 1.
int ScreenRowsPerColumn();

// The click handlers that a rebuild binds to the items it makes.
struct DesktopMenuHandlers {
  TNotifyEvent Entry;   // a Desktop entry was chosen
  TNotifyEvent Options; // "Options"
  TNotifyEvent Exit;    // "Exit"
};

// The tray menu's launcher for the Desktop as Explorer shows it: the user's
// Desktop folder and the shared Desktop merged, in Explorer's order by name,
// without what Explorer's settings hide. Each rebuild replaces the menu's
// items and the image list's images with one item and one image per entry, in
// columns that fit the screen, followed by a separator, "Options" and "Exit".
// The icons of entries that did not change since the last rebuild are not
// looked up again (see DesktopIcons). A rebuild never waits for a file: an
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
  std::function<int()> RowsPerColumn = &ScreenRowsPerColumn;
  // The icon of an entry (or of the first entry of a type whose files all
  // show the same icon); a rebuild asks only for what it does not have yet.
  // Called on the worker's thread.
  IconLookup IconOf = &ShellIcon;
  // The icon of any folder, or a type's, by attributes; on the worker's thread.
  KindIconLookup KindIconOf = &KindIcon;
  // The shared Desktop folder, without a trailing "\"; empty when there is none.
  std::function<std::wstring()> SharedDesktop = [] { return SharedDesktopFolder(); };

  // Items are created owned by itemOwner. Registry and platform errors are
  // raised once the fixed items are added: the menu keeps the entries made
  // before the error, then the separator, "Options" and "Exit". While no Desktop
  // folder is known (the Shell Folders key or its value missing before any
  // successful read), only the three fixed items are listed.
  void Rebuild(TPopupMenu& menu, TImageList& images, TComponent* itemOwner,
               const DesktopMenuHandlers& handlers);

  // The file that keeps the pictures across processes (see IconCacheFile);
  // empty: none. Read by the first rebuild, written when the worker has
  // found something new and has nothing left to find.
  std::wstring IconCache;

  // Posted to the notify window when the worker has found pictures; its
  // handler calls PicturesArrived.
  static constexpr UINT kPicturesFoundMessage = WM_APP + 0x31;
  // The window that hears of found pictures (the main form's); none: they
  // wait for PicturesArrived or WaitForPictures.
  void SetNotifyWindow(HWND window);
  // Puts the pictures the worker found into the last rebuild's images, at
  // the indexes of the entries with their keys, and redraws the open menu's
  // window. True when an image changed.
  bool PicturesArrived(TImageList& images);
  // Waits until the worker has found everything the last rebuild asked for
  // (or the time is up), then as PicturesArrived. True when all was found.
  bool WaitForPictures(TImageList& images,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));

  // How many entries of the last rebuild still show a placeholder.
  int EntriesWaiting() const;

  // The user's Desktop folder's path followed by "\", as the last rebuild read it.
  const std::wstring& DesktopDirectory() const { return desktopDirectory_; }
  // The folder, followed by "\", of the entry with this index (the tag of
  // its item) in the last rebuild; empty for no such entry.
  std::wstring EntryFolder(int index) const;
  // How many items the last rebuild added: entries + 3.
  int ListedItemCount() const { return listedItemCount_; }

private:
  // Keeps the directory read before when the Shell Folders key cannot be opened.
  void ReadDesktopDirectory();
  // The folders to list: the user's, then the shared one unless it is the same.
  std::vector<std::wstring> DesktopFolders() const;
  // Hands what the rebuild could not show yet to the worker.
  void FindPictures(std::vector<IconSource> sources, int width, int height);

  std::wstring desktopDirectory_;
  int listedItemCount_ = 0;
  std::vector<DesktopEntry> entries_; // of the last rebuild, by entry index
  DesktopListing listing_;
  DesktopIcons icons_;
  std::vector<std::wstring> keys_; // of the last rebuild's entries, by entry index
  std::vector<Picture> shown_;     // what the image list holds for them
  struct Notify {
    std::mutex Lock;
    HWND Window = nullptr;
  };
  std::shared_ptr<Notify> notify_ = std::make_shared<Notify>();
  std::unique_ptr<IconWorker> worker_;
  bool cacheRead_ = false;
  bool unsaved_ = false; // pictures found that the cache file does not hold yet
};

// The process's Desktop menu state, kept from the first rebuild to the end of
// the process.
DesktopMenu& TheDesktopMenu();

} // namespace trelvix
