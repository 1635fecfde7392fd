/*
 * Passes a change on only to an owning form that has a window and shows this menu.
 */
#include "ui/MainMenu.h"

#include "ui/Form.h"

namespace trelvix {

void TMainMenu::MenuChanged(TMenuItem* source) {
  TMenu::MenuChanged(source);
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form || !form->HandleAllocated() || form->Menu() != this) return;
  form->MenuChanged();
  SendMessageW(form->Handle(), CM_MENUCHANGED, 0, 0);
}

} // namespace trelvix
