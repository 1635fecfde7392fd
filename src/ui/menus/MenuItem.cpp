#include "ui/menus/MenuItem.h"

#include "ui/core/Exception.h"
#include "ui/forms/PropertySetters.h"
#include "ui/menus/Menu.h"

#include <algorithm>
#include <bitset>

namespace trelvix {

namespace {

// Command identifiers are 16 bits wide and unique in the process; 0 is never
// handed out, nor are those from 60000 up: they are the platform's (the MDI
// window list counts from 0xFF00, system commands from 0xF000).
constexpr unsigned kCommandLimit = 60000;

class CommandPool {
public:
  WORD Take() {
    for (unsigned i = 0; i < kCommandLimit; ++i) {
      unsigned id = (next_ + i) % kCommandLimit;
      if (id != 0 && !used_[id]) {
        used_[id] = true;
        next_ = id + 1;
        return static_cast<WORD>(id);
      }
    }
    throw Exception(L"Out of menu command identifiers");
  }
  void Give(WORD id) { used_[id] = false; }

private:
  std::bitset<kCommandLimit> used_;
  unsigned next_ = 1;
};

CommandPool& Commands() {
  static CommandPool pool;
  return pool;
}

// Takes every entry out of menu, leaving the sub-menus alive. From the last
// one: the platform moves the entries after a removed one up, so that
// removing the first one each time cost as many moves as the square of a
// large menu's length.
void RemoveAllEntries(HMENU menu) {
  for (int count = GetMenuItemCount(menu); count > 0; --count)
    RemoveMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
}

// Revisions are drawn from one counter, so that an item made where another
// was freed never shows that one's revision.
unsigned NextRevision() {
  static unsigned revision = 0;
  return ++revision;
}

} // namespace

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(Commands().Take()) {}

TMenuItem::~TMenuItem() {
  if (parent_) parent_->Remove(this);
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    Remove(last);
    if (!last->Owner()) last->Free(); // items owned by a component go with their owner
  }
  if (handle_) {
    // Sub-menus still attached belong to items that may live on.
    RemoveAllEntries(handle_);
    DestroyMenu(handle_);
  }
  Commands().Give(command_);
}

void TMenuItem::SetCaption(const std::wstring& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  ItemChanged();
}
void TMenuItem::SetBreak(TMenuBreak value) {
  if (value == break_) return;
  break_ = value;
  ItemChanged();
}
void TMenuItem::SetChecked(bool value) {
  if (value == checked_) return;
  checked_ = value;
  ItemChanged();
}
void TMenuItem::SetRadioItem(bool value) {
  if (value == radioItem_) return;
  radioItem_ = value;
  ItemChanged();
}
void TMenuItem::SetDefault(bool value) {
  if (value == default_) return;
  default_ = value;
  ItemChanged();
}
void TMenuItem::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  // Only the item's state changes: a platform menu already built is changed
  // in place, as it may be on screen (a drawn title disables its own item).
  if (parent_ && parent_->handle_ && !parent_->stale_ && caption_ != L"-") {
    EnableMenuItem(parent_->handle_, static_cast<UINT>(MenuIndex()),
                   MF_BYPOSITION | (value ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
    if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
    return;
  }
  ItemChanged();
}
void TMenuItem::SetShortCut(TShortCut value) {
  if (value == shortCut_) return;
  shortCut_ = value;
  ItemChanged();
}

int TMenuItem::MenuIndex() const {
  if (!parent_) return -1;
  auto at = std::find(parent_->items_.begin(), parent_->items_.end(), this);
  return static_cast<int>(at - parent_->items_.begin());
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* item = this;
  while (item->parent_) item = item->parent_;
  return item->menu_;
}

void TMenuItem::Add(TMenuItem* item) { Insert(Count(), item); }

void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item) return;
  if (item->parent_) throw Exception(L"Menu inserted twice");
  if (index < 0 || index > Count())
    throw Exception(FormatMessageText(L"List index out of bounds (%s)", std::to_wstring(index)));
  const bool firstSubItem = items_.empty();
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  Changed(firstSubItem);
}

void TMenuItem::Remove(TMenuItem* item) {
  auto at = std::find(items_.begin(), items_.end(), item);
  if (at == items_.end()) return;
  items_.erase(at);
  item->parent_ = nullptr;
  Changed(items_.empty());
}

void TMenuItem::Clear() {
  while (!items_.empty()) {
    TMenuItem* last = items_.back();
    Remove(last);
    last->Free();
  }
}

TMenuItem* TMenuItem::FindByCommand(WORD command) {
  if (command_ == command) return this;
  for (TMenuItem* item : items_)
    if (TMenuItem* found = item->FindByCommand(command)) return found;
  return nullptr;
}

TMenuItem* TMenuItem::FindByHandle(HMENU menu) {
  if (!menu) return nullptr;
  if (handle_ == menu) return this;
  for (TMenuItem* item : items_)
    if (TMenuItem* found = item->FindByHandle(menu)) return found;
  return nullptr;
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

HMENU TMenuItem::Handle() {
  if (!handle_) {
    // A menu bar is a menu of its own kind; everything else drops down.
    handle_ = menu_ && menu_->IsMenuBar() ? CreateMenu() : CreatePopupMenu();
    stale_ = true;
  }
  if (stale_) RebuildHandle();
  return handle_;
}

void TMenuItem::RebuildHandle() {
  stale_ = false;
  // Sub-menus stay alive while they are detached: they belong to their items.
  RemoveAllEntries(handle_);
  for (TMenuItem* item : items_) {
    MENUITEMINFOW info{sizeof(info)};
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE;
    info.wID = item->command_;
    std::wstring text = item->caption_;
    if (text == L"-") {
      info.fType = MFT_SEPARATOR;
    } else {
      if (item->shortCut_) text += L"\t" + ShortCutToText(item->shortCut_);
      info.fMask |= MIIM_STRING;
      info.dwTypeData = text.data();
      if (item->radioItem_) info.fType |= MFT_RADIOCHECK;
      if (item->checked_) info.fState |= MFS_CHECKED;
      if (item->default_) info.fState |= MFS_DEFAULT;
      if (!item->enabled_) info.fState |= MFS_DISABLED | MFS_GRAYED;
      if (!item->items_.empty()) {
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = item->Handle();
      }
    }
    if (item->break_ == mbBreak) info.fType |= MFT_MENUBREAK;
    if (item->break_ == mbBarBreak) info.fType |= MFT_MENUBARBREAK;
    InsertMenuItemW(handle_, GetMenuItemCount(handle_), TRUE, &info);
  }
}

void TMenuItem::Changed(bool ownEntryChanged) {
  // A platform menu already handed out is rebuilt at once; while the menu is
  // being updated in bulk, once at the end. Only the menus whose entries
  // changed are rebuilt: the others may be open on screen (a sub-menu filled
  // as it opens), and rebuilding them would cost as much as their length.
  // An item that gains its first sub-item or loses its last changes its own
  // entry in its parent's menu; an item updated in bulk itself looks at its
  // entry once, at the end (emptied and filled again, it keeps it).
  stale_ = true;
  if (handle_ && !Updating()) RebuildHandle();
  if (ownEntryChanged && parent_) {
    if (!Updating())
      parent_->RebuildHandleIfHandedOut();
    else if (updateCount_ == 0)
      parent_->stale_ = true;
  }
  for (TMenuItem* item = this; item; item = item->parent_) item->revision_ = NextRevision();
  if (TMenu* menu = GetParentMenu()) menu->MenuChanged(this);
}

void TMenuItem::RebuildHandleIfHandedOut() {
  stale_ = true;
  if (handle_) RebuildHandle();
}

bool TMenuItem::Updating() const {
  for (const TMenuItem* item = this; item; item = item->parent_)
    if (item->updateCount_ > 0) return true;
  return false;
}

void TMenuItem::BeginUpdate() { ++updateCount_; }

void TMenuItem::EndUpdate() {
  if (updateCount_ == 0 || --updateCount_ > 0 || Updating()) return;
  RebuildStale();
  if (parent_ && parent_->handle_ && !parent_->stale_ &&
      (GetSubMenu(parent_->handle_, MenuIndex()) != nullptr) != !items_.empty())
    parent_->RebuildHandleIfHandedOut();
}

void TMenuItem::RebuildStale() {
  if (handle_ && stale_) RebuildHandle();
  for (TMenuItem* item : items_) item->RebuildStale();
}

void TMenuItem::ItemChanged() {
  if (parent_) parent_->Changed(false);
}

namespace {
const TEnumName kBreakNames[] = {
    {L"mbNone", mbNone}, {L"mbBreak", mbBreak}, {L"mbBarBreak", mbBarBreak}};
const TPropertyInfo kMenuItemProperties[] = {
    PropString<&TMenuItem::SetCaption>(L"Caption"),
    PropString<&TMenuItem::SetHint>(L"Hint"),
    PropInt<&TMenuItem::SetTag>(L"Tag"),
    PropEnum<&TMenuItem::SetBreak, kBreakNames>(L"Break"),
    PropBool<&TMenuItem::SetChecked>(L"Checked"),
    PropBool<&TMenuItem::SetRadioItem>(L"RadioItem"),
    PropBool<&TMenuItem::SetDefault>(L"Default"),
    PropBool<&TMenuItem::SetEnabled>(L"Enabled"),
    PropInt<&TMenuItem::SetShortCut>(L"ShortCut"),
    PropInt<&TMenuItem::SetHelpContext>(L"HelpContext"),
    PropEvent<&TMenuItem::OnClick>(L"OnClick"),
};
} // namespace

const TPropertyMap& TMenuItem::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kMenuItemProperties};
  return map;
}

} // namespace trelvix
