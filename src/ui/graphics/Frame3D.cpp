#include "ui/graphics/Frame3D.h"

namespace trelvix {

void Frame3D(TCanvas& canvas, RECT& rect, TColor topColor, TColor bottomColor, int width) {
  for (int i = 0; i < width; ++i) {
    const int right = rect.right - 1, bottom = rect.bottom - 1;
    // Lines leave out their end points: each edge ends one pixel further.
    canvas.Pen().SetColor(topColor);
    canvas.MoveTo(rect.left, bottom);
    canvas.LineTo(rect.left, rect.top);
    canvas.LineTo(right, rect.top);
    canvas.Pen().SetColor(bottomColor);
    canvas.LineTo(right, bottom);
    canvas.LineTo(rect.left - 1, bottom);
    InflateRect(&rect, -1, -1);
  }
}

} // namespace trelvix
