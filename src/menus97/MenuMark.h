#pragma once
#include "ui/graphics/Bitmap.h"

#include <windows.h>

namespace trelvix {

// The glyphs of checked menu items: a check or radio dot in ink on a
// one-pixel checkerboard of the board colour and the clear one, the clear
// colour being the one that shows the background when the glyph is drawn
// (with a clear light beside the dot and the check's ends). The resources'
// glyphs are black on light grey and white.
enum class TMenuMarkKind { Check, Radio };

struct TMenuMarkColours {
  COLORREF Ink;
  COLORREF Board;
  COLORREF Clear;
};

// The glyph's side at 96 dpi.
inline constexpr int kMenuMarkSize = 17;

// Paints the glyph into target at its size for dpi. The shapes are laid out
// at 96 dpi and sampled at every pixel's centre, so that a scaled glyph has
// strokes as even as the 96-dpi one instead of a stretched copy's blocks; the
// checkerboard stays one pixel fine. At 96 dpi in the resources' colours it
// is pixel for pixel the picture of the resources.
void PaintMenuMark(TBitmap& target, TMenuMarkKind kind, UINT dpi, const TMenuMarkColours& colours);
// The same in the resources' colours (the light palette's).
void PaintMenuMark(TBitmap& target, TMenuMarkKind kind, UINT dpi);

} // namespace trelvix
