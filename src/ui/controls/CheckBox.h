#pragma once
#include "ui/controls/ButtonControl.h"

namespace trelvix {

// A check box: a click, Space or its access key turns it on or off.
class TCheckBox : public TButtonControl {
public:
  explicit TCheckBox(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TCheckBox"; }

  bool Checked() const;
  void SetChecked(bool value);

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void WMDestroy(TMessage& message);

private:
  bool checked_ = false; // kept for a window made later
};

} // namespace trelvix
