#pragma once
#include <windows.h>

#include <vector>

namespace trelvix {

class TPopupMenu;

// The process's popup-list window (class "TPUtilWindow"): the owner with
// which every popup menu is tracked. It exists while at least one popup menu
// exists; it runs the OnClick of chosen items and sets Application's Hint
// from the item under selection.
class PopupList {
public:
  static void Add(TPopupMenu* menu);
  static void Remove(TPopupMenu* menu);
  // The window, or 0 while no popup menu exists.
  static HWND Window();
  static const std::vector<TPopupMenu*>& Menus();
};

} // namespace trelvix
