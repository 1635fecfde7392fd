#pragma once
#include "ui/graphics/Bitmap.h"

#include <windows.h>

namespace trelvix {

// The glyphs of checked menu items: a black check or radio dot on a one-pixel
// checkerboard of light grey and white, white being the colour that shows the
// background when the glyph is drawn (with a white light beside the dot and
// the check's ends).
enum class TMenuMarkKind { Check, Radio };

// The glyph's side at 96 dpi.
inline constexpr int kMenuMarkSize = 17;

// Paints the glyph into target at its size for dpi. The shapes are laid out
// at 96 dpi and sampled at every pixel's centre, so that a scaled glyph has
// strokes as even as the 96-dpi one instead of a stretched copy's blocks; the
// checkerboard stays one pixel fine. At 96 dpi it is pixel for pixel the
// picture of the resources.
void PaintMenuMark(TBitmap& target, TMenuMarkKind kind, UINT dpi);

} // namespace trelvix
