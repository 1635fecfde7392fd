#pragma once
#include "ui/core/WindowSubclass.h"

#include <functional>

namespace trelvix {

class TMenuItem;
class TPopupMenu;

// What the Desktop menu does while it is open, seen on the popup-list window
// before the menu styling sees it, and through a message-filter hook for
// what the platform does not send:
// - a sub-menu about to open is reported first, so that the items it is
//   given are styled with the others;
// - a click or Enter on an item that opens a sub-menu (the platform sends no
//   command for it);
// - a right click on an item (Wine sends no WM_MENURBUTTONUP; where it comes,
//   the hook has already taken the click, so it is seen once).
class DesktopMenuLoop {
public:
  DesktopMenuLoop() = default;
  ~DesktopMenuLoop();
  DesktopMenuLoop(const DesktopMenuLoop&) = delete;
  DesktopMenuLoop& operator=(const DesktopMenuLoop&) = delete;

  // A sub-menu (or the menu itself) is about to open.
  std::function<void(HMENU menu)> OnMenuOpening;
  // An item with a sub-menu was clicked or Enter was pressed on it; true when
  // it was taken (the platform does nothing more with it).
  std::function<bool(TMenuItem& item)> OnSubmenuItemChosen;
  // An item was right-clicked at the screen point; true when it was taken.
  std::function<bool(TMenuItem& item, POINT at)> OnItemRightClick;
  // The menu's loop has ended, the loops of menus opened inside it too.
  std::function<void()> OnMenuClosed;
  // Any other message of the window, first; true when it was answered.
  std::function<bool(TMessage& message)> OnOtherMessage;

  // Puts its procedure in front of the popup-list window's, once per window,
  // for the items of menu.
  void Watch(HWND popupList, TPopupMenu* menu);
  bool Watching() const { return subclass_.Installed(); }
  // The menu whose items it watches.
  TPopupMenu* Menu() const { return menu_; }

  // The item at position of the platform menu, in the watched menu; none
  // for a menu that is not its own.
  TMenuItem* ItemAt(HMENU menu, int position) const;

private:
  // The item Enter acts on: the highlighted one of the deepest open menu
  // that has one. Asked of the menus when the key comes, since the platform
  // tells nothing when Left closes a sub-menu and its parent's item is the
  // highlighted one again.
  TMenuItem* HighlightedItem() const;
  void WndProc(TMessage& message);
  void StartHook();
  void StopHook();
  // What the hook does with a message of the menu loop; true: taken.
  bool Filter(const MSG& message);
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam) noexcept;

  TWindowSubclass subclass_;
  TPopupMenu* menu_ = nullptr;
  HHOOK hook_ = nullptr;
  int loops_ = 0;     // menu loops running on the window (a context menu nests one)
  bool busy_ = false; // a handler runs: messages of its own loop pass through
};

} // namespace trelvix
