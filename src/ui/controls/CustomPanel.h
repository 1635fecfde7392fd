#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

enum TPanelBevel { bvNone, bvLowered, bvRaised };

// A plain window that holds controls: filled with its colour, framed by its
// outer bevel, its caption centred.
class TCustomPanel : public TWinControl {
public:
  explicit TCustomPanel(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TCustomPanel"; }

  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel value);

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void PaintWindow(HDC dc) override;
  void TextChanged() override { Invalidate(); }
  void ColorChanged() override { Invalidate(); }
  void WMEraseBkgnd(TMessage& message);

private:
  TPanelBevel bevelOuter_ = bvRaised;
};

} // namespace trelvix
