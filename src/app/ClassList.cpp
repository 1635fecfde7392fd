/*
 * Binds the names of component classes to the C++ types that implement them, one
 * RegisterComponentClass call for each pair. The type is a template argument and the name a plain
 * string, so the compiler does not notice when the two disagree. The soak run and the menu demo
 * call the function once, before they create the application object and their first form.
 */
#include "app/ClassList.h"

#include "dialogs/LinkLabel.h"
#include "menus97/CustomMenuBar97.h"
#include "menus97/MainMenus97.h"
#include "menus97/PopupMenus97.h"
#include "tray/Tray.h"
#include "ui/buttons/Button.h"
#include "ui/buttons/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/HotKey.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/Panel.h"
#include "ui/buttons/RadioButton.h"
#include "ui/controls/SpeedButton.h"
#include "ui/controls/TabSheet.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/OpenDialog.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

// A further component class needs its header included above and a line here, with the string
// spelled like the type. The form classes, such as TForm1 and TMenuDemoForm, are not in this list:
// the programs name those types directly in their own code.
void RegisterTrelvixClasses() {
  RegisterComponentClass<TMainMenu>(L"TMainMenu");
  RegisterComponentClass<TPopupMenu>(L"TPopupMenu");
  RegisterComponentClass<TMenuItem>(L"TMenuItem");
  RegisterComponentClass<TkxTray>(L"TkxTray");
  RegisterComponentClass<TImageList>(L"TImageList");
  RegisterComponentClass<TPageControl>(L"TPageControl");
  RegisterComponentClass<TTabSheet>(L"TTabSheet");
  RegisterComponentClass<TLabel>(L"TLabel");
  RegisterComponentClass<TLinkLabel>(L"TLinkLabel");
  RegisterComponentClass<TEdit>(L"TEdit");
  RegisterComponentClass<THotKey>(L"THotKey");
  RegisterComponentClass<TButton>(L"TButton");
  RegisterComponentClass<TGroupBox>(L"TGroupBox");
  RegisterComponentClass<TRadioButton>(L"TRadioButton");
  RegisterComponentClass<TImage>(L"TImage");
  RegisterComponentClass<TOpenDialog>(L"TOpenDialog");
  RegisterComponentClass<TFolderDialog>(L"TFolderDialog");
  RegisterComponentClass<TCheckBox>(L"TCheckBox");
  RegisterComponentClass<TListView>(L"TListView");
  RegisterComponentClass<TPopupMenus97>(L"TPopupMenus97");
  RegisterComponentClass<TMainMenus97>(L"TMainMenus97");
  RegisterComponentClass<TPanel>(L"TPanel");
  RegisterComponentClass<TSpeedButton>(L"TSpeedButton");
  RegisterComponentClass<TCustomMenuBar97>(L"TCustomMenuBar97");
}

} // namespace trelvix
