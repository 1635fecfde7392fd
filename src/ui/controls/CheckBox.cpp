#include "ui/controls/CheckBox.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::CreateParams(TCreateParams& params) {
  TButtonControl::CreateParams(params);
  params.Style |= BS_AUTOCHECKBOX;
}

void TCheckBox::CreateWnd() {
  TButtonControl::CreateWnd();
  SendMessageW(Handle(), BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

// While the window exists the platform holds the state: a click turns it there.
bool TCheckBox::Checked() const {
  if (!HandleAllocated()) return checked_;
  return SendMessageW(const_cast<TCheckBox*>(this)->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool value) {
  checked_ = value;
  if (HandleAllocated())
    SendMessageW(Handle(), BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::WMDestroy(TMessage& message) {
  checked_ = Checked();
  TButtonControl::WMDestroy(message);
}

namespace {
const TPropertyInfo kCheckBoxProperties[] = {PropBool<&TCheckBox::SetChecked>(L"Checked")};
} // namespace

const TPropertyMap& TCheckBox::ClassProperties() {
  static const TPropertyMap map{&TButtonControl::ClassProperties(), kCheckBoxProperties};
  return map;
}

const TMessageMap& TCheckBox::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TCheckBox::WMDestroy>(WM_DESTROY)};
  static const TMessageMap map{&TButtonControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
