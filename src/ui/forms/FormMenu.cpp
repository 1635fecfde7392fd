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
  if (::GetMenu(wnd) != bar)
    ::SetMenu(wnd, bar);
  else if (bar)
    DrawMenuBar(wnd);
}

void TForm::WMCommand(TMessage& message) {
  const bool fromMenu = message.LParam == 0 && HIWORD(message.WParam) == 0;
  if (fromMenu && menu_ && menu_->DispatchCommand(LOWORD(message.WParam))) {
    message.Result = 0;
    return;
  }
  TWinControl::WMCommand(message);
}

void TForm::MenuNotification(TComponent* component, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  if (component == menu_) {
    menu_ = nullptr;
    if (HandleAllocated()) ::SetMenu(Handle(), nullptr);
  }
  if (component == popupMenu_) popupMenu_ = nullptr;
}

} // namespace trelvix
