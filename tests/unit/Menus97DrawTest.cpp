// Item drawing, read back by pixels at the places the look fixes: the row's
// fill, images and marks in raised or sunken cells, the text column, embossed
// disabled items, titled separators, shortcuts and the host's own drawing.
#include "Menus97Fixture.h"

#include <string>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::Menus97Fixture;
using test::SystemColour;

constexpr COLORREF kGround = RGB(0, 128, 0);
const RECT kRow{0, 0, 200, 20};

// The pixels of a colour inside an area, as a box around them.
struct Extent {
  int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1, Count = 0;
};
Extent ExtentOf(const MemoryPicture& picture, const RECT& area, COLORREF colour) {
  Extent extent;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (picture.At(x, y) == colour) {
        extent.Left = std::min(extent.Left, x);
        extent.Top = std::min(extent.Top, y);
        extent.Right = std::max(extent.Right, x);
        extent.Bottom = std::max(extent.Bottom, y);
        ++extent.Count;
      }
  return extent;
}

class Menus97Draw : public Menus97Fixture {
protected:
  void SetUp() override {
    Menus97Fixture::SetUp();
    styling_ = NewStyling();
  }
  // Draws one item of the bound menu into a fresh picture.
  void DrawItem(TMenuItem* item, UINT state = 0, RECT rect = kRow) {
    if (styling_->AttachedMenu() != menu_) styling_->SetPopupMenu(menu_);
    picture_.Fill(kGround);
    EXPECT_EQ(Draw(*styling_, item, picture_, rect, state), 1);
  }
  COLORREF At(int x, int y) const { return picture_.At(x, y); }

  TPopupMenus97* styling_ = nullptr;
  MemoryPicture picture_{220, 30, kGround};
  const COLORREF face_ = SystemColour(clBtnFace);
  const COLORREF light_ = SystemColour(clBtnHighlight);
  const COLORREF shadow_ = SystemColour(clBtnShadow);
  const COLORREF hilite_ = SystemColour(clHighlight);
  const COLORREF text_ = SystemColour(clWindowText);
};

TEST_F(Menus97Draw, AnItemShowsItsImageAndItsTextAfterTheImageColumn) {
  TMenuItem* item = Add(L"Budget", 0);
  DrawItem(item);
  EXPECT_EQ(At(190, 10), face_); // the row in the brush colour
  EXPECT_EQ(At(0, 0), face_);    // no cell
  EXPECT_EQ(At(2, 2), test::kRedImage);
  EXPECT_EQ(At(17, 17), test::kRedImage);
  EXPECT_EQ(At(18, 18), face_);
  const Extent text = ExtentOf(picture_, kRow, text_);
  ASSERT_GT(text.Count, 0);
  // The first text column is the image width plus 7 from the row's left.
  EXPECT_GE(text.Left, 16 + 7);
  EXPECT_LE(text.Left, 16 + 7 + 2);
}

TEST_F(Menus97Draw, ASelectedItemHasTheHighlightBarAndItsImageInARaisedCell) {
  TMenuItem* item = Add(L"Budget", 1);
  DrawItem(item, ODS_SELECTED);
  struct Pixel {
    int X, Y;
    COLORREF Colour;
  };
  const Pixel kPixels[] = {
      {0, 0, light_},
      {0, 10, light_},
      {10, 0, light_}, // raised: light top and left
      {19, 10, shadow_},
      {10, 19, shadow_},
      {19, 0, shadow_}, // dark right and bottom
      {1, 1, face_},
      {20, 10, face_}, // the cell in the brush colour, one pixel wider
      {21, 10, hilite_},
      {190, 10, hilite_},
      {190, 19, hilite_}, // the bar
      {2, 2, test::kBlueImage},
  };
  for (const Pixel& pixel : kPixels) {
    SCOPED_TRACE(std::to_string(pixel.X) + "," + std::to_string(pixel.Y));
    EXPECT_EQ(At(pixel.X, pixel.Y), pixel.Colour);
  }
  // The text in the highlight font.
  EXPECT_GT(ExtentOf(picture_, RECT{23, 0, 200, 20}, SystemColour(clHighlightText)).Count, 0);
  EXPECT_EQ(ExtentOf(picture_, RECT{23, 0, 200, 20}, text_).Count, 0);
}

TEST_F(Menus97Draw, CheckedItemsWithoutImageShowTheirMarkInASunkenCellOrARaisedOneWhenSelected) {
  struct Case {
    const char* Name;
    bool Radio;
    UINT State;
    TMenus97Look Look;
    COLORREF TopLeft, BottomRight; // cell edges
    POINT Black;                   // a pixel of the mark, from the row's corner
  };
  const COLORREF face = face_, light = light_, shadow = shadow_;
  const Case kCases[] = {
      {"check, sunken", false, 0, mlOffice97Look, shadow, light, {1 + 11, 1 + 6}},
      {"check, selected: raised",
       false,
       ODS_SELECTED,
       mlOffice97Look,
       light,
       shadow,
       {1 + 11, 1 + 6}},
      {"radio, sunken", true, 0, mlOffice97Look, shadow, light, {1 + 8, 1 + 8}},
      {"check, IE4 look: the mark alone", false, 0, mlIE4Look, face, face, {1 + 11, 1 + 6}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    menu_->Items()->Clear();
    TMenuItem* item = Add(L"Wrap", -2);
    item->SetChecked(true);
    item->SetRadioItem(c.Radio);
    styling_->SetMenus97Look(c.Look);
    DrawItem(item, c.State);
    // The cell is the mark's 17 pixels plus 4 wide and the item's height high.
    EXPECT_EQ(At(0, 0), c.TopLeft);
    EXPECT_EQ(At(0, 10), c.TopLeft);
    EXPECT_EQ(At(20, 10), c.BottomRight);
    EXPECT_EQ(At(10, 19), c.BottomRight);
    EXPECT_EQ(At(c.Black.x, c.Black.y), RGB(0, 0, 0));
    EXPECT_EQ(At(1, 1), RGB(0xC0, 0xC0, 0xC0)); // the glyph's grey square
    EXPECT_EQ(At(2, 1), face);                  // its white square shows the brush
  }
}

TEST_F(Menus97Draw, ADisabledItemIsEmbossedAndLeavesTheRowUnfilled) {
  TMenuItem* item = Add(L"I", -2);
  item->SetEnabled(false);
  item->SetShortCut(scCtrl | 'I');
  DrawItem(item, ODS_SELECTED);
  EXPECT_EQ(At(190, 2), kGround);
  const Extent shadow = ExtentOf(picture_, kRow, shadow_);
  const Extent light = ExtentOf(picture_, kRow, light_);
  ASSERT_GT(shadow.Count, 0);
  ASSERT_GT(light.Count, 0);
  // The light copy one pixel right and down of the shadow.
  EXPECT_EQ(light.Right, shadow.Right + 1);
  EXPECT_EQ(light.Bottom, shadow.Bottom + 1);
  // The shortcut embossed too, right-aligned a cell before the row's end.
  const Extent shortCut = ExtentOf(picture_, RECT{100, 0, 200, 20}, shadow_);
  ASSERT_GT(shortCut.Count, 0);
  EXPECT_LE(shortCut.Right, 200 - 20 - 1);
  EXPECT_GE(shortCut.Right, 200 - 20 - 4);

  // A disabled image is embossed, not in its colours.
  TMenuItem* pictured = Add(L"Pictured", 0);
  pictured->SetEnabled(false);
  DrawItem(pictured);
  EXPECT_EQ(ExtentOf(picture_, RECT{0, 0, 20, 20}, test::kRedImage).Count, 0);
}

TEST_F(Menus97Draw, ATitledSeparatorIsAGrooveWithItsTitleAndStaysDisabled) {
  TMenuItem* title = Add(L"-Section", -2);
  DrawItem(title);
  EXPECT_FALSE(title->Enabled());
  EXPECT_EQ(At(0, 10), kGround);
  EXPECT_EQ(At(1, 10), shadow_);
  EXPECT_EQ(At(198, 10), shadow_);
  EXPECT_EQ(At(199, 10), kGround);
  EXPECT_EQ(At(198, 11), light_);
  EXPECT_EQ(At(190, 2), kGround); // not filled
  // The title, without its "-", embossed over the groove.
  const Extent shadow = ExtentOf(picture_, RECT{0, 0, 200, 9}, shadow_);
  EXPECT_GT(shadow.Count, 0);
  EXPECT_GE(shadow.Left, 16 + 7);
  // Disabled in the platform menu too, in place.
  EXPECT_TRUE(GetMenuState(menu_->Handle(), 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(Menus97Draw, DefaultItemsAreBoldAndShortcutsRightAligned) {
  TMenuItem* plain = Add(L"Open", -2);
  DrawItem(plain);
  const int plainPixels = ExtentOf(picture_, kRow, text_).Count;
  plain->SetDefault(true);
  DrawItem(plain);
  EXPECT_GT(ExtentOf(picture_, kRow, text_).Count, plainPixels);

  TMenuItem* saved = Add(L"Save", -2);
  saved->SetShortCut(scCtrl | 'S');
  DrawItem(saved);
  const Extent shortCut = ExtentOf(picture_, RECT{100, 0, 200, 20}, text_);
  ASSERT_GT(shortCut.Count, 0);
  EXPECT_LE(shortCut.Right, 200 - 20 - 1);
  EXPECT_GE(shortCut.Right, 200 - 20 - 4);
}

TEST_F(Menus97Draw, AnImageIndexOutsideTheListDrawsNoImage) {
  TMenuItem* item = Add(L"Lost", 7);
  DrawItem(item);
  EXPECT_EQ(At(2, 2), face_);
  EXPECT_GT(ExtentOf(picture_, kRow, text_).Count, 0);
}

TEST_F(Menus97Draw, TheHostsOwnDrawingFindsTheCanvasPreparedAndMayTakeOver) {
  TMenuItem* item = Add(L"Host", 0);
  std::vector<COLORREF> brushes;
  styling_->OnDrawItem = [&](TMenu* control, TMenuItem* drawn, RECT rect, TOwnerDrawState state) {
    EXPECT_EQ(control, menu_);
    EXPECT_EQ(drawn, item);
    EXPECT_EQ(rect.right, 200);
    brushes.push_back(ColorToRGB(styling_->Canvas().Brush().Color()));
    EXPECT_EQ(state & odSelected, brushes.size() == 1 ? odSelected : 0u);
    return true;
  };
  const HGDIOBJ font = GetCurrentObject(picture_.DC(), OBJ_FONT);
  const COLORREF textColour = GetTextColor(picture_.DC());
  DrawItem(item, ODS_SELECTED);
  EXPECT_EQ(picture_.Count(RECT{0, 0, 220, 30}, kGround), 220 * 30); // nothing drawn
  DrawItem(item);
  EXPECT_EQ(brushes, (std::vector<COLORREF>{hilite_, face_}));
  // Whatever the drawing changed in the device context is undone.
  EXPECT_EQ(GetCurrentObject(picture_.DC(), OBJ_FONT), font);
  EXPECT_EQ(GetTextColor(picture_.DC()), textColour);
  EXPECT_FALSE(styling_->Canvas().HandleAllocated());
}

TEST_F(Menus97Draw, WithTheBannerFirstColumnItemsMoveRightOfTheBand) {
  styling_->SetBanner(true);
  TMenuItem* item = Add(L"Moved", 0);
  DrawItem(item);
  EXPECT_EQ(At(2, 2), kGround); // the band's place, not drawn here: no menu on screen
  EXPECT_EQ(At(22 + 2, 2), test::kRedImage);
  // An item of a later column stays where it is.
  DrawItem(item, 0, RECT{100, 0, 200, 20});
  EXPECT_EQ(At(100 + 2, 2), test::kRedImage);
}

} // namespace
} // namespace trelvix
