// The styled menu at 96, 120, 144 and 192 dpi: rows as high as the scaled
// image cell or the scaled font's text, the banner's width scaled once, and
// 96 dpi exactly as before.
#include "Menus97Fixture.h"
#include "menus97/MenuMark.h"
#include "ui/graphics/Dpi.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace trelvix {
namespace {

using test::Menus97Fixture;
using test::TextSize;

using Menus97Dpi = Menus97Fixture;

std::vector<COLORREF> PixelsOf(TBitmap& picture) {
  std::vector<COLORREF> pixels;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      pixels.push_back(GetPixel(picture.Canvas().Handle(), x, y));
  return pixels;
}

// The topmost and bottommost pixel of a colour in each column of an area
// (INT_MAX and -1 where the column has none).
struct ColumnSpan {
  int Top = INT_MAX, Bottom = -1;
};
std::vector<ColumnSpan> ColumnSpans(const test::MemoryPicture& picture, const RECT& area,
                                    COLORREF colour) {
  std::vector<ColumnSpan> spans(area.right - area.left);
  for (int x = area.left; x < area.right; ++x)
    for (int y = area.top; y < area.bottom; ++y)
      if (picture.At(x, y) == colour) {
        spans[x - area.left].Top = std::min(spans[x - area.left].Top, y);
        spans[x - area.left].Bottom = std::max(spans[x - area.left].Bottom, y);
      }
  return spans;
}

TEST_F(Menus97Dpi, RowsCellsFontsAndTheBannerAreSizedForTheMenusDpi) {
  struct Case {
    UINT Dpi;
    int Icon;       // the small-icon size at that DPI
    int Banner;     // BannerWidth 20, scaled
    int FontHeight; // -11, scaled
  };
  const Case kCases[] = {
      {96, 16, 20, -11}, {120, 20, 25, -14}, {144, 24, 30, -17}, {192, 32, 40, -22}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Dpi);
    menu_->Items()->Clear();
    auto* icons = new TImageList(form_.get());
    icons->SetWidth(SystemMetricForDpi(SM_CXSMICON, c.Dpi));
    icons->SetHeight(SystemMetricForDpi(SM_CYSMICON, c.Dpi));
    EXPECT_EQ(icons->Width(), c.Icon);
    TPopupMenus97* styling = NewStyling(false);
    styling->SetImages(icons);
    styling->SetFixedDpi(c.Dpi);
    EXPECT_EQ(styling->Dpi(), c.Dpi);
    TMenuItem* item = Add(L"Budget.xls", 0);
    styling->SetPopupMenu(menu_);

    TFont scaled;
    scaled.Assign(styling->Font());
    scaled.SetHeight(ScaleToDpi(styling->Font().Height(), c.Dpi));
    EXPECT_EQ(scaled.Height(), c.FontHeight);
    const int cell = c.Icon + ScaleToDpi(4, c.Dpi);
    const SIZE text = TextSize(scaled, L"Budget.xls");
    const SIZE plain = Measure(*styling, item);
    EXPECT_EQ(plain.cy, std::max<int>(cell, text.cy + ScaleToDpi(4, c.Dpi)));
    EXPECT_EQ(plain.cx, text.cx + cell);

    styling->SetBanner(true);
    styling->SetBannerWidth(20);
    const SIZE withBanner = Measure(*styling, item);
    EXPECT_EQ(withBanner.cx - plain.cx, c.Banner);
    EXPECT_EQ(withBanner.cy, plain.cy);
    styling->Free();
    icons->Free();
  }
}

TEST_F(Menus97Dpi, AChangeOfScaleDropsTheWidthsMeasuredAtTheOldOne) {
  TPopupMenus97* styling = NewStyling(true);
  TMenuItem* item = Add(L"A caption long enough to grow", 0);
  styling->SetPopupMenu(menu_);
  styling->SetFixedDpi(96);
  const SIZE at96 = Measure(*styling, item);
  styling->SetFixedDpi(192);
  const SIZE at192 = Measure(*styling, item);
  EXPECT_GT(at192.cx, at96.cx);
  // The same as a styling that was at 192 dpi from the start.
  TPopupMenus97* fresh = NewStyling(true);
  fresh->SetFixedDpi(192);
  fresh->SetPopupMenu(menu_);
  EXPECT_EQ(Measure(*fresh, item).cx, at192.cx);
  fresh->Free();
  styling->SetPopupMenu(menu_);
  styling->SetFixedDpi(96);
  EXPECT_EQ(Measure(*styling, item).cx, at96.cx);
}

TEST_F(Menus97Dpi, TheMarksPaintedAt96DpiAreTheResourcesPictures) {
  TPopupMenus97* styling = NewStyling(false);
  styling->SetFixedDpi(96);
  TBitmap painted;
  PaintMenuMark(painted, TMenuMarkKind::Check, 96);
  EXPECT_EQ(PixelsOf(painted), PixelsOf(styling->CheckMarkBitmap()));
  PaintMenuMark(painted, TMenuMarkKind::Radio, 96);
  EXPECT_EQ(PixelsOf(painted), PixelsOf(styling->RadioMarkBitmap()));
}

TEST_F(Menus97Dpi, CheckedItemsShowTheirMarkDrawnAtTheMenusScaleWithEvenStrokes) {
  struct Case {
    UINT Dpi;
    int Glyph; // the 17-pixel glyph, scaled
  };
  const Case kCases[] = {{96, 17}, {144, 26}, {192, 34}};
  constexpr COLORREF kBlack = RGB(0, 0, 0), kGrey = RGB(0xC0, 0xC0, 0xC0);
  // The check's ink at 96 dpi: columns 5 to 11, rows 6 to 11 of the glyph.
  constexpr int kCheckWidth = 7, kCheckHeight = 6, kCheckStroke = 2;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Dpi);
    menu_->Items()->Clear();
    TPopupMenus97* styling = NewStyling(false);
    styling->SetFixedDpi(c.Dpi);
    EXPECT_EQ(styling->CheckMarkBitmap().Width(), c.Glyph);
    EXPECT_EQ(styling->RadioMarkBitmap().Height(), c.Glyph);
    // No text: without an image list it would start over the mark.
    TMenuItem* item = Add(L" ", -2);
    item->SetChecked(true);
    styling->SetPopupMenu(menu_);
    test::MemoryPicture picture(300, 60, RGB(0, 128, 0));
    EXPECT_EQ(Draw(*styling, item, picture, RECT{0, 0, 300, 50}), 1);

    const int inset = ScaleToDpi(1, c.Dpi);
    const RECT glyph{inset, inset, inset + c.Glyph, inset + c.Glyph};
    EXPECT_EQ(picture.At(glyph.left, glyph.top), kGrey); // the checkerboard, one pixel fine
    EXPECT_EQ(picture.At(glyph.left + 1, glyph.top + 1), kGrey);
    EXPECT_NE(picture.At(glyph.left + 1, glyph.top), kGrey);

    const std::vector<ColumnSpan> spans = ColumnSpans(picture, glyph, kBlack);
    std::vector<int> inked;
    for (int x = 0; x < c.Glyph; ++x)
      if (spans[x].Bottom >= 0) inked.push_back(x);
    ASSERT_FALSE(inked.empty());
    const double scale = c.Dpi / 96.0;
    int top = INT_MAX, bottom = -1;
    for (int x : inked) {
      top = std::min(top, spans[x].Top);
      bottom = std::max(bottom, spans[x].Bottom);
      // A stroke of even height, the scaled two pixels, in every column.
      EXPECT_NEAR(spans[x].Bottom - spans[x].Top + 1, kCheckStroke * scale, 1.0) << x;
    }
    EXPECT_NEAR(inked.back() - inked.front() + 1, kCheckWidth * scale, 1.0);
    EXPECT_NEAR(bottom - top + 1, kCheckHeight * scale, 1.0);
    // Along the long arm the stroke rises one pixel a column: a stretched
    // glyph would rise in steps of two (or of one and two at 150 %).
    const int turn = inked.front() + static_cast<int>(kCheckStroke * scale) + 1;
    for (int x = turn + 1; x < inked.back(); ++x)
      EXPECT_EQ(spans[x - 1].Top - spans[x].Top, 1) << x;
    styling->Free();
  }
}

} // namespace
} // namespace trelvix
