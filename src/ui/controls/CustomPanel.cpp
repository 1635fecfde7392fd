#include "ui/controls/CustomPanel.h"

#include "ui/core/Handles.h"
#include "ui/forms/PropertySetters.h"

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
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

// PaintWindow fills the whole window; erasing first would only flicker.
void TCustomPanel::WMEraseBkgnd(TMessage& message) { message.Result = 1; }

void TCustomPanel::PaintWindow(HDC dc) {
  RECT rect = ClientRect();
  {
    UniqueHBrush face(CreateSolidBrush(ColorToRGB(Color())));
    FillRect(dc, &rect, face.get());
  }
  if (bevelOuter_ != bvNone) {
    const COLORREF light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
    const COLORREF topLeft = bevelOuter_ == bvRaised ? light : dark;
    const COLORREF bottomRight = bevelOuter_ == bvRaised ? dark : light;
    UniqueHPen top(CreatePen(PS_SOLID, 1, topLeft)), bottom(CreatePen(PS_SOLID, 1, bottomRight));
    const int right = rect.right - 1, lowest = rect.bottom - 1;
    {
      ScopedSelectObject pen(dc, top.get());
      MoveToEx(dc, rect.left, lowest, nullptr);
      LineTo(dc, rect.left, rect.top);
      LineTo(dc, right, rect.top);
    }
    ScopedSelectObject pen(dc, bottom.get());
    MoveToEx(dc, right, rect.top, nullptr);
    LineTo(dc, right, lowest);
    LineTo(dc, rect.left - 1, lowest);
  }
  const std::wstring caption = Caption();
  if (caption.empty()) return;
  ScopedSelectObject font(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRGB(Font().Color()));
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
