/*
 * Wraps the platform's hotkey control. value_ holds the key until a window exists; CreateWnd hands
 * it over, and from then on HotKey asks the window, because keys the user presses are not written
 * to value_.
 */
#include "ui/controls/HotKey.h"

#include <commctrl.h>

namespace trelvix {

THotKey::THotKey(TComponent* owner) : TWinControl(owner) {
  // A static local, so the window class is registered once, before the first window needs it.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_HOTKEY_CLASS};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  SetBounds(0, 0, 121, 19);
  SetColor(clWindow);
  SetTabStop(true);
}

void THotKey::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(HOTKEY_CLASSW);
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void THotKey::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageW(Handle(), HKM_SETRULES, HKCOMB_NONE | HKCOMB_S,
               MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
  SendMessageW(Handle(), HKM_SETHOTKEY, value_, 0);
}

WORD THotKey::HotKey() {
  if (!HandleAllocated()) return value_;
  return LOWORD(SendMessageW(Handle(), HKM_GETHOTKEY, 0, 0));
}

void THotKey::SetHotKey(WORD value) {
  value_ = value;
  if (HandleAllocated()) SendMessageW(Handle(), HKM_SETHOTKEY, value, 0);
}

void THotKey::WndProc(TMessage& message) {
  // GetKeyState is negative while a key is down, so these tests require Ctrl, Alt and Shift all to
  // be up.
  if (message.Msg == WM_KEYDOWN && (message.WParam == VK_BACK || message.WParam == VK_DELETE) &&
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
    SetHotKey(0);
    message.Result = 0;
    return;
  }
  TWinControl::WndProc(message);
}

} // namespace trelvix
