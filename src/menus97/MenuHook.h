#pragma once
// The state shared by a menu bar of speed buttons and the main-menu styling
// while one of the bar's menus is open, and the message-filter hook that lets
// the arrow keys and the mouse move from one button's menu to the next.
#include <windows.h>

namespace trelvix {

class TCustomMenuBar97;
class TMenuSpeedButton;

// The bar whose menu loop runs, and the button whose menu is open (or that
// was highlighted when the loop began). Set when a loop begins and cleared
// when it ends; a bar or button that goes away clears its own entry. GUI
// thread only, for the life of the process.
extern TCustomMenuBar97* ActiveMenuBar;
extern TMenuSpeedButton* CurrentMenuButton;

// The installed hook, 0 when none.
HHOOK MenuHookHandle();
// Installs the hook for the calling (GUI) thread, once.
void InstallMenuHook();
// Removes the hook if one is installed.
void RemoveMenuHook();
// The hook: while a bar's menu is open, Left and Right, a mouse move onto
// another button and a click on the open menu's own button are taken here.
LRESULT CALLBACK MenuHookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;

} // namespace trelvix
