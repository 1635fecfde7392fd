#pragma once
#include "ui/system/AssociatedIcon.h"
#include "ui/core/Events.h"

#include <functional>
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

// The tray menu's launcher for the Desktop folder: each rebuild replaces the
// menu's items and the image list's images with one item and one icon per
// Desktop entry, in columns that fit the screen, followed by a separator,
// "Options" and "Exit".
class DesktopMenu {
public:
  // The Shell Folders key below HKEY_CURRENT_USER and its value.
  static constexpr wchar_t kShellFoldersKey[] =
      L"SoftWare\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  static constexpr wchar_t kDesktopValue[] = L"Desktop";

  // Replaceable for tests and benchmarks.
  std::function<int()> RowsPerColumn = &ScreenRowsPerColumn;
  std::function<UniqueHIcon(const std::wstring& path)> IconOf = &AssociatedIcon;

  // Items are created owned by itemOwner. Registry and platform errors are
  // raised and leave the menu as far as the rebuild got. While no Desktop
  // folder is known (the Shell Folders key or its value missing before any
  // successful read), only the three fixed items are listed.
  void Rebuild(TPopupMenu& menu, TImageList& images, TComponent* itemOwner,
               const DesktopMenuHandlers& handlers);

  // The Desktop folder's path followed by "\", as the last rebuild read it.
  const std::wstring& DesktopDirectory() const { return desktopDirectory_; }
  // How many items the last rebuild added: entries + 3.
  int ListedItemCount() const { return listedItemCount_; }

private:
  // Keeps the directory read before when the Shell Folders key cannot be opened.
  void ReadDesktopDirectory();
  void AddImage(TImageList& images, const std::wstring& path);

  std::wstring desktopDirectory_;
  int listedItemCount_ = 0;
};

// The process's Desktop menu state, kept from the first rebuild to the end of
// the process.
DesktopMenu& TheDesktopMenu();

} // namespace trelvix
