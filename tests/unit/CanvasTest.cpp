// The canvas layer against real device contexts: selection of the font, brush
// and pen and their replacement after a change, lines, fills, 3D frames,
// copies with a transparent colour, and bitmaps from the program's resources.
#include "ui/graphics/Canvas.h"
#include "MemoryPicture.h"
#include "TestSupport.h"
#include "ui/graphics/Bitmap.h"
#include "ui/graphics/Frame3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::MemoryPicture;

// Ground colour given to each MemoryPicture in these tests. No test draws with this green, so a
// pixel that still reads as kGround was not painted.
constexpr COLORREF kGround = RGB(0, 128, 0);

TEST(Canvas, HandleSelectsTheFontWithItsColourAndTheBrushAndLettingGoPutsBackWhatTheDCHad) {
  MemoryPicture picture(20, 20, kGround);
  // Read before the canvas gets the DC, so that the last two checks can compare with what the DC
  // held at first.
  const HGDIOBJ ownFont = GetCurrentObject(picture.DC(), OBJ_FONT);
  const HGDIOBJ ownBrush = GetCurrentObject(picture.DC(), OBJ_BRUSH);
  TCanvas canvas;
  canvas.Font().SetColor(RGB(10, 20, 30));
  canvas.Brush().SetColor(RGB(40, 50, 60));
  canvas.SetHandle(picture.DC());
  // Handle() is asked for before the DC is queried, because asking for it is what puts the font
  // and brush into the DC.
  EXPECT_EQ(canvas.Handle(), picture.DC());
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_FONT), canvas.Font().Handle());
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_BRUSH), canvas.Brush().Handle());
  EXPECT_EQ(GetTextColor(picture.DC()), RGB(10, 20, 30));
  // The brush's colour also becomes the DC's background colour, which GDI uses behind opaque text.
  EXPECT_EQ(GetBkColor(picture.DC()), RGB(40, 50, 60));
  // The picture's DC lives on after the canvas lets go of it. If the canvas's own font and brush
  // stayed selected there, GDI could not delete them.
  canvas.SetHandle(nullptr);
  EXPECT_FALSE(canvas.HandleAllocated());
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_FONT), ownFont);
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_BRUSH), ownBrush);
}

TEST(Canvas, AChangedFontOrBrushIsTakenOutOfTheDCSoTheOldOneIsDeleted) {
  MemoryPicture picture(20, 20, kGround);
  TCanvas canvas;
  ScopedCanvasHandle lent(canvas, picture.DC());
  // Called for its effect alone: the font and brush must really be in the DC when they are changed
  // below, or the test would prove nothing.
  canvas.Handle();
  // Only the handle values are kept. After the change they serve just to ask GetObjectType whether
  // the objects still exist; 0 means they do not.
  const HFONT oldFont = canvas.Font().Handle();
  const HBRUSH oldBrush = canvas.Brush().Handle();
  canvas.Font().SetHeight(-20);
  canvas.Brush().SetColor(RGB(1, 2, 3));
  // Deleted, not leaked: a selected object could not have been deleted.
  EXPECT_EQ(GetObjectType(oldFont), 0u);
  EXPECT_EQ(GetObjectType(oldBrush), 0u);
  // The changes took the old objects out; this call selects their replacements.
  canvas.Handle();
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_FONT), canvas.Font().Handle());
  EXPECT_EQ(GetCurrentObject(picture.DC(), OBJ_BRUSH), canvas.Brush().Handle());
  // A new colour keeps the font and changes the text colour at once.
  const HFONT font = canvas.Font().Handle();
  // Text colour is a setting of the DC and not part of an HFONT, so the font object can stay as it
  // is.
  canvas.Font().SetColor(RGB(200, 0, 0));
  EXPECT_EQ(canvas.Font().Handle(), font);
  EXPECT_EQ(GetTextColor(picture.DC()), RGB(200, 0, 0));
  // Assigning the same settings changes nothing.
  TFont same;
  // A full assignment of equal settings must not count as a change, or the font would be deleted
  // and created again for nothing.
  same.Assign(canvas.Font());
  canvas.Font().Assign(same);
  EXPECT_EQ(canvas.Font().Handle(), font);
}

TEST(Canvas, WithoutADeviceContextItRefusesToDraw) {
  TCanvas canvas;
  // ErrorOf gives a value when the call fails. Asking for the handle and drawing must both fail
  // when no DC was lent.
  EXPECT_TRUE(test::ErrorOf([&] { canvas.Handle(); }).has_value());
  EXPECT_TRUE(test::ErrorOf([&] { canvas.FillRect(RECT{0, 0, 1, 1}); }).has_value());
}

TEST(Canvas, FillsLinesWithoutTheirEndPointAndText) {
  MemoryPicture picture(40, 30, kGround);
  TCanvas canvas;
  ScopedCanvasHandle lent(canvas, picture.DC());
  canvas.Brush().SetColor(RGB(255, 0, 0));
  canvas.FillRect(RECT{2, 2, 6, 5});
  // Right and bottom are outside the rectangle: columns 2 to 5 and rows 2 to 4 make 4 x 3 = 12
  // pixels. So (5, 4) is the last one painted and (6, 4) is still ground.
  EXPECT_EQ(picture.Count(RECT{0, 0, 40, 30}, RGB(255, 0, 0)), 12);
  EXPECT_EQ(picture.At(5, 4), RGB(255, 0, 0));
  EXPECT_EQ(picture.At(6, 4), kGround);
  canvas.Pen().SetColor(RGB(0, 0, 255));
  canvas.MoveTo(10, 10);
  canvas.LineTo(20, 10);
  // The line covers x = 10 to 19, ten pixels, and leaves out its end point at 20. Only row 10 is
  // counted.
  EXPECT_EQ(picture.Count(RECT{0, 10, 40, 11}, RGB(0, 0, 255)), 10);
  EXPECT_EQ(picture.At(20, 10), kGround);
  canvas.Font().SetColor(RGB(0, 0, 0));
  // The brush is still red here, so an opaque text background would show up as red pixels in the
  // last count. The counted area starts at row 12, below the red rectangle and the blue line.
  canvas.Brush().SetStyle(bsClear);
  EXPECT_GT(canvas.TextWidth(L"WW"), canvas.TextWidth(L"W"));
  EXPECT_GT(canvas.TextHeight(L"W"), 0);
  canvas.TextOut(0, 12, L"W");
  EXPECT_GT(picture.Count(RECT{0, 12, 20, 30}, RGB(0, 0, 0)), 0);
  EXPECT_EQ(picture.Count(RECT{0, 12, 20, 30}, RGB(255, 0, 0)), 0); // no background: bsClear
}

TEST(Frame3D, OutlinesTheRectangleInTwoColoursAndShrinksIt) {
  MemoryPicture picture(20, 20, kGround);
  TCanvas canvas;
  ScopedCanvasHandle lent(canvas, picture.DC());
  const COLORREF top = RGB(255, 255, 255), bottom = RGB(100, 100, 100);
  // With right and bottom excluded, the outermost pixels are columns 2 and 11 and rows 3 and 9. A
  // frame one pixel wide moves each side in by one, giving 3, 4, 11, 9.
  RECT rect{2, 3, 12, 10};
  Frame3D(canvas, rect, top, bottom, 1);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(rect.top, 4);
  EXPECT_EQ(rect.right, 11);
  EXPECT_EQ(rect.bottom, 9);
  struct Pixel {
    int X, Y;
    COLORREF Colour;
  };
  // The bottom colour wins the two shared corners, top right (11, 3) and bottom left (2, 9). The
  // left edge therefore ends in the top colour one row earlier, at (2, 8).
  const Pixel kPixels[] = {
      {2, 3, top},     {2, 8, top},      {11, 3, bottom}, // corners
      {2, 9, bottom},  {11, 9, bottom},  {6, 3, top},     // edges
      {2, 6, top},     {11, 6, bottom},  {6, 9, bottom},
      {6, 6, kGround}, {12, 6, kGround}, {6, 10, kGround}, // inside, beyond
  };
  for (const Pixel& pixel : kPixels) {
    SCOPED_TRACE(std::to_string(pixel.X) + "," + std::to_string(pixel.Y));
    EXPECT_EQ(picture.At(pixel.X, pixel.Y), pixel.Colour);
  }
}

TEST(Bitmap, SizedBitmapsHaveACanvasAndGoWithTheirDC) {
  MemoryPicture picture(30, 30, kGround);
  {
    TBitmap bitmap;
    bitmap.SetSize(8, 6);
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 6);
    // The bitmap's canvas is never lent a DC here; it draws on one of its own that holds the
    // bitmap.
    bitmap.Canvas().Brush().SetColor(RGB(0, 0, 255));
    bitmap.Canvas().FillRect(RECT{0, 0, 8, 6});
    TCanvas canvas;
    ScopedCanvasHandle lent(canvas, picture.DC());
    canvas.Draw(10, 10, bitmap);
    // All 8 x 6 = 48 pixels arrive. Drawn at (10, 10), the last of them lies at (17, 15).
    EXPECT_EQ(picture.Count(RECT{0, 0, 30, 30}, RGB(0, 0, 255)), 48);
    EXPECT_EQ(picture.At(17, 15), RGB(0, 0, 255));
    const HBITMAP first = bitmap.Handle();
    bitmap.SetSize(4, 4); // a new picture; the old one is deleted though its DC held it
    EXPECT_EQ(GetObjectType(first), 0u);
  }
}

// The mark glyphs: a light grey and white checkerboard with the black mark,
// as resources of the program.
TEST(Bitmap, TheMarkGlyphsAreSeventeenPixelsSquareWithTheirMarksOnACheckerboard) {
  // A glyph described by its exceptions: a pixel in neither list must follow the checkerboard.
  struct Mark {
    const wchar_t* Name;
    std::vector<POINT> Black; // x = column, y = row
    std::vector<POINT> White; // white where the board is grey
  };
  const Mark kMarks[] = {
      {L"CheckMark",
       {{11, 6},
        {10, 7},
        {11, 7},
        {5, 8},
        {9, 8},
        {10, 8},
        {5, 9},
        {6, 9},
        {8, 9},
        {9, 9},
        {6, 10},
        {7, 10},
        {8, 10},
        {7, 11}},
       {{12, 6}, {4, 8}}},
      {L"RadioMark",
       {{7, 6}, {8, 6},  {9, 6}, {6, 7}, {7, 7}, {8, 7}, {9, 7},  {10, 7}, {6, 8},  {7, 8}, {8, 8},
        {9, 8}, {10, 8}, {6, 9}, {7, 9}, {8, 9}, {9, 9}, {10, 9}, {7, 10}, {8, 10}, {9, 10}},
       {{11, 9}, {10, 10}, {7, 11}, {9, 11}}},
  };
  for (const Mark& mark : kMarks) {
    SCOPED_TRACE(mark.Name);
    TBitmap bitmap;
    bitmap.LoadFromResourceName(GetModuleHandleW(nullptr), mark.Name);
    ASSERT_EQ(bitmap.Width(), 17);
    ASSERT_EQ(bitmap.Height(), 17);
    DIBSECTION section{};
    // For a DIB section GetObjectW fills the whole DIBSECTION and returns its size; for a
    // device-dependent bitmap it fills only the BITMAP part. The size thus shows that the glyph
    // was loaded as a DIB section, whose colour depth does not follow the screen.
    ASSERT_EQ(GetObjectW(bitmap.Handle(), sizeof(section), &section),
              static_cast<int>(sizeof(section)));
    EXPECT_EQ(section.dsBm.bmBitsPixel, 4);
    HDC dc = bitmap.Canvas().Handle();
    for (int row = 0; row < 17; ++row)
      for (int column = 0; column < 17; ++column) {
        // An even sum of row and column is grey, an odd one white: (0, 0) is grey, (1, 0) white.
        // The lists are applied afterwards, so they override the board.
        COLORREF expected = (row + column) % 2 == 0 ? RGB(0xC0, 0xC0, 0xC0) : RGB(0xFF, 0xFF, 0xFF);
        for (POINT p : mark.White)
          if (p.x == column && p.y == row) expected = RGB(0xFF, 0xFF, 0xFF);
        for (POINT p : mark.Black)
          if (p.x == column && p.y == row) expected = RGB(0, 0, 0);
        // ASSERT leaves the test at the first wrong pixel, which avoids up to 289 failures for one
        // shifted glyph.
        ASSERT_EQ(GetPixel(dc, column, row), expected) << "row " << row << " column " << column;
      }
  }
  // A name that is not among the resources must be reported as an error, not leave an empty bitmap
  // unnoticed.
  TBitmap missing;
  EXPECT_TRUE(test::ErrorOf(
      [&] { missing.LoadFromResourceName(GetModuleHandleW(nullptr), L"NoSuchMark"); }));
}

TEST(Canvas, BrushCopyShowsTheBrushWhereTheBitmapHasTheTransparentColour) {
  TBitmap mark;
  mark.LoadFromResourceName(GetModuleHandleW(nullptr), L"CheckMark");
  MemoryPicture picture(30, 30, kGround);
  TCanvas canvas;
  ScopedCanvasHandle lent(canvas, picture.DC());
  canvas.Brush().SetColor(RGB(0, 0, 200));
  const RECT source{0, 0, 17, 17};
  // As large as the source, so nothing is stretched and glyph pixel (x, y) lands at (5 + x, 5 +
  // y).
  const RECT dest{5, 5, 22, 22};
  canvas.BrushCopy(dest, mark, source, clWhite);
  EXPECT_EQ(picture.At(5 + 11, 5 + 6), RGB(0, 0, 0));         // the mark
  EXPECT_EQ(picture.At(5 + 0, 5 + 0), RGB(0xC0, 0xC0, 0xC0)); // grey square of the board
  EXPECT_EQ(picture.At(5 + 1, 5 + 0), RGB(0, 0, 200));        // white square: the brush
  // By the board (12, 6) would be grey, as 18 is even, but the glyph has white there, so the brush
  // shows through as well.
  EXPECT_EQ(picture.At(5 + 12, 5 + 6), RGB(0, 0, 200));
  // (4, 4) and (22, 22) touch the destination's corners from outside and must stay untouched.
  EXPECT_EQ(picture.At(4, 4), kGround);
  EXPECT_EQ(picture.At(22, 22), kGround);
}

} // namespace
} // namespace trelvix
