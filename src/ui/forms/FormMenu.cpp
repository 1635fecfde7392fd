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
  if (!handle_) return;
  HMENU bar = menu_ && menu_->Items()->Count() > 0 ? menu_->Handle() : nullptr;
  if (::GetMenu(handle_) != bar) ::SetMenu(handle_, bar);
  else if (bar) DrawMenuBar(handle_);
}

void TForm::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == menu_) {
    menu_ = nullptr;
    if (handle_) ::SetMenu(handle_, nullptr);
  }
  if (component == popupMenu_) popupMenu_ = nullptr;
}

} // namespace trelvix
