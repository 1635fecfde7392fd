#pragma once
#include "ui/graphics/Canvas.h"

namespace trelvix {

// Draws width one-pixel outlines of rect (right and bottom exclusive), the
// left and top edges in topColor, the right and bottom edges in bottomColor,
// shrinking rect by one pixel on every side after each.
void Frame3D(TCanvas& canvas, RECT& rect, TColor topColor, TColor bottomColor, int width);

} // namespace trelvix
