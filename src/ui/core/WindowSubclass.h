#pragma once
#include "ui/core/ObjectInstance.h"

#include <memory>

namespace trelvix {

// An object's window method put in front of a window's procedure: the method
// sees every message first and passes what it does not consume on with
// CallPrevious.
//
// Removing it gives the window back the procedure it had, when this one is
// still the window's procedure. When another procedure was put in front of it
// meanwhile, that one chains to this one, so this one stays in place and from
// then on only passes messages on (its instance is not freed): taking it out
// would cut the later procedure off, and freeing it would leave that one
// chaining to freed code.
class TWindowSubclass {
public:
  TWindowSubclass() = default;
  ~TWindowSubclass() { Remove(); }
  TWindowSubclass(const TWindowSubclass&) = delete;
  TWindowSubclass& operator=(const TWindowSubclass&) = delete;

  void Install(HWND wnd, TWndMethod method);
  void Remove();

  bool Installed() const { return instance_ != nullptr; }
  HWND Window() const { return state_ ? state_->Wnd : nullptr; }
  // The procedure made for the method, and the one it chains to.
  WNDPROC Instance() const { return instance_; }
  WNDPROC Previous() const { return state_ ? state_->Previous : nullptr; }
  // Result := the previous procedure's answer to message.
  void CallPrevious(TMessage& message) const;

private:
  struct State {
    TWndMethod Method; // empty once removed while another procedure is in front
    WNDPROC Previous = nullptr;
    HWND Wnd = nullptr;
  };
  std::shared_ptr<State> state_;
  WNDPROC instance_ = nullptr;
};

} // namespace trelvix
