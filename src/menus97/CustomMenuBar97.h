#pragma once
#include "ui/controls/CustomPanel.h"

namespace trelvix {

// A panel of menu speed buttons (TMenuSpeedButton) that stands in for a
// form's menu bar, one button per top-level item in the menu's order; the
// main-menu styling (TCustomMainMenus97) makes and lays out the buttons.
//
// Keyboard menu mode: the menu key pressed alone (WM_SYSCOMMAND SC_KEYMENU
// without a character) enters and leaves it. In it the bar has the focus and
// one button looks raised; Left and Right move that highlight, going round at
// both ends, and Down or Enter drops the highlighted button's menu.
class TCustomMenuBar97 : public TCustomPanel {
public:
  explicit TCustomMenuBar97(TComponent* owner);
  ~TCustomMenuBar97() override;

  std::wstring_view ClassName() const override { return L"TCustomMenuBar97"; }

  bool MenuMode() const { return menuMode_; }
  // The index among the bar's controls of the highlighted button.
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int index) { selectedIndex_ = index; }
  // The index one step (-1 left, 1 right) from index, going round at both
  // ends and over hidden buttons; from ControlCount, Left gives the last.
  int NeighbourIndex(int index, int step) const;

  void WndProc(TMessage& message) override;

protected:
  void CreateParams(TCreateParams& params) override;

private:
  // Sends the control at index the mouse-enter or mouse-leave notification.
  void Notify(int index, UINT notification);

  bool menuMode_ = false;
  int selectedIndex_ = 0;
};

} // namespace trelvix
