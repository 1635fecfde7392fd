#include "ui/controls/SpeedButton.h"

#include "ui/controls/WinControl.h"
#include "ui/core/Handles.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Frame3D.h"
#include "ui/graphics/Palette.h"

#include <windowsx.h>

namespace trelvix {

namespace {

// The platform's speed button size when nothing else is set.
constexpr int kDefaultWidth = 23;
constexpr int kDefaultHeight = 22;
// A pressed button's caption moves this far right and down.
constexpr int kPressedShift = 1;

// A one-pixel frame around the whole button.
void Edge(HDC dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  TCanvas canvas;
  ScopedCanvasHandle lent(canvas, dc);
  RECT frame = rect;
  Frame3D(canvas, frame, static_cast<TColor>(topLeft), static_cast<TColor>(bottomRight), 1);
}

} // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

void TSpeedButton::SetFlat(bool value) {
  if (value == flat_) return;
  flat_ = value;
  Invalidate();
}

void TSpeedButton::SetDown(bool value) {
  // Without a group a button cannot be put down, so GroupIndex must be set before Down can take
  // effect.
  if (groupIndex_ == 0) value = false;
  if (value == down_) return;
  if (down_ && !allowAllUp_) return; // the group keeps one button down
  down_ = value;
  if (value) UpdateExclusive();
  Invalidate();
}

void TSpeedButton::UpdateExclusive() {
  if (groupIndex_ == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    if (!other || other == this || other->groupIndex_ != groupIndex_ || !other->down_) continue;
    // Written directly, because SetDown(false) would refuse to let up a button whose AllowAllUp is
    // off.
    other->down_ = false;
    other->Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState, int, int) {
  if (button != mbLeft || !Enabled()) return;
  // A button already down looks pressed through down_, so pressed_ stays false; dragging_ is set
  // all the same, so that the release can let the button up.
  if (!down_) {
    pressed_ = true;
    Invalidate();
  }
  dragging_ = true;
}

void TSpeedButton::MouseMove(TShiftState, int x, int y) {
  if (!dragging_) return;
  // The right and bottom edges count as outside: at width 23, x runs from 0 to 22. Dragging out
  // lifts the pressed look and dragging back restores it.
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (inside != pressed_ && !down_) {
    pressed_ = inside;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  if (!dragging_ || button != mbLeft) return;
  dragging_ = false;
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  pressed_ = false;
  if (groupIndex_ == 0) {
    // The release ends the raised look too: the mouse may have left meanwhile.
    mouseInControl_ = false;
  } else if (inside) {
    // With AllowAllUp the first click puts the button down and the second lets it up; without it
    // the second click changes nothing.
    if (!down_)
      SetDown(true);
    else if (allowAllUp_)
      SetDown(false);
  }
  Invalidate();
}

void TSpeedButton::WMLButtonDown(TMessage& message) {
  TGraphicControl::WMLButtonDown(message);
  MouseDown(mbLeft, static_cast<TShiftState>(message.WParam), GET_X_LPARAM(message.LParam),
            GET_Y_LPARAM(message.LParam));
}

void TSpeedButton::WMLButtonUp(TMessage& message) {
  // Runs before the inherited handler, so down_ already has its new value when that one is called.
  MouseUp(mbLeft, static_cast<TShiftState>(message.WParam), GET_X_LPARAM(message.LParam),
          GET_Y_LPARAM(message.LParam));
  TGraphicControl::WMLButtonUp(message);
}

void TSpeedButton::WMMouseMove(TMessage& message) {
  MouseMove(static_cast<TShiftState>(message.WParam), GET_X_LPARAM(message.LParam),
            GET_Y_LPARAM(message.LParam));
}

void TSpeedButton::CMMouseEnter(TMessage&) {
  if (!flat_ || mouseInControl_ || !Enabled()) return;
  mouseInControl_ = true;
  Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage&) {
  if (!flat_ || !mouseInControl_ || !Enabled() || dragging_) return;
  mouseInControl_ = false;
  Invalidate();
}

void TSpeedButton::Paint(HDC dc) {
  const TPalette& palette = CurrentPalette(cmAppMode);
  RECT rect{0, 0, Width(), Height()};
  {
    UniqueHBrush face(
        CreateSolidBrush(palette.ColorOf(Parent() ? Parent()->Color() : Color(), &TPalette::Face)));
    FillRect(dc, &rect, face.get());
  }
  const bool pressed = Pressed();
  if (pressed)
    Edge(dc, rect, palette.DarkEdge, palette.LightEdge);
  else if (!flat_ || (mouseInControl_ && Enabled()))
    Edge(dc, rect, palette.LightEdge, palette.DarkEdge);
  if (pressed) OffsetRect(&rect, kPressedShift, kPressedShift);
  ScopedSelectObject font(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    DrawDisabledText(dc, palette, text_, rect, flags);
    return;
  }
  SetTextColor(dc, palette.ColorOf(Font().Color(), &TPalette::Text));
  DrawTextW(dc, text_.c_str(), -1, &rect, flags);
}

const TMessageMap& TSpeedButton::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TSpeedButton::WMLButtonDown>(WM_LBUTTONDOWN),
      Handler<&TSpeedButton::WMLButtonUp>(WM_LBUTTONUP),
      Handler<&TSpeedButton::WMMouseMove>(WM_MOUSEMOVE),
      Handler<&TSpeedButton::CMMouseEnter>(CM_MOUSEENTER),
      Handler<&TSpeedButton::CMMouseLeave>(CM_MOUSELEAVE),
  };
  static const TMessageMap map{&TGraphicControl::ClassMessages(), handlers};
  return map;
}

namespace {
const TPropertyInfo kSpeedButtonProperties[] = {
    PropBool<&TSpeedButton::SetFlat>(L"Flat"),
    PropBool<&TSpeedButton::SetAllowAllUp>(L"AllowAllUp"),
    PropInt<&TSpeedButton::SetGroupIndex>(L"GroupIndex"),
    PropBool<&TSpeedButton::SetDown>(L"Down"),
};
} // namespace

const TPropertyMap& TSpeedButton::ClassProperties() {
  static const TPropertyMap map{&TControl::ClassProperties(), kSpeedButtonProperties};
  return map;
}

} // namespace trelvix
