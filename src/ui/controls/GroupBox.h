#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

// A framed, captioned box that holds controls (the platform's group box).
// The dialog navigation reaches into it; it is no tab stop itself.
class TGroupBox : public TWinControl {
public:
  explicit TGroupBox(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TGroupBox"; }

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void WMEraseBkgnd(TMessage& message);
  void WMNCHitTest(TMessage& message);
};

} // namespace trelvix
