#include "menus97/MenuSpeedButton.h"

#include "menus97/MenuAccel.h"
#include "menus97/MenuHook.h"
#include "ui/controls/WinControl.h"

#include <utility>

namespace trelvix {

TMenuSpeedButton::TMenuSpeedButton(TComponent* owner) : TSpeedButton(owner) {}

TMenuSpeedButton::~TMenuSpeedButton() {
  if (CurrentMenuButton == this) CurrentMenuButton = nullptr;
}

void TMenuSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (menuDown_) return;
  menuDown_ = true;
  TSpeedButton::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled() || !Parent()) return;
  if (!HasMenu()) {
    // Released at once; the command comes after, as a chosen menu item's does.
    const HWND target = targetWindow_;
    const WORD command = itemCommand_;
    MouseUp(button, shift, x, y);
    if (target && command) PostMessageW(target, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return;
  }
  CurrentMenuButton = this;
  POINT corner{Left(), Top()};
  ClientToScreen(Parent()->Handle(), &corner);
  // Whatever happened in the loop (its window or component gone, an error in
  // its handlers), the hook must not outlive it and the button that is still
  // current (a freed one has cleared the variable) is released.
  struct LoopEnd {
    ~LoopEnd() {
      RemoveMenuHook();
      ActiveMenuBar = nullptr;
      if (TMenuSpeedButton* button = std::exchange(CurrentMenuButton, nullptr))
        button->MouseUp(mbLeft, 0, button->Left() + 1, button->Top() + 1);
    }
  } loopEnd;
  // Nothing of the button is touched after the loop: it may be gone by then.
  TrackPopupMenu(reinterpret_cast<HMENU>(Tag()), 0, corner.x, corner.y + Height(), 0, targetWindow_,
                 nullptr);
}

void TMenuSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!menuDown_) return;
  menuDown_ = false;
  TSpeedButton::MouseUp(button, shift, x, y);
}

// A hidden button keeps the menu of an item that may be gone: only a button
// that shows takes its accelerator.
void TMenuSpeedButton::CMDialogChar(TMessage& message) {
  if (Enabled() && Visible() && IsAccel(static_cast<wchar_t>(message.WParam), Caption())) {
    MouseDown(mbLeft, 0, 0, 0);
    message.Result = 1;
    return;
  }
  DefaultHandler(message);
}

const TMessageMap& TMenuSpeedButton::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TMenuSpeedButton::CMDialogChar>(CM_DIALOGCHAR),
  };
  static const TMessageMap map{&TSpeedButton::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
