#include "ui/menus/MainMenu.h"

#include "ui/forms/Form.h"

namespace trelvix {

TMainMenu::~TMainMenu() {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (form && form->Menu() == this) form->SetMenu(nullptr);
}

void TMainMenu::MenuChanged(TMenuItem* source) {
  TMenu::MenuChanged(source);
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form || !form->HandleAllocated() || form->Menu() != this) return;
  // The bar shows the entries and the drop-downs' own menus (a window menu
  // rebuilt from its items has lost its list of windows): only their changes
  // concern the form's window. A change deeper down may come while a
  // drop-down is drawn (a drawn title disables its own item), when redrawing
  // the bar would run a drawing request inside the other.
  if (source == Items() || source->Parent() == Items()) form->MenuChanged();
  SendMessageW(form->Handle(), CM_MENUCHANGED, 0, 0);
}

} // namespace trelvix
