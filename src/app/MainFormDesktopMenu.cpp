// The main form's handlers of the Desktop menu.
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "folders/DesktopCaption.h"
#include "folders/FolderMenuItem.h"
#include "menus97/CustomMenus97.h"
#include "menus97/PopupMenus97.h"
#include "ui/core/Exception.h"
#include "ui/forms/Application.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

namespace {

// A measuring or drawing request for an item the menu styling converted.
bool IsStyledItemRequest(const TMessage& message) {
  if (message.Msg == WM_DRAWITEM) {
    const auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    return request && TCustomMenus97::FromItemData(request->itemData);
  }
  if (message.Msg == WM_MEASUREITEM) {
    const auto* request = reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam);
    return request && TCustomMenus97::FromItemData(request->itemData);
  }
  return false;
}

template <class T> T* ComponentNamed(const TComponent& owner, std::wstring_view name) {
  return dynamic_cast<T*>(owner.FindComponent(name));
}

} // namespace

void TForm1::UseMenuScale(TCustomMenus97* styling, TImageList& images) {
  // The menu opens at the pointer: the shell's icons at the small-icon size
  // of that monitor's scale, not 16 x 16 pictures stretched.
  const UINT dpi = MenuDpi ? MenuDpi() : DpiAtCursor();
  if (styling) {
    // Long names are shortened as measured in the font the styled menu
    // draws, and columns hold as many of its rows as fit, at its scale.
    TheDesktopMenu().CaptionFont = [styling] { return styling->FontAtDpi().Handle(); };
    TheDesktopMenu().RowsPerColumn = [styling] {
      return ScreenRowsPerColumn(styling->RowHeight());
    };
    // Its items drawn at the scale of its icons, found once per opening: the
    // monitor under the pointer asked on every item's measuring and drawing
    // request was most of a large sub-menu's time.
    styling->SetFixedDpi(dpi);
  }
  images.SetWidth(SystemMetricForDpi(SM_CXSMICON, dpi));
  images.SetHeight(SystemMetricForDpi(SM_CYSMICON, dpi));
  TheDesktopMenu().SetNotifyWindow(Handle());
}

void TForm1::PopupMenu1Popup(TObject*) {
  auto* menu = ComponentNamed<TPopupMenu>(*this, L"PopupMenu1");
  auto* images = ComponentNamed<TImageList>(*this, L"ImageList1");
  if (!menu || !images) return;
  WatchDesktopMenu(*menu);
  try {
    UseMenuScale(ComponentNamed<TCustomMenus97>(*this, L"PopupMenus971"), *images);
    TheDesktopMenu().Rebuild(*menu, *images, this,
                             {[this](TObject* sender) { MyPopupHandler(sender); },
                              [this](TObject* sender) { AboutShow(sender); },
                              [this](TObject* sender) { Exit(sender); },
                              [this](const std::wstring& path, const std::wstring& folder) {
                                LaunchAndReport(path, folder, SW_SHOW);
                              }});
    reportedRebuildError_.clear();
  } catch (const std::exception& error) {
    // The menu opens anyway, so that the user can reach Options and Exit; a
    // failure that stays (a bad registry value) is not reported on every click.
    // What it says tells a repeated error from a new one.
    const std::wstring text = ExceptionMessage(error);
    if (text == reportedRebuildError_) return;
    reportedRebuildError_ = text;
    if (Application) Application->HandleException(error);
  }
}

void TForm1::CreateFolderMenu() {
  auto* trayStyling = ComponentNamed<TCustomMenus97>(*this, L"PopupMenus971");
  if (!trayStyling || FindComponent(kFolderMenuName)) return;
  auto* menu = new TPopupMenu(this);
  menu->SetName(kFolderMenuName);
  menu->OnPopup = [this](TObject* sender) { FolderMenuPopup(sender); };
  // Made before the Desktop menu's loop watches the popup list, like the
  // tray menu's styling, so that a sub-menu is filled before it is styled.
  auto* styling = new TPopupMenus97(this);
  styling->SetName(kFolderMenuStylingName);
  styling->AssignLook(*trayStyling);
  styling->SetPopupMenu(menu);
}

void TForm1::FolderMenuPopup(TObject*) {
  auto* menu = ComponentNamed<TPopupMenu>(*this, kFolderMenuName);
  auto* images = ComponentNamed<TImageList>(*this, L"ImageList1");
  auto* styling = ComponentNamed<TCustomMenus97>(*this, kFolderMenuStylingName);
  if (!menu || !images) return;
  WatchDesktopMenu(*menu);
  if (styling) styling->SetBannerText(FolderDisplayName(folderMenuFolder_));
  UseMenuScale(styling, *images);
  TheDesktopMenu().RebuildFolder(*menu, *images, folderMenuFolder_,
                                 [this](const std::wstring& path, const std::wstring& folder) {
                                   LaunchAndReport(path, folder, SW_SHOW);
                                 });
}

void TForm1::WatchDesktopMenu(TPopupMenu& menu) {
  // Put in front of the popup-list window's procedure after the styling's,
  // so that a folder's sub-menu has its items before they are styled.
  if (!desktopMenuLoop_.Watching()) {
    desktopMenuLoop_.OnMenuOpening = [this](HMENU opening) { DesktopMenuOpening(opening); };
    desktopMenuLoop_.OnSubmenuItemChosen = [](TMenuItem& item) {
      if (!dynamic_cast<TFolderMenuItem*>(&item)) return false;
      // Chosen as any entry is: its command reaches the popup list once the
      // menu has closed.
      EndMenu();
      PostMessageW(PopupList::Window(), WM_COMMAND, item.Command(), 0);
      return true;
    };
    desktopMenuLoop_.OnItemRightClick = [this](TMenuItem& item, POINT at) {
      const std::wstring path = TheDesktopMenu().EntryPath(item);
      if (path.empty()) return false;
      shellContextMenu_.Show(PopupList::Window(), path, at);
      // The Desktop menu closes, and then the chosen command runs (see
      // OnMenuClosed). What it did (a deleted or renamed entry) shows at the
      // next opening.
      EndMenu();
      return true;
    };
    // The shell's command runs once the menu's loop has ended, so that a
    // question it asks (whether to delete) does not stand inside that loop,
    // which then did not always close after one answered with the mouse.
    desktopMenuLoop_.OnMenuClosed = [this] {
      TheDesktopMenu().MenuClosed();
      if (shellContextMenu_.CommandChosen()) PostMessageW(Handle(), kRunShellCommandMessage, 0, 0);
    };
    desktopMenuLoop_.OnOtherMessage = [this](TMessage& message) {
      // The menu's loop has nothing left to do: the menu shows, and the
      // icons' lookups may take the processor.
      if (message.Msg == WM_ENTERIDLE) TheDesktopMenu().MenuShown();
      // The styled items' own requests are not the shell's.
      if (IsStyledItemRequest(message)) return false;
      return shellContextMenu_.HandleMenuMessage(message);
    };
  }
  desktopMenuLoop_.Watch(PopupList::Window(), &menu);
}

void TForm1::DesktopMenuOpening(HMENU opening) {
  // The watched menu: the tray menu or a folder's.
  TPopupMenu* menu = desktopMenuLoop_.Menu();
  auto* images = ComponentNamed<TImageList>(*this, L"ImageList1");
  if (menu && images) TheDesktopMenu().FillSubmenu(*menu, *images, opening);
}

void TForm1::WMPicturesFound(TMessage&) {
  if (auto* images = ComponentNamed<TImageList>(*this, L"ImageList1"))
    TheDesktopMenu().PicturesArrived(*images);
}

void TForm1::WMListingFound(TMessage&) {
  if (TPopupMenu* menu = desktopMenuLoop_.Menu()) TheDesktopMenu().ListingsArrived(*menu);
}

void TForm1::MyPopupHandler(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item) return;
  // The entry opens from its own folder (the user's or the shared Desktop,
  // the one above a listed folder), by full path: the shell does not search
  // the directory for a shortcut given by bare name, and a name gone from the
  // Desktop since the rebuild must not be found elsewhere on the search path.
  std::wstring path = TheDesktopMenu().EntryPath(*item);
  std::wstring folder = TheDesktopMenu().EntryFolder(item->Tag());
  // An item the last rebuild did not list (none can be chosen) opens from the
  // user's Desktop, as every entry did before the shared Desktop was listed.
  if (path.empty() || folder.empty()) {
    folder = TheDesktopMenu().DesktopDirectory();
    path = folder + item->Hint();
  }
  LaunchAndReport(path, folder, SW_SHOW);
}

void TForm1::AboutShow(TObject*) { ShowOptions(); }

std::wstring TForm1::doubleamp(const std::wstring& text) const { return trelvix::doubleamp(text); }

void TForm1::WMRunShellCommand(TMessage&) { shellContextMenu_.RunChosen(); }

} // namespace trelvix
