#pragma once
#include "ui/core/Message.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <functional>
#include <string>

namespace trelvix {

// The shell's own context menu for one file or folder, as Explorer shows it
// (open with, send to, copy, delete, properties ...), opened from inside
// another menu's loop. One shows at a time.
class ShellContextMenu {
public:
  // Shows the menu for path at the screen point at, owned by owner, and keeps
  // the command chosen there for RunChosen. Returns once the menu has closed;
  // false when the shell has no menu for path (nothing was shown).
  bool Show(HWND owner, const std::wstring& path, POINT at);
  // Whether a command was chosen on the last menu and has not run yet.
  bool CommandChosen() const { return static_cast<bool>(chosen_); }
  // Runs the chosen command, once, with the item's folder as working
  // directory. Meant for after the menus it was chosen from have closed: what
  // it shows (a question before deleting, a properties sheet) then has no
  // menu loop under it.
  void RunChosen();

  // While the menu shows, the owner's window hands its menu messages here:
  // the shell draws and fills its own parts (Send to, Open with). True when
  // the shell answered (message.Result holds its answer).
  bool HandleMenuMessage(TMessage& message);

private:
  IContextMenu2* menu2_ = nullptr; // of the menu on screen, else none
  IContextMenu3* menu3_ = nullptr;
  std::function<void()> chosen_; // the chosen command, until it runs
};

} // namespace trelvix
