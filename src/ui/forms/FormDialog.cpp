// The form's side of the dialog keyboard: the active control, the default
// and cancel buttons, page turning, and the platform's dialog navigation.
#include "ui/buttons/Button.h"
#include "ui/controls/PageControl.h"
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"

#include <functional>

namespace trelvix {

namespace {

// Visits every control in the tree below parent, depth first.
void ForEachControl(const TWinControl& parent, const std::function<void(TControl&)>& visit) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* control = parent.Controls(i);
    visit(*control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) ForEachControl(*windowed, visit);
  }
}

// The first button of the form that can take the focus and meets wanted.
TButton* ShowingButton(const TForm& form, bool (TButton::*wanted)() const) {
  TButton* found = nullptr;
  ForEachControl(form, [&](TControl& control) {
    auto* button = dynamic_cast<TButton*>(&control);
    if (!found && button && (button->*wanted)() && button->CanFocus()) found = button;
  });
  return found;
}

// The page control round the focus, else the form's first one that shows.
TPageControl* PageControlToTurn(const TForm& form) {
  for (TControl* control = TWinControl::FromHandle(GetFocus()); control;
       control = control->Parent())
    if (auto* pages = dynamic_cast<TPageControl*>(control)) return pages;
  TPageControl* found = nullptr;
  ForEachControl(form, [&](TControl& control) {
    auto* pages = dynamic_cast<TPageControl*>(&control);
    if (!found && pages && pages->Showing()) found = pages;
  });
  return found;
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

} // namespace

void TForm::FocusChanged(TWinControl* focused) {
  if (focused == this) focused = nullptr;
  if (focused) activeControl_ = focused;
  ForEachControl(*this, [focused](TControl& control) {
    if (auto* button = dynamic_cast<TButton*>(&control)) button->FocusMoved(focused);
  });
}

// The form's own window got the focus: it goes on to the active control, or
// to the first tab stop.
void TForm::WMSetFocus(TMessage& message) {
  TWinControl::WMSetFocus(message);
  if (activeControl_ && activeControl_->CanFocus()) {
    activeControl_->SetFocus();
    return;
  }
  HWND first = GetNextDlgTabItem(Handle(), nullptr, FALSE);
  if (first && first != Handle()) ::SetFocus(first);
}

// Enter presses the active button that shows.
void TForm::DMGetDefId(TMessage& message) {
  if (TButton* button = ShowingButton(*this, &TButton::Active)) {
    message.Result = MAKELRESULT(GetDlgCtrlID(button->Handle()), DC_HASDEFID);
    return;
  }
  DefaultHandler(message);
}

// WParam is the control to focus when LParam is set, else the direction.
void TForm::WMNextDlgCtl(TMessage& message) {
  HWND target = LOWORD(message.LParam)
                    ? reinterpret_cast<HWND>(message.WParam)
                    : GetNextDlgTabItem(Handle(), GetFocus(), message.WParam != 0);
  if (!target) return;
  ::SetFocus(target);
  if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
    SendMessageW(target, EM_SETSEL, 0, -1);
}

bool TForm::HandleDialogMessage(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST || !HandleAllocated() || !Visible())
    return false;
  HWND wnd = Handle();
  if (msg.hwnd != wnd && !IsChild(wnd, msg.hwnd)) return false;
  // The main menu's shortcut keys come before the dialog keys.
  if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && Menu() &&
      Menu()->IsShortCut(static_cast<WORD>(msg.wParam)))
    return true;
  if (msg.message == WM_KEYDOWN && !KeyDown(VK_MENU)) {
    const bool control = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    if (msg.wParam == VK_TAB && control) {
      if (TPageControl* pages = PageControlToTurn(*this)) {
        pages->SelectNextPage(!shift);
        return true;
      }
    }
    // Escape is the Cancel button's, unless the focused control takes it.
    const auto wants =
        SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg));
    if (msg.wParam == VK_ESCAPE && !control && !shift &&
        !(wants & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      if (TButton* cancel = ShowingButton(*this, &TButton::Cancel)) {
        // Pressed as a mouse would press it: its click runs inside its parent's
        // window procedure, where errors are caught and reported.
        SendMessageW(cancel->Handle(), BM_CLICK, 0, 0);
        return true;
      }
    }
  }
  return IsDialogMessageW(wnd, &msg) != FALSE;
}

} // namespace trelvix
