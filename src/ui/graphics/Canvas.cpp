/*
 * Keeps a DC and the canvas's font, brush and pen in step. Drawing methods get the DC through
 * Handle, which selects whatever the bits in selected_ show as missing; a change to a font, brush
 * or pen clears its bit through Deselect, so the next use selects the new object. The bits are set
 * only while there is a DC, and the dcFont_, dcBrush_ and dcPen_ values count only while their
 * bits are set.
 */
#include "ui/graphics/Canvas.h"

#include "ui/core/Exception.h"
#include "ui/graphics/Bitmap.h"

namespace trelvix {

// The listeners capture this, so they hold only for a canvas that stays at its address; copying is
// deleted.
TCanvas::TCanvas() {
  font_.OnChange = [this](TObject*) { FontChanged(); };
  brush_.OnChange = [this](TObject*) { BrushChanged(); };
  pen_.OnChange = [this](TObject*) { PenChanged(); };
}

TCanvas::~TCanvas() { SetHandle(nullptr); }

// An override has to call SetHandle with a DC or throw, since Handle goes straight on to select
// objects into dc_.
void TCanvas::CreateHandle() { throw Exception(L"Canvas does not allow drawing"); }

HDC TCanvas::Handle() {
  if (!dc_) CreateHandle();
  if (!(selected_ & kFontSelected)) SelectFont();
  if (!(selected_ & kBrushSelected)) SelectBrush();
  return dc_;
}

void TCanvas::SetHandle(HDC dc) {
  if (dc == dc_) return;
  if (dc_) Deselect(kFontSelected | kBrushSelected | kPenSelected);
  dc_ = dc;
}

void TCanvas::SelectFont() {
  HFONT font = font_.Handle();
  HGDIOBJ previous = SelectObject(dc_, font);
  // The DC's own font is saved only on the first selection. Saving while the bit is set would
  // record the canvas's font instead, and Deselect could never restore the original. The brush and
  // pen follow the same rule.
  if (!(selected_ & kFontSelected)) dcFont_ = previous;
  selectedFont_ = font;
  SetTextColor(dc_, ColorToRGB(font_.Color()));
  selected_ |= kFontSelected;
}

void TCanvas::SelectBrush() {
  HGDIOBJ previous = SelectObject(dc_, brush_.Handle());
  if (!(selected_ & kBrushSelected)) dcBrush_ = previous;
  SetBkColor(dc_, ColorToRGB(brush_.Color()));
  SetBkMode(dc_, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
  selected_ |= kBrushSelected;
}

void TCanvas::SelectPen() {
  HGDIOBJ previous = SelectObject(dc_, pen_.Handle());
  if (!(selected_ & kPenSelected)) dcPen_ = previous;
  selected_ |= kPenSelected;
}

void TCanvas::Deselect(unsigned which) {
  which &= selected_;
  if (which & kFontSelected) SelectObject(dc_, dcFont_);
  if (which & kBrushSelected) SelectObject(dc_, dcBrush_);
  if (which & kPenSelected) SelectObject(dc_, dcPen_);
  selected_ &= ~which;
}

// TFont keeps the old font alive during OnChange, so a newly made font cannot reuse its handle
// value and the comparison below is reliable. With no font selected there is nothing to update:
// SelectFont sets the colour later.
void TCanvas::FontChanged() {
  if (!(selected_ & kFontSelected)) return;
  // A new colour keeps the GDI font: only the text colour changes.
  if (font_.Handle() == selectedFont_) {
    SetTextColor(dc_, ColorToRGB(font_.Color()));
    return;
  }
  Deselect(kFontSelected);
}

void TCanvas::BrushChanged() { Deselect(kBrushSelected); }
void TCanvas::PenChanged() { Deselect(kPenSelected); }

void TCanvas::FillRect(const RECT& rect) {
  HDC dc = Handle();
  ::FillRect(dc, &rect, brush_.Handle());
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
  HDC dc = Handle();
  // Handle leaves the pen out, so it is selected here. The current position belongs to the DC, so
  // a pen change between two lines does not break the path.
  if (!(selected_ & kPenSelected)) SelectPen();
  ::LineTo(dc, x, y);
}

SIZE TCanvas::TextExtent(std::wstring_view text) {
  SIZE size{};
  GetTextExtentPoint32W(Handle(), text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void TCanvas::TextOut(int x, int y, std::wstring_view text) {
  ::TextOutW(Handle(), x, y, text.data(), static_cast<int>(text.size()));
}

void TCanvas::Draw(int x, int y, TBitmap& bitmap) {
  if (!bitmap.Handle()) return;
  HDC dc = Handle();
  BitBlt(dc, x, y, bitmap.Width(), bitmap.Height(), bitmap.Canvas().Handle(), 0, 0, SRCCOPY);
}

void TCanvas::BrushCopy(const RECT& dest, TBitmap& bitmap, const RECT& source, TColor transparent) {
  if (!bitmap.Handle()) return;
  // The destination is filled first because the transparent copy skips matching pixels, leaving
  // the fill visible there.
  HDC dc = Handle();
  ::FillRect(dc, &dest, brush_.Handle());
  GdiTransparentBlt(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                    bitmap.Canvas().Handle(), source.left, source.top, source.right - source.left,
                    source.bottom - source.top, ColorToRGB(transparent));
}

} // namespace trelvix
