// The styled menu at 96, 120, 144 and 192 dpi: rows as high as the scaled
// image cell or the scaled font's text, the banner's width scaled once, and
// 96 dpi exactly as before.
#include "Menus97Fixture.h"
#include "ui/graphics/Dpi.h"

#include <algorithm>

namespace trelvix {
namespace {

using test::Menus97Fixture;
using test::TextSize;

using Menus97Dpi = Menus97Fixture;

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

} // namespace
} // namespace trelvix
