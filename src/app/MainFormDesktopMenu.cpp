// The main form's handlers of the Desktop menu.
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "ui/core/Exception.h"
#include "ui/forms/Application.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

namespace {

// What identifies an error for telling a repeated one from a new one.
std::wstring ErrorText(const std::exception& error) {
  if (auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  const std::string text = error.what();
  return std::wstring(text.begin(), text.end());
}

template <class T> T* ComponentNamed(const TComponent& owner, std::wstring_view name) {
  return dynamic_cast<T*>(owner.FindComponent(name));
}

} // namespace

void TForm1::PopupMenu1Popup(TObject*) {
  auto* menu = ComponentNamed<TPopupMenu>(*this, L"PopupMenu1");
  auto* images = ComponentNamed<TImageList>(*this, L"ImageList1");
  if (!menu || !images) return;
  try {
    TheDesktopMenu().Rebuild(*menu, *images, this,
                             {[this](TObject* sender) { MyPopupHandler(sender); },
                              [this](TObject* sender) { AboutShow(sender); },
                              [this](TObject* sender) { Exit(sender); }});
    reportedRebuildError_.clear();
  } catch (const std::exception& error) {
    // The menu opens anyway, so that the user can reach Options and Exit; a
    // failure that stays (a bad registry value) is not reported on every click.
    const std::wstring text = ErrorText(error);
    if (text == reportedRebuildError_) return;
    reportedRebuildError_ = text;
    if (Application) Application->HandleException(error);
  }
}

void TForm1::MyPopupHandler(TObject* sender) {
  auto* item = dynamic_cast<TMenuItem*>(sender);
  if (!item) return;
  // The entry opens from its own folder (the user's or the shared Desktop),
  // by full path: the shell does not search the directory for a shortcut
  // given by bare name, and a name gone from the Desktop since the rebuild
  // must not be found elsewhere on the search path.
  std::wstring folder = TheDesktopMenu().EntryFolder(item->Tag());
  // An item the last rebuild did not list (none can be chosen) opens from the
  // user's Desktop, as every entry did before the shared Desktop was listed.
  if (folder.empty()) folder = TheDesktopMenu().DesktopDirectory();
  LaunchAndReport(folder + item->Hint(), folder, SW_SHOW);
}

void TForm1::AboutShow(TObject*) { ShowOptions(); }

std::wstring TForm1::doubleamp(const std::wstring& text) const { return trelvix::doubleamp(text); }

} // namespace trelvix
