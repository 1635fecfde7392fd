#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

class TPageControl;

// One page of a page control: a window of its own, filling the page
// control's display area while it is the active page and hidden otherwise.
// Its caption is the text of its tab. The dialog navigation reaches into it.
// Its background is its Color, in the app mode's palette.
class TTabSheet : public TWinControl {
public:
  explicit TTabSheet(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TTabSheet"; }

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

  // The page control it belongs to (its parent), or none.
  TPageControl* PageControl() const;
  // Its place among the pages, from 0; -1 outside a page control.
  int PageIndex() const;

protected:
  void CreateParams(TCreateParams& params) override;
  void TextChanged() override;
  void WMEraseBkgnd(TMessage& message);
};

} // namespace trelvix
