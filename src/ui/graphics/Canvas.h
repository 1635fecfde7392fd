#pragma once
#include "ui/graphics/Brush.h"
#include "ui/graphics/Font.h"
#include "ui/graphics/Pen.h"

#include <string_view>

namespace trelvix {

class TBitmap;

// A drawing surface over a device context, with its own font, brush and pen.
//
// The canvas selects its objects into the DC when they are needed: asking for
// Handle() selects the font (with its colour as text colour) and the brush
// (with its colour as background colour); lines select the pen too. A change
// of the font, brush or pen takes the old object out of the DC at once, so it
// can be deleted, and the new one is selected when next needed. Whatever was
// selected in the DC before is put back when the canvas lets the DC go.
class TCanvas : public TPersistent {
public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  std::wstring_view ClassName() const override { return L"TCanvas"; }

  // The DC with the font and brush selected. A canvas without a DC asks
  // CreateHandle for one, which fails for a plain canvas.
  HDC Handle();
  // Lends the canvas a DC it does not own; 0 takes it back (the canvas's
  // objects are put out of it first).
  void SetHandle(HDC dc);
  bool HandleAllocated() const { return dc_ != nullptr; }

  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }

  void FillRect(const RECT& rect);
  void MoveTo(int x, int y);
  // A line from the current position up to, not including, (x, y).
  void LineTo(int x, int y);
  SIZE TextExtent(std::wstring_view text);
  int TextWidth(std::wstring_view text) { return TextExtent(text).cx; }
  int TextHeight(std::wstring_view text) { return TextExtent(text).cy; }
  void TextOut(int x, int y, std::wstring_view text);
  // Copies the whole bitmap with its top left corner at (x, y).
  void Draw(int x, int y, TBitmap& bitmap);
  // Copies the part source of bitmap into dest (the same size); the pixels of
  // colour transparent show the canvas's brush colour instead.
  void BrushCopy(const RECT& dest, TBitmap& bitmap, const RECT& source, TColor transparent);

protected:
  virtual void CreateHandle();

private:
  enum : unsigned { kFontSelected = 1, kBrushSelected = 2, kPenSelected = 4 };
  void SelectFont();
  void SelectBrush();
  void SelectPen();
  void Deselect(unsigned which);
  void FontChanged();
  void BrushChanged();
  void PenChanged();

  HDC dc_ = nullptr;
  unsigned selected_ = 0;
  // What the DC held before the canvas selected its own objects.
  HGDIOBJ dcFont_ = nullptr, dcBrush_ = nullptr, dcPen_ = nullptr;
  HFONT selectedFont_ = nullptr;
  TFont font_;
  TBrush brush_;
  TPen pen_;
};

// Lends a canvas a device context for the scope; the canvas lets it go
// (its objects put out of it) before the scope's earlier guards end.
class ScopedCanvasHandle {
public:
  ScopedCanvasHandle(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
  ~ScopedCanvasHandle() { canvas_.SetHandle(nullptr); }
  ScopedCanvasHandle(const ScopedCanvasHandle&) = delete;
  ScopedCanvasHandle& operator=(const ScopedCanvasHandle&) = delete;

private:
  TCanvas& canvas_;
};

} // namespace trelvix
