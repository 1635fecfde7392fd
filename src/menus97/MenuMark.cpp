#include "menus97/MenuMark.h"

#include "ui/graphics/Dpi.h"
#include "ui/graphics/IconPicture.h"
#include "ui/graphics/Palette.h"

#include <cstdint>

namespace trelvix {

namespace {

// A colour as a 32-bit DIB pixel (0x00RRGGBB).
DWORD PixelOf(COLORREF colour) {
  return (static_cast<DWORD>(GetRValue(colour)) << 16) |
         (static_cast<DWORD>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// The check at 96 dpi, in pixel units: a stroke two pixels high whose centre
// runs through these pixel centres, down and then up.
constexpr double kCheckLeft = 5.0, kCheckRight = 12.0; // columns it covers
constexpr double kCheckStartX = 5.5, kCheckStartY = 9.0;
constexpr double kCheckTurnX = 7.5, kCheckTurnY = 11.0;
constexpr double kCheckHalfStroke = 1.0;

// The stroke's centre at x, on the line of the nearer arm.
double CheckCentreAt(double x) {
  if (x <= kCheckTurnX) return kCheckStartY + (x - kCheckStartX);
  return kCheckTurnY - (x - kCheckTurnX);
}

enum class Shade { Board, Ink, Light };

Shade CheckShade(double x, double y) {
  const double offset = y - CheckCentreAt(x);
  if (x >= kCheckLeft && x < kCheckRight)
    return offset >= -kCheckHalfStroke && offset < kCheckHalfStroke ? Shade::Ink : Shade::Board;
  // One pixel past either end, the lower half of the stroke's continuation.
  const bool pastAnEnd =
      (x >= kCheckLeft - 1 && x < kCheckLeft) || (x >= kCheckRight && x < kCheckRight + 1);
  return pastAnEnd && offset >= 0 && offset < kCheckHalfStroke ? Shade::Light : Shade::Board;
}

// The dot at 96 dpi: a disc about the centre of pixel (8, 8), lit by a ring
// on its lower right.
constexpr double kDotCentre = 8.5;
constexpr double kDotRadiusSquared = 2.5 * 2.5;
constexpr double kLightRadiusSquared = 10.0;
constexpr double kLightFromCentre = 2.0; // the ring's part below x + y = this

Shade RadioShade(double x, double y) {
  const double dx = x - kDotCentre, dy = y - kDotCentre;
  const double distanceSquared = dx * dx + dy * dy;
  if (distanceSquared < kDotRadiusSquared) return Shade::Ink;
  if (distanceSquared <= kLightRadiusSquared && dy > 0 && dx + dy >= kLightFromCentre)
    return Shade::Light;
  return Shade::Board;
}

} // namespace

void PaintMenuMark(TBitmap& target, TMenuMarkKind kind, UINT dpi, const TMenuMarkColours& colours) {
  const DWORD ink = PixelOf(colours.Ink), board = PixelOf(colours.Board),
              clear = PixelOf(colours.Clear);
  const int size = ScaleToDpi(kMenuMarkSize, dpi);
  std::uint32_t* pixels = nullptr;
  UniqueHBitmap bitmap = CreatePictureBitmap(size, size, pixels);
  const double unitsPerPixel = static_cast<double>(kDesignDpi) / (dpi ? dpi : kDesignDpi);
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column) {
      const double x = (column + 0.5) * unitsPerPixel, y = (row + 0.5) * unitsPerPixel;
      const Shade shade = kind == TMenuMarkKind::Check ? CheckShade(x, y) : RadioShade(x, y);
      DWORD colour = (column + row) % 2 == 0 ? board : clear;
      if (shade == Shade::Ink) colour = ink;
      if (shade == Shade::Light) colour = clear;
      pixels[row * size + column] = colour;
    }
  target.SetHandle(bitmap.release());
}

void PaintMenuMark(TBitmap& target, TMenuMarkKind kind, UINT dpi) {
  const TPalette light = PaletteOf(TColorScheme{});
  PaintMenuMark(target, kind, dpi, {light.MarkInk, light.MarkBoard, light.MarkClear});
}

} // namespace trelvix
