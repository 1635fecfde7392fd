// Item sizes: every item of a drop-down as wide as its widest sibling (or
// caption and shortcut), less one "&" for a caption with an accelerator, plus
// the banner; as high as its image cell or its text.
#include "Menus97Fixture.h"

#include <functional>
#include <string>

namespace trelvix {
namespace {

using test::Menus97Fixture;
using test::TextSize;

using Menus97Measure = Menus97Fixture;

int Width(const TFont& font, const std::wstring& text) { return TextSize(font, text).cx; }

TEST_F(Menus97Measure, SizesFollowImagesTextShortcutsAcceleratorsAndTheBanner) {
  // Setup runs before the menu is bound to the component and Expected after it, so Expected reads
  // the font and sizes that Setup left behind.
  struct Case {
    const char* Name;
    bool Images;
    // Makes the items and sets the component up; returns the item measured.
    std::function<TMenuItem*(Menus97Measure&, TPopupMenus97&)> Setup;
    // The expected size, worked out from the component's settings.
    std::function<SIZE(TPopupMenus97&)> Expected;
  };
  // Each 20 added below is one image cell: the 16 pixel image and 4 pixels more. A line of text
  // likewise takes 4 pixels more than its own height, and the larger of the two is the item's
  // height.
  const Case kCases[] = {
      {"16 x 16 images and 13 pixel text: 20 high, caption plus one cell wide", true,
       [](Menus97Measure& t, TPopupMenus97&) { return t.Add(L"Budget.xls", 0); },
       [](TPopupMenus97& s) {
         // Guards the case: 13 + 4 = 17 stays below the 20 of the image cell, so the images decide
         // the height.
         EXPECT_EQ(TextSize(s.Font(), L"Budget.xls").cy, 13);
         return SIZE{Width(s.Font(), L"Budget.xls") + 20, 20};
       }},
      {"18 pixel text: 22 high", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         s.Font().SetName(L"Tahoma");
         s.Font().SetHeight(18); // a cell 18 pixels high
         return t.Add(L"Budget.xls", 0);
       },
       [](TPopupMenus97& s) {
         // Here 18 + 4 = 22 exceeds the cell's 20, so the text decides the height, while the width
         // still adds the 20 pixel cell.
         EXPECT_EQ(TextSize(s.Font(), L"Budget.xls").cy, 18);
         return SIZE{Width(s.Font(), L"Budget.xls") + 20, 22};
       }},
      {"without images: the system's check cell, or the text", false,
       [](Menus97Measure& t, TPopupMenus97&) { return t.Add(L"Item"); },
       [](TPopupMenus97& s) {
         return SIZE{
             Width(s.Font(), L"Item") + GetSystemMetrics(SM_CXMENUCHECK),
             std::max<LONG>(GetSystemMetrics(SM_CYMENUCHECK), TextSize(s.Font(), L"Item").cy + 4)};
       }},
      {"a longer sibling without shortcut wins when it is at least caption, shortcut and a cell",
       true,
       [](Menus97Measure& t, TPopupMenus97&) {
         t.Add(L"Save")->SetShortCut(scCtrl | 'S');
         return t.Add(L"A caption much much longer than Save and its shortcut");
       },
       [](TPopupMenus97& s) {
         const std::wstring longer = L"A caption much much longer than Save and its shortcut";
         // The precondition of this case. With one more cell added to both sides it compares the
         // two candidate widths: the longer caption plus one cell, and "Save", its shortcut and
         // two cells.
         EXPECT_GE(Width(s.Font(), longer),
                   Width(s.Font(), L"Save") + Width(s.Font(), L"Ctrl+S") + 20);
         return SIZE{Width(s.Font(), longer) + 20, 20};
       }},
      {"otherwise caption, shortcut and two cells, for every sibling", true,
       [](Menus97Measure& t, TPopupMenus97&) {
         t.Add(L"Save")->SetShortCut(scCtrl | 'S');
         return t.Add(L"Saves");
       },
       [](TPopupMenus97& s) {
         // The measured item "Saves" has no shortcut, yet it gets the width its sibling needs. The
         // sum takes the caption of the item that owns the shortcut, even though "Saves" is the
         // wider text.
         return SIZE{Width(s.Font(), L"Save") + Width(s.Font(), L"Ctrl+S") + 2 * 20, 20};
       }},
      {"a caption with '&' is one '&' narrower, however many it has", true,
       [](Menus97Measure& t, TPopupMenus97&) {
         t.Add(L"Tom & Jerry & Company Limited");
         return t.Add(L"&Open && &Close");
       },
       [](TPopupMenus97& s) {
         // The sibling sets the width, measured with its "&" characters included. The measured
         // caption holds four of them, but only one "&" is taken off.
         return SIZE{Width(s.Font(), L"Tom & Jerry & Company Limited") + 20 - Width(s.Font(), L"&"),
                     20};
       }},
      {"an image list kept no more keeps its cell size", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         // The list was set by NewStyling, so this removes it again. The cell stays at 20 instead
         // of falling back to the system's check mark size, as it does when no list was ever set.
         s.SetImages(nullptr);
         return t.Add(L"Item");
       },
       [](TPopupMenus97& s) {
         return SIZE{Width(s.Font(), L"Item") + 20, 20};
       }},
      {"the banner's width is added in a popup", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         s.SetBanner(true);
         s.SetBannerWidth(25);
         return t.Add(L"Notes.txt", 1);
       },
       [](TPopupMenus97& s) {
         return SIZE{Width(s.Font(), L"Notes.txt") + 20 + 25, 20};
       }},
      {"but not in its sub-menus: the banner runs down the popup itself only", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         s.SetBanner(true);
         s.SetBannerWidth(25);
         // The measured item's parent is this folder, not the popup's root, so the 25 pixels of
         // the banner must not show up in its width.
         TMenuItem* folder = t.Add(L"Folder", 0);
         return t.Add(L"Notes.txt", 1, folder);
       },
       [](TPopupMenus97& s) {
         return SIZE{Width(s.Font(), L"Notes.txt") + 20, 20};
       }},
      {"fixed sizes are taken as they are, without the banner", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         s.SetBanner(true);
         s.SetItemHeight(31);
         s.SetItemWidth(77);
         return t.Add(L"Notes.txt", 1);
       },
       [](TPopupMenus97&) {
         return SIZE{77, 31};
       }},
      {"OnMeasureItem sees the sizes and may change them", true,
       [](Menus97Measure& t, TPopupMenus97& s) {
         s.SetItemWidth(50);
         // The height is not fixed here, so the handler finds the computed 20 beside the fixed
         // width of 50. What it writes through the references is the answer: 20 + 5 = 25 and 50 *
         // 2 = 100.
         s.OnMeasureItem = [](TMenu*, TMenuItem*, int& height, int& width) {
           EXPECT_EQ(height, 20);
           EXPECT_EQ(width, 50);
           height += 5;
           width *= 2;
         };
         return t.Add(L"Notes.txt", 1);
       },
       [](TPopupMenus97&) {
         return SIZE{100, 25};
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // Items of the case before would count as siblings and could widen this case's result, so the
    // menu is emptied first.
    menu_->Items()->Clear();
    TPopupMenus97* styling = NewStyling(c.Images);
    TMenuItem* item = c.Setup(*this, *styling);
    styling->SetPopupMenu(menu_);
    const SIZE expected = c.Expected(*styling);
    const SIZE measured = Measure(*styling, item);
    EXPECT_EQ(measured.cx, expected.cx);
    EXPECT_EQ(measured.cy, expected.cy);
    // Every sibling of the drop-down is as wide, but for its own "&".
    for (int i = 0; i < item->Parent()->Count(); ++i) {
      TMenuItem* sibling = item->Parent()->Items(i);
      // With a fixed width or a handler the answer does not come from the captions, so there is no
      // "&" to allow for.
      if (styling->ItemWidth() != 0 || styling->OnMeasureItem) continue;
      const int ampersand =
          sibling->Caption().find(L'&') != std::wstring::npos ? Width(styling->Font(), L"&") : 0;
      const int own =
          item->Caption().find(L'&') != std::wstring::npos ? Width(styling->Font(), L"&") : 0;
      // The expected width already lacks the measured item's own "&", so that is put back before
      // the sibling's is taken off. When both captions have one, the two corrections cancel out.
      EXPECT_EQ(Measure(*styling, sibling).cx, expected.cx + own - ampersand);
    }
    // Freed before the next case, so that a single styling component at a time is bound to the
    // shared menu.
    styling->Free();
  }
}

// One component stays bound while the menu and then the font change, which would show a width
// remembered from an earlier request.
TEST_F(Menus97Measure, WidthsFollowChangesOfTheItemsAndTheFont) {
  TPopupMenus97* styling = NewStyling();
  TMenuItem* item = Add(L"Short");
  styling->SetPopupMenu(menu_);
  const int before = Measure(*styling, item).cx;
  // Added after binding and without binding again: the next request for the first item must
  // already count the new sibling.
  Add(L"A much longer caption than Short");
  const int longer = Measure(*styling, item).cx;
  EXPECT_EQ(longer, Width(styling->Font(), L"A much longer caption than Short") + 20);
  EXPECT_GT(longer, before);
  styling->Font().SetName(L"Arial");
  styling->Font().SetHeight(-20);
  EXPECT_EQ(Measure(*styling, item).cx,
            Width(styling->Font(), L"A much longer caption than Short") + 20);
  // Without a bound menu a request is left as it is.
  styling->SetPopupMenu(nullptr);
  // The 3, 4 and 77 are marker values. Finding them unchanged afterwards shows that the unbound
  // component wrote neither a size nor a result.
  MEASUREITEMSTRUCT request{ODT_MENU, 0, item->Command(), 3, 4, 0};
  TMessage message{CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&request), 77};
  styling->Dispatch(message);
  EXPECT_EQ(request.itemWidth, 3u);
  EXPECT_EQ(request.itemHeight, 4u);
  EXPECT_EQ(message.Result, 77);
}

} // namespace
} // namespace trelvix
