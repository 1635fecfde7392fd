/*
 * Swaps a window's procedure for one that calls a given method, keeping the method, window and
 * previous procedure in a state shared with that procedure's closure, so an instance left in the
 * chain can go on forwarding after Remove.
 */
#include "ui/core/WindowSubclass.h"

namespace trelvix {

void TWindowSubclass::Install(HWND wnd, TWndMethod method) {
  Remove();
  auto state = std::make_shared<State>();
  state->Method = std::move(method);
  state->Wnd = wnd;
  instance_ = MakeObjectInstance([state](TMessage& message) {
    if (state->Method)
      state->Method(message);
    else
      message.Result =
          CallWindowProcW(state->Previous, state->Wnd, message.Msg, message.WParam, message.LParam);
  });
  state_ = std::move(state);
  // The closure shares this state, so it sees Previous although the swap itself supplies it.
  state_->Previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance_)));
}

void TWindowSubclass::Remove() {
  if (!instance_) return;
  HWND wnd = state_->Wnd;
  // A destroyed window has no chain left to cut, so its instance is freed too.
  if (!IsWindow(wnd) ||
      reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC)) == instance_) {
    if (IsWindow(wnd))
      SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state_->Previous));
    FreeObjectInstance(instance_);
  } else {
    state_->Method = nullptr; // stays in the chain, passing messages on
  }
  instance_ = nullptr;
  state_.reset();
}

void TWindowSubclass::CallPrevious(TMessage& message) const {
  if (!state_ || !state_->Previous) return;
  message.Result =
      CallWindowProcW(state_->Previous, state_->Wnd, message.Msg, message.WParam, message.LParam);
}

} // namespace trelvix
