#pragma once
#include "ui/buttons/ButtonControl.h"

namespace trelvix {

// A button that is on or off: the base of the check box and the radio
// button. While the window exists the platform holds the state (a click, a
// key or an access key turns it there first); it is kept for a window made
// later.
class TTwoStateButton : public TButtonControl {
public:
  using TButtonControl::TButtonControl;

  std::wstring_view ClassName() const override { return L"TTwoStateButton"; }

  bool Checked() const {
    if (!HandleAllocated()) return checked_;
    return SendMessageW(const_cast<TTwoStateButton*>(this)->Handle(), BM_GETCHECK, 0, 0) ==
           BST_CHECKED;
  }

  static const TMessageMap& ClassMessages() {
    static const TMessageHandler handlers[] = {Handler<&TTwoStateButton::WMDestroy>(WM_DESTROY)};
    static const TMessageMap map{&TButtonControl::ClassMessages(), handlers};
    return map;
  }
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  // The state of this button alone.
  void SetState(bool value) {
    checked_ = value;
    if (HandleAllocated())
      SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  // A window starts unchecked; telling a radio button so would also take
  // its tab stop (the platform ties the two), which its group decides.
  void CreateWnd() override {
    TButtonControl::CreateWnd();
    if (checked_) SendMessageW(Handle(), BM_SETCHECK, BST_CHECKED, 0);
  }
  void WMDestroy(TMessage& message) {
    checked_ = Checked();
    TButtonControl::WMDestroy(message);
  }

private:
  bool checked_ = false;
};

} // namespace trelvix
