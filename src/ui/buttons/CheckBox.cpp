#include "ui/buttons/CheckBox.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TCheckBox::TCheckBox(TComponent* owner) : TTwoStateButton(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::CreateParams(TCreateParams& params) {
  TTwoStateButton::CreateParams(params);
  params.Style |= BS_AUTOCHECKBOX;
}

namespace {
const TPropertyInfo kCheckBoxProperties[] = {PropBool<&TCheckBox::SetChecked>(L"Checked")};
} // namespace

const TPropertyMap& TCheckBox::ClassProperties() {
  static const TPropertyMap map{&TTwoStateButton::ClassProperties(), kCheckBoxProperties};
  return map;
}

} // namespace trelvix
