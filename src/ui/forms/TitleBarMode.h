#pragma once
#include <windows.h>

namespace trelvix {

// Asks the window manager to draw a top-level window's title bar dark, or
// light again, through the attribute DWMWA_USE_IMMERSIVE_DARK_MODE (Windows 10
// 20H1 and later). dwmapi.dll and its DwmSetWindowAttribute are looked up at
// run time, so that the program needs neither: where they are missing
// (Windows 7 without the window manager's library, an older Windows that does
// not know the attribute) the title bar stays as the system draws it.
// Returns the call's result; E_NOTIMPL where there is no such call.
HRESULT SetTitleBarDark(HWND window, bool dark);

} // namespace trelvix
