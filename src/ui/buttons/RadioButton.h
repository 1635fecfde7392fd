#pragma once
#include "ui/buttons/TwoStateButton.h"

namespace trelvix {

// A radio button. The radio buttons of one parent form a group in which at
// most one is checked: checking one, by the user or by Checked, clears the
// others. The checked one, or the first while none is, is the group's tab
// stop; the arrow keys move within the group.
class TRadioButton : public TTwoStateButton {
public:
  explicit TRadioButton(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TRadioButton"; }

  void SetChecked(bool value);

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void Pressed() override;

private:
  // The radio buttons with the same parent, this one included, in tab order.
  std::vector<TRadioButton*> Group() const;
  // The checked one of the group, else its first.
  TRadioButton* GroupTabStop() const;
  void UpdateGroupTabStops();
};

} // namespace trelvix
