#include "app/ClassList.h"

#include "tray/Tray.h"
#include "ui/FormReader.h"
#include "ui/ImageList.h"
#include "ui/MainMenu.h"
#include "ui/MenuItem.h"
#include "ui/PopupMenu.h"

namespace trelvix {

void RegisterTrelvixClasses() {
  RegisterComponentClass<TMainMenu>(L"TMainMenu");
  RegisterComponentClass<TPopupMenu>(L"TPopupMenu");
  RegisterComponentClass<TMenuItem>(L"TMenuItem");
  RegisterComponentClass<TkxTray>(L"TkxTray");
  RegisterComponentClass<TImageList>(L"TImageList");
}

} // namespace trelvix
