/*
 * Checks that a shortcut value turns into its display text and that the same text reads back to
 * that value, then the inputs for which a conversion gives an empty text or 0.
 */
#include "ui/menus/ShortCut.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvix {
namespace {

TEST(ShortCut, TextsNameTheModifiersInOrderAndTheKeyAndReadBack) {
  struct Case {
    TShortCut ShortCut;
    const wchar_t* Text;
  };
  // Letters and digits stand for their own key codes, since the virtual-key codes of A to Z and 0
  // to 9 equal their character codes.
  const Case kCases[] = {
      {scCtrl | 'O', L"Ctrl+O"},
      {scShift | scCtrl | scAlt | 'S', L"Shift+Ctrl+Alt+S"},
      {scAlt | '7', L"Alt+7"},
      {VK_F5, L"F5"},
      {scShift | VK_F12, L"Shift+F12"},
      {VK_DELETE, L"Del"},
      {scCtrl | VK_INSERT, L"Ctrl+Ins"},
      {VK_PRIOR, L"PgUp"},
      {VK_NEXT, L"PgDn"},
      {VK_RETURN, L"Enter"},
      {VK_ESCAPE, L"Esc"},
      {VK_BACK, L"BkSp"},
      {scCtrl | VK_SPACE, L"Ctrl+Space"},
      {VK_LEFT, L"Left"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortCutToText(c.ShortCut), c.Text);
    EXPECT_EQ(TextToShortCut(c.Text), c.ShortCut);
  }
}

TEST(ShortCut, NoneAndUnknownTextsGiveNothing) {
  EXPECT_EQ(ShortCutToText(0), L"");
  EXPECT_EQ(ShortCutToText(scCtrl), L""); // a modifier alone is no shortcut
  EXPECT_EQ(TextToShortCut(L""), 0);
  EXPECT_EQ(TextToShortCut(L"Ctrl+"), 0);
  EXPECT_EQ(TextToShortCut(L"Ctrl+Nothing"), 0);
  EXPECT_EQ(TextToShortCut(L"ctrl+shift+o"), scCtrl | scShift | 'O'); // any case, any order
}

} // namespace
} // namespace trelvix
