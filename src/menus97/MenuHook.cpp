#include "menus97/MenuHook.h"

#include "menus97/CustomMenuBar97.h"
#include "menus97/MenuAccel.h"
#include "menus97/MenuSpeedButton.h"
#include "ui/forms/Application.h"
#include "ui/menus/MenuHighlight.h"
#include "ui/menus/OpenMenuWindows.h"

namespace trelvix {

TCustomMenuBar97* ActiveMenuBar = nullptr;
TMenuSpeedButton* CurrentMenuButton = nullptr;

namespace {

HHOOK hookHandle = nullptr;

// Sub-menus open inside one another at most this deep; a bound on the walk.
constexpr int kMaxMenuDepth = 64;

// A menu window of this thread shows menu.
bool MenuShown(HMENU menu) {
  for (HWND window : OpenMenuWindows())
    if (MenuOfWindow(window) == menu) return true;
  return false;
}

// The innermost menu shown of those opened from top: the highlighted item's
// sub-menu as long as it shows.
HMENU InnermostMenu(HMENU top) {
  HMENU menu = top;
  for (int depth = 0; depth < kMaxMenuDepth; ++depth) {
    const int highlighted = HighlightedPosition(menu);
    HMENU sub = highlighted >= 0 ? GetSubMenu(menu, highlighted) : nullptr;
    if (!sub || !MenuShown(sub)) break;
    menu = sub;
  }
  return menu;
}

// Left and Right go to the neighbouring button only where a menu bar of the
// platform would go to its neighbour: Left in the button's own drop-down
// (in a sub-menu it closes the sub-menu), Right on an item that opens no
// sub-menu (on one that does, it opens it).
bool KeyLeavesMenu(WPARAM key) {
  if (!CurrentMenuButton || !CurrentMenuButton->HasMenu()) return true;
  const auto top = reinterpret_cast<HMENU>(CurrentMenuButton->Tag());
  const HMENU innermost = InnermostMenu(top);
  if (key == VK_LEFT) return innermost == top;
  const int highlighted = HighlightedPosition(innermost);
  return highlighted < 0 || !GetSubMenu(innermost, highlighted);
}

bool HasMenu(TControl* control) {
  auto* button = dynamic_cast<TMenuSpeedButton*>(control);
  return button && button->HasMenu();
}

int IndexOf(const TCustomMenuBar97& bar, const TControl* control) {
  for (int i = 0; i < bar.ControlCount(); ++i)
    if (bar.Controls(i) == control) return i;
  return bar.ControlCount();
}

// The point of a mouse message in the bar's client coordinates. The message's
// own point is in screen coordinates whichever window the menu gave it to.
POINT BarPoint(TCustomMenuBar97& bar, const MSG& msg) {
  POINT point = msg.pt;
  ScreenToClient(bar.Handle(), &point);
  return point;
}

// The press the hook posted to open the next button's menu. The menu loop
// shows it to the hook too, with the cursor's point, which may well be over
// the new current button: it must not be taken for a click on that button.
struct PostedPress {
  HWND Bar = nullptr;
  LPARAM Point = 0;
};
PostedPress postedPress;

void PostPress(TCustomMenuBar97& bar, POINT point) {
  postedPress = {bar.Handle(), MAKELPARAM(point.x, point.y)};
  PostMessageW(postedPress.Bar, WM_LBUTTONDOWN, MK_LBUTTON, postedPress.Point);
}

bool IsPostedPress(const MSG& msg) {
  if (!postedPress.Bar || msg.hwnd != postedPress.Bar || msg.lParam != postedPress.Point)
    return false;
  postedPress = {};
  return true;
}

// True when the message was taken.
bool FilterMenuMessage(const MSG& msg) {
  TCustomMenuBar97& bar = *ActiveMenuBar;
  switch (msg.message) {
  case WM_KEYDOWN: {
    if (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT) return false;
    const int count = bar.ControlCount();
    if (count == 0 || !KeyLeavesMenu(msg.wParam)) return false;
    const int step = msg.wParam == VK_LEFT ? -1 : 1;
    // A button without a menu runs its item when pressed: the keys pass it by.
    int index = bar.NeighbourIndex(IndexOf(bar, CurrentMenuButton), step);
    for (int tries = 1; tries < count && !HasMenu(bar.Controls(index)); ++tries)
      index = bar.NeighbourIndex(index, step);
    bar.SetSelectedIndex(index);
    auto* next = dynamic_cast<TMenuSpeedButton*>(bar.Controls(index));
    if (!next || next == CurrentMenuButton || next->Parent() != &bar || !next->HasMenu())
      return false;
    if (TMenuSpeedButton* open = CurrentMenuButton)
      open->MouseUp(mbLeft, 0, open->Left(), open->Top());
    CurrentMenuButton = next;
    PostPress(bar, POINT{next->Left(), next->Top()});
    return true;
  }
  case WM_MOUSEMOVE: {
    const POINT point = BarPoint(bar, msg);
    auto* under = dynamic_cast<TMenuSpeedButton*>(bar.ControlAtPos(point));
    if (!under || under == CurrentMenuButton || under->Parent() != &bar || !under->HasMenu())
      return false;
    if (TMenuSpeedButton* open = CurrentMenuButton) open->MouseUp(mbLeft, 0, point.x, point.y);
    CurrentMenuButton = under;
    bar.SetSelectedIndex(IndexOf(bar, under));
    PostPress(bar, point);
    return true;
  }
  case WM_LBUTTONDOWN: {
    if (IsPostedPress(msg)) return false;
    const POINT point = BarPoint(bar, msg);
    auto* under = dynamic_cast<TMenuSpeedButton*>(bar.ControlAtPos(point));
    if (!under || under != CurrentMenuButton || under->Parent() != &bar) return false;
    // The click on the open menu's own button closes the whole menu, its
    // open sub-menus too.
    EndMenu();
    under->MouseUp(mbLeft, 0, point.x, point.y);
    return true;
  }
  default:
    return false;
  }
}

} // namespace

HHOOK MenuHookHandle() { return hookHandle; }

void InstallMenuHook() {
  if (hookHandle) return;
  postedPress = {}; // one that a loop ended before seeing is no longer ours
  hookHandle = SetWindowsHookExW(WH_MSGFILTER, &MenuHookProc, nullptr, GetCurrentThreadId());
}

void RemoveMenuHook() {
  if (hookHandle) UnhookWindowsHookEx(hookHandle);
  hookHandle = nullptr;
}

LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    if (code == MSGF_MENU && ActiveMenuBar && lParam &&
        FilterMenuMessage(*reinterpret_cast<const MSG*>(lParam)))
      return 1;
  } catch (...) {
    HandleCurrentException();
  }
  return CallNextHookEx(hookHandle, code, wParam, lParam);
}

} // namespace trelvix
