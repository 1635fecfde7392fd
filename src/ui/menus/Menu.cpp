#include "ui/menus/Menu.h"

namespace trelvix {

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
  items_->menu_ = this;
}

TMenu::~TMenu() {
  items_->menu_ = nullptr;
  items_->Free();
}

HMENU TMenu::Handle() { return items_->Handle(); }

TMenuItem* TMenu::FindItem(UINT_PTR value, TFindItemKind kind) const {
  switch (kind) {
  case fkCommand:
    return value <= 0xFFFF ? items_->FindByCommand(static_cast<WORD>(value)) : nullptr;
  case fkHandle:
    return items_->FindByHandle(reinterpret_cast<HMENU>(value));
  case fkShortCut:
    break;
  }
  return nullptr;
}

bool TMenu::DispatchCommand(WORD command) {
  TMenuItem* item = items_->FindByCommand(command);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::MenuChanged(TMenuItem*) {}

} // namespace trelvix
