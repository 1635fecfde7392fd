#pragma once
#include <windows.h>

namespace trelvix {

// A window message as handed to message handlers and object-bound window
// procedures. Handlers read the arguments and may set Result.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Notifications of the component layer itself (private range 0xB000..).
// A character typed with Alt, offered to every control of a form (WParam: the
// character); a control that takes it sets Result to 1.
inline constexpr UINT CM_DIALOGCHAR = 0xB006;
// The mouse moved onto or off a windowless control.
inline constexpr UINT CM_MOUSEENTER = 0xB013;
inline constexpr UINT CM_MOUSELEAVE = 0xB014;
inline constexpr UINT CM_MENUCHANGED = 0xB015;

} // namespace trelvix
