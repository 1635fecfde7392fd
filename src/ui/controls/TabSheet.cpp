#include "ui/controls/TabSheet.h"

#include "ui/controls/PageControl.h"
#include "ui/core/Handles.h"
#include "ui/graphics/Palette.h"

namespace trelvix {

// Starts hidden: TWinControl::CreateParams then leaves out WS_VISIBLE.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) { visible_ = false; }

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(Parent()); }

int TTabSheet::PageIndex() const {
  TPageControl* pages = PageControl();
  if (!pages) return -1;
  for (int i = 0; i < pages->PageCount(); ++i)
    if (pages->Pages(i) == this) return i;
  return -1;
}

void TTabSheet::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TTabSheet::TextChanged() {
  if (TPageControl* pages = PageControl()) pages->PageCaptionChanged(this);
}

void TTabSheet::WMEraseBkgnd(TMessage& message) {
  RECT rect = ClientRect();
  const COLORREF face = CurrentPalette(cmAppMode).ColorOf(Color(), &TPalette::Face);
  UniqueHBrush brush(CreateSolidBrush(face));
  FillRect(reinterpret_cast<HDC>(message.WParam), &rect, brush.get());
  message.Result = 1;
}

const TMessageMap& TTabSheet::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TTabSheet::WMEraseBkgnd>(WM_ERASEBKGND)};
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
