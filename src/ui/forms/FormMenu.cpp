// The form's side of its menus: attaching the main menu to the window.
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/PopupMenu.h"

namespace trelvix {

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  if (menu_) RemoveFreeNotification(menu_);
  menu_ = menu;
  if (menu_) FreeNotification(menu_);
  MenuChanged();
}

void TForm::SetPopupMenu(TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_) RemoveFreeNotification(popupMenu_);
  popupMenu_ = menu;
  if (popupMenu_) FreeNotification(popupMenu_);
}

// A main menu without entries shows no menu bar.
void TForm::MenuChanged() {
  if (!HandleAllocated()) return;
  HWND wnd = Handle();
  HMENU bar = menu_ && menu_->Items()->Count() > 0 ? menu_->Handle() : nullptr;
  if (clientHandle_)
    UpdateWindowMenu(bar);
  else if (::GetMenu(wnd) != bar)
    ::SetMenu(wnd, bar);
  else if (bar)
    DrawMenuBar(wnd);
}

void TForm::MenuNotification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  if (component == menu_) {
    menu_ = nullptr;
    if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  }
  if (component == popupMenu_) popupMenu_ = nullptr;
  // The client window keeps the menu's handle until it is given another one;
  // the window menu normally goes only with the form.
  if (component == windowMenu_) windowMenu_ = nullptr;
}

} // namespace trelvix
