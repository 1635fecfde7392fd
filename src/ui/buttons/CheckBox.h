#pragma once
#include "ui/buttons/TwoStateButton.h"

namespace trelvix {

// A check box: a click, Space or its access key turns it on or off.
class TCheckBox : public TTwoStateButton {
public:
  explicit TCheckBox(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TCheckBox"; }

  void SetChecked(bool value) { SetState(value); }

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
};

} // namespace trelvix
