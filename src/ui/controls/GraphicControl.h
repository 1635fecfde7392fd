#pragma once
#include "ui/controls/Control.h"

namespace trelvix {

// A control without a window: its parent paints it (Paint, with the origin
// at the control's top left and drawing clipped to it) and hands it the mouse
// messages of its area. A left press holds the mouse for the control until
// the release, and a release inside it is a click.
class TGraphicControl : public TControl {
public:
  using TControl::TControl;

  std::wstring_view ClassName() const override { return L"TGraphicControl"; }

  virtual void Paint(HDC dc) = 0;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void WMLButtonDown(TMessage& message);
  void WMLButtonUp(TMessage& message);
};

} // namespace trelvix
