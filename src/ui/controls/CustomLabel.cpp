#include "ui/controls/CustomLabel.h"

#include "ui/core/Handles.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Palette.h"

namespace trelvix {

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 65, 17); }

void TCustomLabel::SetAutoSize(bool value) {
  if (value == autoSize_) return;
  autoSize_ = value;
  AdjustBounds();
}

void TCustomLabel::SetWordWrap(bool value) {
  if (value == wordWrap_) return;
  wordWrap_ = value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAlignment(TAlignment value) {
  if (value == alignment_) return;
  alignment_ = value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool value) {
  if (value == transparent_) return;
  transparent_ = value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
  if (value == showAccelChar_) return;
  showAccelChar_ = value;
  AdjustBounds();
  Invalidate();
}

// AdjustBounds does nothing while csLoading is set, so the size is taken here rather than once for
// each property read.
void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

void TCustomLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::FontChanged() {
  AdjustBounds();
  Invalidate();
}

UINT TCustomLabel::DrawFlags() const {
  UINT flags = DT_EXPANDTABS;
  if (wordWrap_) flags |= DT_WORDBREAK;
  // DT_NOPREFIX makes "&" an ordinary character, which also changes the measured width.
  if (!showAccelChar_) flags |= DT_NOPREFIX;
  switch (alignment_) {
  case taRightJustify:
    flags |= DT_RIGHT;
    break;
  case taCenter:
    flags |= DT_CENTER;
    break;
  default:
    flags |= DT_LEFT;
    break;
  }
  return flags;
}

std::wstring TCustomLabel::DrawnText() const {
  std::wstring text = Caption();
  // An empty text, or a lone "&" taken as a prefix, would measure as nothing; the space gives it
  // the height of a line.
  if (text.empty() || (showAccelChar_ && text == L"&")) text += L' ';
  return text;
}

void TCustomLabel::AdjustBounds() {
  if (!autoSize_ || Has(csLoading)) return;
  ScopedGetDC screen(nullptr);
  ScopedSelectObject font(screen.get(), Font().Handle());
  // Wrapped text is measured against the current width; for a single line DT_CALCRECT extends the
  // right edge from 0 as needed.
  RECT rect{0, 0, wordWrap_ ? Width() : 0, 0};
  const std::wstring text = DrawnText();
  // Measured left-aligned, so that rect.left stays 0 and rect.right and rect.bottom are the width
  // and height.
  DrawTextW(screen.get(), text.c_str(), static_cast<int>(text.size()), &rect,
            (DrawFlags() & ~static_cast<UINT>(DT_RIGHT | DT_CENTER)) | DT_CALCRECT);
  int left = Left();
  // Keeps the right edge: left 10, width 65 and a text 40 wide give left 35, and the edge stays at
  // 75.
  if (alignment_ == taRightJustify) left += Width() - rect.right;
  SetBounds(left, Top(), rect.right, rect.bottom);
}

void TCustomLabel::Paint(HDC dc) {
  const TPalette& palette = CurrentPalette(cmAppMode);
  RECT rect = ClientRect();
  if (!transparent_) {
    UniqueHBrush background(CreateSolidBrush(palette.ColorOf(Color(), &TPalette::Face)));
    FillRect(dc, &rect, background.get());
  }
  ScopedSelectObject font(dc, Font().Handle());
  SetBkMode(dc, TRANSPARENT);
  const std::wstring text = DrawnText();
  const UINT flags = DrawFlags();
  if (Enabled()) {
    SetTextColor(dc, palette.ColorOf(Font().Color(), TextRole()));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, flags);
    return;
  }
  DrawDisabledText(dc, palette, text, rect, flags);
}

namespace {
const TEnumName kAlignments[] = {{L"taLeftJustify", taLeftJustify},
                                 {L"taRightJustify", taRightJustify},
                                 {L"taCenter", taCenter}};

const TPropertyInfo kCustomLabelProperties[] = {
    PropBool<&TCustomLabel::SetAutoSize>(L"AutoSize"),
    PropBool<&TCustomLabel::SetWordWrap>(L"WordWrap"),
    PropEnum<&TCustomLabel::SetAlignment, kAlignments>(L"Alignment"),
    PropBool<&TCustomLabel::SetTransparent>(L"Transparent"),
    PropBool<&TCustomLabel::SetShowAccelChar>(L"ShowAccelChar"),
};
} // namespace

const TPropertyMap& TCustomLabel::ClassProperties() {
  static const TPropertyMap map{&TGraphicControl::ClassProperties(), kCustomLabelProperties};
  return map;
}

} // namespace trelvix
