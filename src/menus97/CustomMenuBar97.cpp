/*
 * Turns the menu key, the arrows and Enter into notifications and clicks on the bar's child
 * controls, which react to them on their own. WndProc holds the keyboard state: the menu key
 * toggles menuMode_, and arrows and Enter are taken over only while it is set. Other messages go
 * on to TCustomPanel.
 */
#include "menus97/CustomMenuBar97.h"

#include "menus97/MenuHook.h"
#include "menus97/MenuSpeedButton.h"

namespace trelvix {

TCustomMenuBar97::TCustomMenuBar97(TComponent* owner) : TCustomPanel(owner) { SetCaption(L""); }

TCustomMenuBar97::~TCustomMenuBar97() {
  // Only the active bar takes the hook down; clearing the pointer keeps it from naming a freed
  // bar.
  if (ActiveMenuBar == this) {
    ActiveMenuBar = nullptr;
    RemoveMenuHook();
  }
}

void TCustomMenuBar97::CreateParams(TCreateParams& params) { TCustomPanel::CreateParams(params); }

int TCustomMenuBar97::NeighbourIndex(int index, int step) const {
  const int count = ControlCount();
  if (count == 0) return 0;
  auto next = [count, step](int i) {
    if (step < 0) return i <= 0 ? count - 1 : i - 1;
    return i >= count - 1 ? 0 : i + 1;
  };
  // With four buttons and the last hidden, Right from 2 tries 3, then settles on 0. If all are
  // hidden, the plain neighbour is returned.
  const int first = next(index);
  // Buttons beyond the menu's items are hidden and kept for later.
  for (int i = first, tries = 0; tries < count; i = next(i), ++tries)
    if (Controls(i)->Visible()) return i;
  return first;
}

void TCustomMenuBar97::Notify(int index, UINT notification) {
  // An index out of range is ignored, so an empty bar can enter menu mode with nothing
  // highlighted.
  if (index >= 0 && index < ControlCount()) Controls(index)->Perform(notification, 0, 0);
}

void TCustomMenuBar97::WndProc(TMessage& message) {
  switch (message.Msg) {
  case WM_GETDLGCODE: {
    if (!menuMode_) break;
    // Enter too, which the dialog navigation would otherwise keep for itself.
    const auto* msg = reinterpret_cast<const MSG*>(message.LParam);
    const bool enter = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
    message.Result = DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
    return;
  }
  case WM_KEYDOWN:
    if (!menuMode_) break;
    switch (message.WParam) {
    case VK_LEFT:
    case VK_RIGHT:
      if (ControlCount() > 0) {
        // The leave must precede the index change, or the old button would stay highlighted.
        Notify(selectedIndex_, CM_MOUSELEAVE);
        selectedIndex_ = NeighbourIndex(selectedIndex_, message.WParam == VK_LEFT ? -1 : 1);
        Notify(selectedIndex_, CM_MOUSEENTER);
      }
      message.Result = 0;
      return;
    case VK_DOWN:
    case VK_RETURN:
      if (selectedIndex_ >= 0 && selectedIndex_ < ControlCount())
        if (auto* button = dynamic_cast<TMenuSpeedButton*>(Controls(selectedIndex_)))
          button->MouseDown(mbLeft, 0, 0, 0);
      message.Result = 0;
      return;
    default:
      break;
    }
    break;
  // A nonzero LParam means the key came with a character, which is left to the inherited handling.
  case WM_SYSCOMMAND:
    // The low four bits of the command are the platform's own.
    if ((message.WParam & 0xFFF0) != SC_KEYMENU || message.LParam != 0) break;
    menuMode_ = !menuMode_;
    if (menuMode_) {
      selectedIndex_ = 0;
      Notify(selectedIndex_, CM_MOUSEENTER);
      if (CanFocus()) SetFocus();
    } else {
      Notify(selectedIndex_, CM_MOUSELEAVE);
    }
    message.Result = 0;
    return;
  default:
    break;
  }
  TCustomPanel::WndProc(message);
}

} // namespace trelvix
