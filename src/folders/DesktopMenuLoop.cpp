#include "folders/DesktopMenuLoop.h"

#include "ui/forms/Application.h"
#include "ui/menus/MenuHighlight.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/OpenMenuWindows.h"
#include "ui/menus/PopupMenu.h"

#include <vector>

namespace trelvix {

namespace {

// The hook's loop: one per thread, and the Desktop menu is on the GUI thread.
DesktopMenuLoop* hooked = nullptr;

// The platform menu window under the screen point, and the position of its
// item there; false when there is none.
bool MenuItemAtPoint(POINT at, HMENU& menu, int& position) {
  const HWND window = WindowFromPoint(at);
  if (!IsMenuWindow(window)) return false;
  menu = MenuOfWindow(window);
  position = menu ? MenuItemFromPoint(nullptr, menu, at) : -1;
  return position >= 0;
}

// The platform menus this thread shows.
std::vector<HMENU> OpenMenus() {
  std::vector<HMENU> menus;
  for (HWND window : OpenMenuWindows())
    if (HMENU menu = MenuOfWindow(window)) menus.push_back(menu);
  return menus;
}

} // namespace

DesktopMenuLoop::~DesktopMenuLoop() { StopHook(); }

void DesktopMenuLoop::Watch(HWND popupList, TPopupMenu* menu) {
  menu_ = menu;
  if (!popupList || subclass_.Window() == popupList) return;
  subclass_.Install(popupList, [this](TMessage& message) { WndProc(message); });
}

TMenuItem* DesktopMenuLoop::ItemAt(HMENU menu, int position) const {
  if (!menu_ || !menu || position < 0) return nullptr;
  TMenuItem* parent = menu == menu_->Handle()
                          ? menu_->Items()
                          : menu_->FindItem(reinterpret_cast<UINT_PTR>(menu), fkHandle);
  if (!parent || position >= parent->Count()) return nullptr;
  return parent->Items(position);
}

TMenuItem* DesktopMenuLoop::HighlightedItem() const {
  TMenuItem* deepest = nullptr;
  int deepestLevel = -1;
  for (HMENU menu : OpenMenus()) {
    TMenuItem* item = ItemAt(menu, HighlightedPosition(menu));
    if (!item) continue;
    int level = 0;
    for (const TMenuItem* up = item->Parent(); up; up = up->Parent()) ++level;
    if (level > deepestLevel) {
      deepest = item;
      deepestLevel = level;
    }
  }
  return deepest;
}

void DesktopMenuLoop::WndProc(TMessage& message) {
  // The menu opens and the loop goes on whatever a handler did; the styling
  // still sees every message.
  try {
    switch (message.Msg) {
    case WM_ENTERMENULOOP:
      if (loops_++ == 0) StartHook();
      break;
    case WM_EXITMENULOOP:
      if (loops_ > 0 && --loops_ == 0) {
        StopHook();
        if (OnMenuClosed) OnMenuClosed();
      }
      break;
    case WM_INITMENUPOPUP:
      if (OnMenuOpening && !busy_) OnMenuOpening(reinterpret_cast<HMENU>(message.WParam));
      break;
    case WM_MENURBUTTONUP:
      if (!busy_ && OnItemRightClick) {
        if (TMenuItem* item =
                ItemAt(reinterpret_cast<HMENU>(message.LParam), static_cast<int>(message.WParam))) {
          POINT at{};
          GetCursorPos(&at);
          busy_ = true;
          const bool taken = OnItemRightClick(*item, at);
          busy_ = false;
          if (taken) return;
        }
      }
      break;
    default:
      break;
    }
    if (OnOtherMessage && OnOtherMessage(message)) return;
  } catch (...) {
    busy_ = false;
    HandleCurrentException();
  }
  subclass_.CallPrevious(message);
}

void DesktopMenuLoop::StartHook() {
  if (hook_ || hooked) return;
  hook_ = SetWindowsHookExW(WH_MSGFILTER, &HookProc, nullptr, GetCurrentThreadId());
  if (hook_) hooked = this;
}

void DesktopMenuLoop::StopHook() {
  if (!hook_) return;
  UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  hooked = nullptr;
}

bool DesktopMenuLoop::Filter(const MSG& message) {
  if (busy_) return false;
  HMENU menu = nullptr;
  int position = -1;
  TMenuItem* item = nullptr;
  switch (message.message) {
  case WM_LBUTTONUP:
    if (!MenuItemAtPoint(message.pt, menu, position)) return false;
    item = ItemAt(menu, position);
    break;
  case WM_KEYDOWN:
    if (message.wParam != VK_RETURN) return false;
    item = HighlightedItem();
    break;
  case WM_RBUTTONUP: {
    if (!OnItemRightClick || !MenuItemAtPoint(message.pt, menu, position)) return false;
    item = ItemAt(menu, position);
    if (!item) return false;
    busy_ = true;
    const bool taken = OnItemRightClick(*item, message.pt);
    busy_ = false;
    return taken;
  }
  default:
    return false;
  }
  if (!item || item->Count() == 0 || !OnSubmenuItemChosen) return false;
  busy_ = true;
  const bool taken = OnSubmenuItemChosen(*item);
  busy_ = false;
  return taken;
}

LRESULT CALLBACK DesktopMenuLoop::HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (code == MSGF_MENU && hooked && lParam &&
        hooked->Filter(*reinterpret_cast<const MSG*>(lParam)))
      return TRUE;
  } catch (...) {
    if (hooked) hooked->busy_ = false;
    HandleCurrentException();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace trelvix
