#pragma once
#include "ui/core/WindowSubclass.h"

#include <functional>

namespace trelvix {

// What the Desktop menu does while it is open, seen on the popup-list window
// before the menu styling sees it: a sub-menu about to open is reported
// first, so that the items it is given are styled with the others.
class DesktopMenuLoop {
public:
  // A sub-menu (or the menu itself) is about to open.
  std::function<void(HMENU menu)> OnMenuOpening;

  // Puts its procedure in front of the popup-list window's, once per window.
  void Watch(HWND popupList);
  bool Watching() const { return subclass_.Installed(); }

private:
  void WndProc(TMessage& message);

  TWindowSubclass subclass_;
};

} // namespace trelvix
