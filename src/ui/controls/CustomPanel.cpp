#include "ui/controls/CustomPanel.h"

#include "ui/core/Handles.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Frame3D.h"
#include "ui/graphics/Palette.h"

namespace trelvix {

namespace {
constexpr int kDefaultWidth = 185;
constexpr int kDefaultHeight = 41;
} // namespace

TCustomPanel::TCustomPanel(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, kDefaultWidth, kDefaultHeight);
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
  if (value == bevelOuter_) return;
  bevelOuter_ = value;
  Invalidate();
}

void TCustomPanel::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  // Lets the dialog navigation (Tab and arrow keys) go into the controls on the panel.
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

// PaintWindow fills the whole window; erasing first would only flicker.
void TCustomPanel::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TCustomPanel::PaintWindow(HDC dc) {
  const TPalette& palette = CurrentPalette(cmAppMode);
  RECT rect = ClientRect();
  {
    UniqueHBrush face(CreateSolidBrush(palette.ColorOf(Color(), &TPalette::Face)));
    FillRect(dc, &rect, face.get());
  }
  if (bevelOuter_ != bvNone) {
    TCanvas canvas;
    ScopedCanvasHandle lent(canvas, dc);
    RECT frame = rect;
    const auto light = static_cast<TColor>(palette.LightEdge);
    const auto dark = static_cast<TColor>(palette.DarkEdge);
    if (bevelOuter_ == bvRaised)
      Frame3D(canvas, frame, light, dark, 1);
    else
      Frame3D(canvas, frame, dark, light, 1);
  }
  const std::wstring caption = Caption();
  if (caption.empty()) return;
  ScopedSelectObject font(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, palette.ColorOf(Font().Color(), &TPalette::Text));
  DrawTextW(dc, caption.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

const TMessageMap& TCustomPanel::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TCustomPanel::WMEraseBkgnd>(WM_ERASEBKGND),
  };
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

namespace {
const TEnumName kBevels[] = {
    {L"bvNone", bvNone}, {L"bvLowered", bvLowered}, {L"bvRaised", bvRaised}};
const TPropertyInfo kPanelProperties[] = {
    PropEnum<&TCustomPanel::SetBevelOuter, kBevels>(L"BevelOuter"),
};
} // namespace

const TPropertyMap& TCustomPanel::ClassProperties() {
  static const TPropertyMap map{&TWinControl::ClassProperties(), kPanelProperties};
  return map;
}

} // namespace trelvix
