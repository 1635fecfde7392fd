#pragma once
#include <windows.h>

#include <vector>

namespace trelvix {

// Whether window is one of the platform's menu windows (class "#32768").
bool IsMenuWindow(HWND window);

// The menu windows that the calling thread shows now: one per open menu and
// sub-menu, in the order the platform lists the thread's windows.
std::vector<HWND> OpenMenuWindows();

// The menu a menu window shows; null for none.
HMENU MenuOfWindow(HWND window);

} // namespace trelvix
