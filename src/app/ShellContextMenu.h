#pragma once
#include "ui/core/Message.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>

namespace trelvix {

// The shell's own context menu for one file or folder, as Explorer shows it
// (open with, send to, copy, delete, properties ...), opened from inside
// another menu's loop. One shows at a time.
class ShellContextMenu {
public:
  // Shows the menu for path at the screen point at, owned by owner, and runs
  // the chosen command with the item's folder as working directory. Returns
  // once the menu has closed and the command has run; false when the shell
  // has no menu for path (nothing was shown).
  bool Show(HWND owner, const std::wstring& path, POINT at);

  // While the menu shows, the owner's window hands its menu messages here:
  // the shell draws and fills its own parts (Send to, Open with). True when
  // the shell answered (message.Result holds its answer).
  bool HandleMenuMessage(TMessage& message);

private:
  IContextMenu2* menu2_ = nullptr; // of the menu on screen, else none
  IContextMenu3* menu3_ = nullptr;
};

} // namespace trelvix
