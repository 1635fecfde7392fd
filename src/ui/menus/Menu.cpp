/*
 * Owns the root item of a menu tree and finds entries in it by command, platform menu or shortcut,
 * depth first, to run their Click.
 */
#include "ui/menus/Menu.h"

namespace trelvix {

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
  items_->menu_ = this;
}

TMenu::~TMenu() {
  // Cleared first because the root, while it is destroyed, removes its sub-items, and each removal
  // would otherwise call MenuChanged on this dying menu.
  items_->menu_ = nullptr;
  items_->Free();
}

HMENU TMenu::Handle() { return items_->Handle(); }

TMenuItem* TMenu::FindItem(UINT_PTR value, TFindItemKind kind) const {
  switch (kind) {
  case fkCommand:
    // Without the range check the cast would turn 0x10005 into command 5.
    return value <= 0xFFFF ? items_->FindByCommand(static_cast<WORD>(value)) : nullptr;
  case fkHandle:
    return items_->FindByHandle(reinterpret_cast<HMENU>(value));
  case fkShortCut:
    // Zero marks an item without a shortcut, so searching for it would match the first such entry.
    return value != 0 && value <= 0xFFFF ? FindShortCut(*items_, static_cast<TShortCut>(value))
                                         : nullptr;
  }
  return nullptr;
}

TMenuItem* TMenu::FindShortCut(const TMenuItem& parent, TShortCut shortCut) {
  // An item is tested before its sub-items; the parent itself is not tested.
  for (int i = 0; i < parent.Count(); ++i) {
    TMenuItem* item = parent.Items(i);
    if (item->ShortCut() == shortCut) return item;
    if (TMenuItem* found = FindShortCut(*item, shortCut)) return found;
  }
  return nullptr;
}

bool TMenu::IsShortCut(WORD key) {
  TShortCut shortCut = key;
  if (GetKeyState(VK_SHIFT) < 0) shortCut |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) shortCut |= scCtrl;
  if (GetKeyState(VK_MENU) < 0) shortCut |= scAlt;
  TMenuItem* item = FindItem(shortCut, fkShortCut);
  if (!item) return false;
  // Disabled items and those in a disabled drop-down take no keys.
  for (TMenuItem* up = item; up; up = up->Parent())
    if (!up->Enabled()) return false;
  item->Click();
  return true;
}

bool TMenu::DispatchCommand(WORD command) {
  TMenuItem* item = items_->FindByCommand(command);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::MenuChanged(TMenuItem*) {}

} // namespace trelvix
