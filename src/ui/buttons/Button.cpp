#include "ui/buttons/Button.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.Style |= active_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool value) {
  default_ = value;
  FocusMoved(nullptr);
}

void TButton::FocusMoved(TWinControl* focused) {
  if (dynamic_cast<TButton*>(focused))
    SetActive(focused == this);
  else
    SetActive(default_);
}

void TButton::SetActive(bool value) {
  if (value == active_) return;
  active_ = value;
  if (HandleAllocated())
    SendMessageW(Handle(), BM_SETSTYLE, active_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

namespace {
const TPropertyInfo kButtonProperties[] = {
    PropBool<&TButton::SetDefault>(L"Default"),
    PropBool<&TButton::SetCancel>(L"Cancel"),
};
} // namespace

const TPropertyMap& TButton::ClassProperties() {
  static const TPropertyMap map{&TButtonControl::ClassProperties(), kButtonProperties};
  return map;
}

} // namespace trelvix
