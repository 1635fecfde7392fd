#include "menus97/MenuHook.h"

#include "menus97/CustomMenuBar97.h"
#include "menus97/MenuSpeedButton.h"
#include "ui/forms/Application.h"

namespace trelvix {

TCustomMenuBar97* ActiveMenuBar = nullptr;
TMenuSpeedButton* CurrentMenuButton = nullptr;

namespace {

HHOOK hookHandle = nullptr;

// A press and its release: a press alone would leave the key down in the
// keyboard state for whoever reads it next.
void SendInputKeyPress(WORD key, ULONG_PTR extraInfo) {
  INPUT inputs[2] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwExtraInfo = extraInfo;
  }
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof(INPUT));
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
    if (count == 0) return false;
    const int index =
        bar.NeighbourIndex(IndexOf(bar, CurrentMenuButton), msg.wParam == VK_LEFT ? -1 : 1);
    bar.SetSelectedIndex(index);
    auto* next = dynamic_cast<TMenuSpeedButton*>(bar.Controls(index));
    if (!next || next == CurrentMenuButton || next->Parent() != &bar) return false;
    if (TMenuSpeedButton* open = CurrentMenuButton)
      open->MouseUp(mbLeft, 0, open->Left(), open->Top());
    CurrentMenuButton = next;
    PostPress(bar, POINT{next->Left(), next->Top()});
    return true;
  }
  case WM_MOUSEMOVE: {
    const POINT point = BarPoint(bar, msg);
    auto* under = dynamic_cast<TMenuSpeedButton*>(bar.ControlAtPos(point));
    if (!under || under == CurrentMenuButton || under->Parent() != &bar) return false;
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
    // The click on the open menu's own button closes the menu.
    SendKeyPress(VK_ESCAPE, static_cast<ULONG_PTR>(msg.lParam));
    under->MouseUp(mbLeft, 0, point.x, point.y);
    return true;
  }
  default:
    return false;
  }
}

} // namespace

TSendKeyPress SendKeyPress = &SendInputKeyPress;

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
