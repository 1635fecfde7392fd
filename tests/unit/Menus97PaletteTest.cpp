// The styled menus in the palette of their mode, read back by pixels: a row's
// face and text, the highlight bar, a raised image cell's edges and a sunken
// mark in the dark look, the Windows mode against the app mode, high contrast
// over both, and a switch that shows in the next menu that opens.
#include "FakeHighContrast.h"
#include "Menus97Fixture.h"
#include "OpenedMenu.h"
#include "ScratchRegistry.h"
#include "ui/menus/PopupList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::OpenedMenu;
using test::ScratchRegistry;

constexpr COLORREF kGround = RGB(0, 128, 0);
const RECT kRow{0, 0, 200, 20};

int CountOf(const MemoryPicture& picture, const RECT& area, COLORREF colour) {
  return picture.Count(area, colour);
}

class Menus97Palette : public test::Menus97Fixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(registry_.Ok());
    Menus97Fixture::SetUp();
  }
  static void SetMode(const wchar_t* value, DWORD light) {
    ASSERT_TRUE(ScratchRegistry::SetDword(kPersonalizeKey, value, light));
  }
  // The menu opens as the platform opens it: the popup list hears of it first.
  void Open(TPopupMenus97& styling) {
    if (styling.AttachedMenu() != menu_) styling.SetPopupMenu(menu_);
    SendMessageW(PopupList::Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu_->Handle()),
                 0);
  }
  void DrawItem(TPopupMenus97& styling, TMenuItem* item, UINT state = 0) {
    picture_.Fill(kGround);
    EXPECT_EQ(Draw(styling, item, picture_, kRow, state), 1);
  }

  ScratchRegistry registry_;
  test::FakeHighContrast highContrast_;
  MemoryPicture picture_{220, 30, kGround};
};

TEST_F(Menus97Palette, RowsCellsAndMarksAreDrawnInThePaletteOfTheirMode) {
  struct Case {
    const char* Name;
    TColorMode Mode;
    DWORD AppsLight, SystemLight;
    bool HighContrast;
    TColorScheme Expected;
  };
  const Case kCases[] = {
      {"the app mode dark", cmAppMode, 0, 1, false, {true, false}},
      {"a menu of the taskbar follows the Windows mode", cmWindowsMode, 1, 0, false, {true, false}},
      {"the taskbar light under dark apps", cmWindowsMode, 0, 1, false, {false, false}},
      {"high contrast over the dark mode", cmAppMode, 0, 0, true, {false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    SetMode(kAppsUseLightTheme, c.AppsLight);
    SetMode(kSystemUsesLightTheme, c.SystemLight);
    highContrast_.Set(c.HighContrast);
    menu_->Items()->Clear();
    TPopupMenus97* styling = NewStyling();
    styling->SetColorMode(c.Mode);
    TMenuItem* pictured = Add(L"Budget", 1);
    TMenuItem* checked = Add(L"Wrap", -2);
    checked->SetChecked(true);
    Open(*styling);
    const TPalette expected = PaletteOf(c.Expected);
    EXPECT_EQ(styling->Palette(), expected);

    // A plain row: the face, the text in the text colour.
    DrawItem(*styling, pictured);
    EXPECT_EQ(picture_.At(190, 10), expected.Face);
    EXPECT_GT(CountOf(picture_, RECT{23, 0, 200, 20}, expected.Text), 0);

    // Selected: the highlight bar, the image in a raised cell of the face.
    DrawItem(*styling, pictured, ODS_SELECTED);
    EXPECT_EQ(picture_.At(190, 10), expected.Highlight);
    EXPECT_EQ(picture_.At(0, 10), expected.LightEdge);
    EXPECT_EQ(picture_.At(10, 0), expected.LightEdge);
    EXPECT_EQ(picture_.At(19, 10), expected.DarkEdge);
    EXPECT_EQ(picture_.At(10, 19), expected.DarkEdge);
    EXPECT_EQ(picture_.At(1, 1), expected.Face);
    EXPECT_EQ(picture_.At(2, 2), test::kBlueImage);
    EXPECT_GT(CountOf(picture_, RECT{23, 0, 200, 20}, expected.HighlightText), 0);
    EXPECT_EQ(CountOf(picture_, RECT{23, 0, 200, 20}, expected.Text), 0);

    // Checked, not selected: a sunken cell with the mark in its ink.
    DrawItem(*styling, checked);
    EXPECT_EQ(picture_.At(0, 10), expected.DarkEdge);
    EXPECT_EQ(picture_.At(20, 10), expected.LightEdge);
    EXPECT_EQ(picture_.At(1 + 11, 1 + 6), expected.MarkInk);
    EXPECT_EQ(picture_.At(1, 1), expected.MarkBoard);
    EXPECT_EQ(picture_.At(2, 1), expected.Face);
    styling->Free();
  }
}

TEST_F(Menus97Palette, DisabledItemsAndTitlesAreFlatInTheDarkLook) {
  SetMode(kAppsUseLightTheme, 0);
  TPopupMenus97* styling = NewStyling();
  TMenuItem* item = Add(L"Off", -2);
  item->SetEnabled(false);
  TMenuItem* title = Add(L"-Section", -2);
  Open(*styling);
  const TPalette& dark = styling->Palette();
  ASSERT_EQ(dark.Kind, TPaletteKind::Dark);
  DrawItem(*styling, item);
  EXPECT_GT(CountOf(picture_, kRow, dark.DisabledText), 0);
  EXPECT_EQ(CountOf(picture_, kRow, dark.LightEdge), 0); // no engraving
  DrawItem(*styling, title);
  EXPECT_EQ(picture_.At(1, 10), dark.DarkEdge); // the groove
  EXPECT_EQ(picture_.At(198, 11), dark.LightEdge);
  EXPECT_GT(CountOf(picture_, RECT{0, 0, 200, 9}, dark.DisabledText), 0);
}

TEST_F(Menus97Palette, ASwitchOfTheModeShowsInTheNextMenuThatOpens) {
  TPopupMenus97* styling = NewStyling();
  styling->SetColorMode(cmWindowsMode);
  styling->SetBanner(true);
  styling->SetBannerText(L"Trelvix");
  styling->SetBannerColor(clActiveCaption);
  styling->BannerFont().SetColor(clCaptionText);
  styling->SetPopupMenu(menu_);
  for (int i = 0; i < 4; ++i) Add(L"Entry with a long caption " + std::to_wstring(i), i % 2);
  // The face of the rows, the text on it and the band, as an opened menu shows them.
  auto showsIn = [&](const TPalette& palette) {
    const OpenedMenu opened(*menu_);
    if (!opened.Shown()) return ::testing::AssertionFailure() << "the menu did not open";
    int face = 0, text = 0, band = 0;
    for (int y = 0; y < opened.Height(); ++y)
      for (int x = 0; x < opened.Width(); ++x) {
        const COLORREF pixel = opened.At(x, y);
        face += pixel == palette.Face;
        text += pixel == palette.Text;
        band += x < 30 && pixel == palette.BannerFace;
      }
    if (face < 1000 || text < 20 || band < 200)
      return ::testing::AssertionFailure()
             << "face " << face << ", text " << text << ", band " << band << " pixels";
    return ::testing::AssertionSuccess();
  };
  const TPalette light = PaletteOf(TColorScheme{});
  const TPalette dark = PaletteOf(TColorScheme{true, false});
  EXPECT_TRUE(showsIn(light));
  // Windows announces the switch to every top-level window.
  SetMode(kSystemUsesLightTheme, 0);
  SendMessageW(form_->Handle(), WM_SETTINGCHANGE, 0,
               reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  EXPECT_EQ(CurrentPalette(cmWindowsMode).Kind, TPaletteKind::Dark);
  EXPECT_TRUE(showsIn(dark));
  SetMode(kSystemUsesLightTheme, 1);
  SendMessageW(form_->Handle(), WM_SETTINGCHANGE, 0,
               reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
  EXPECT_TRUE(showsIn(light));
}

} // namespace
} // namespace trelvix
