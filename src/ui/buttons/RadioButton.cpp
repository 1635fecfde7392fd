#include "ui/buttons/RadioButton.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TRadioButton::TRadioButton(TComponent* owner) : TTwoStateButton(owner) {
  SetBounds(0, 0, 113, 17);
  SetTabStop(false); // the group decides
}

std::vector<TRadioButton*> TRadioButton::Group() const {
  std::vector<TRadioButton*> group;
  if (!Parent()) return {const_cast<TRadioButton*>(this)};
  for (TWinControl* sibling : Parent()->TabList())
    if (auto* radio = dynamic_cast<TRadioButton*>(sibling)) group.push_back(radio);
  return group;
}

void TRadioButton::CreateParams(TCreateParams& params) {
  TTwoStateButton::CreateParams(params);
  params.Style |= BS_AUTORADIOBUTTON;
  // The first radio button of the parent starts the platform's group.
  if (Group().front() != this) params.Style &= ~static_cast<DWORD>(WS_GROUP);
  const bool stop = GroupTabStop() == this;
  SetTabStop(stop);
  params.Style =
      stop ? (params.Style | WS_TABSTOP) : (params.Style & ~static_cast<DWORD>(WS_TABSTOP));
}

void TRadioButton::SetChecked(bool value) {
  SetState(value);
  if (value)
    for (TRadioButton* sibling : Group())
      if (sibling != this) sibling->SetChecked(false);
  UpdateGroupTabStops();
}

TRadioButton* TRadioButton::GroupTabStop() const {
  const std::vector<TRadioButton*> group = Group();
  for (TRadioButton* radio : group)
    if (radio->Checked()) return radio;
  return group.front();
}

void TRadioButton::UpdateGroupTabStops() {
  TRadioButton* stop = GroupTabStop();
  for (TRadioButton* radio : Group()) radio->SetTabStop(radio == stop);
}

void TRadioButton::Pressed() {
  SetChecked(true);
  Click();
}

namespace {
const TPropertyInfo kRadioButtonProperties[] = {PropBool<&TRadioButton::SetChecked>(L"Checked")};
} // namespace

const TPropertyMap& TRadioButton::ClassProperties() {
  static const TPropertyMap map{&TTwoStateButton::ClassProperties(), kRadioButtonProperties};
  return map;
}

} // namespace trelvix
