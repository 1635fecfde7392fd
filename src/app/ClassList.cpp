#include "app/ClassList.h"

#include "tray/Tray.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

void RegisterTrelvixClasses() {
  RegisterComponentClass<TMainMenu>(L"TMainMenu");
  RegisterComponentClass<TPopupMenu>(L"TPopupMenu");
  RegisterComponentClass<TMenuItem>(L"TMenuItem");
  RegisterComponentClass<TkxTray>(L"TkxTray");
  RegisterComponentClass<TImageList>(L"TImageList");
}

} // namespace trelvix
