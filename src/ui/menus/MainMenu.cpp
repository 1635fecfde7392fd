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
  form->MenuChanged();
  SendMessageW(form->Handle(), CM_MENUCHANGED, 0, 0);
}

} // namespace trelvix
