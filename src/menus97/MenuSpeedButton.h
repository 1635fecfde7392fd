#pragma once
#include "ui/controls/SpeedButton.h"

namespace trelvix {

// A flat speed button on a TCustomMenuBar97 that stands for one top-level
// item of a main menu: its Tag is the item's drop-down menu, which a press,
// its caption's accelerator typed with Alt, or the bar's Down key drops right
// below it, owned by TargetWindow. It stays down until MouseUp, which the
// main-menu styling calls when the menu loop ends. An item without sub-items
// has no drop-down (Tag 0): its button runs the item instead, by sending
// TargetWindow the item's command as the platform's menu bar does.
class TMenuSpeedButton : public TSpeedButton {
public:
  explicit TMenuSpeedButton(TComponent* owner);
  ~TMenuSpeedButton() override;

  std::wstring_view ClassName() const override { return L"TMenuSpeedButton"; }

  HWND TargetWindow() const { return targetWindow_; }
  void SetTargetWindow(HWND wnd) { targetWindow_ = wnd; }
  // Pressed (its menu dropped) and not released yet.
  bool MenuDown() const { return menuDown_; }
  bool HasMenu() const { return Tag() != 0; }
  // The command of the item the button stands for.
  WORD ItemCommand() const { return itemCommand_; }
  void SetItemCommand(WORD command) { itemCommand_ = command; }

  // Drops the menu; returns once it has closed. A press while the button is
  // down is ignored, so the menu cannot drop twice.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void CMDialogChar(TMessage& message);

private:
  HWND targetWindow_ = nullptr;
  bool menuDown_ = false;
  WORD itemCommand_ = 0;
};

} // namespace trelvix
