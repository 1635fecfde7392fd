// The palette: which mode it takes from which registry value (and what a
// missing or odd value means), high contrast over both, the colours of each
// look, and the contrast of every text of the dark set on its background.
#include "ui/graphics/Palette.h"
#include "ContrastRatio.h"
#include "FakeHighContrast.h"
#include "ScratchRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace trelvix {
namespace {

using test::ScratchRegistry;

// Has the signature of SystemParametersInfoW, so it can be put into SystemParametersInfoCall. It
// returns FALSE without touching the output buffer, so a caller that ignored the result would go
// on with whatever it had put there itself.
BOOL WINAPI FailingQuery(UINT, UINT, PVOID, UINT) { return FALSE; }

class PaletteTest : public test::ScratchRegistryTest {
protected:
  test::FakeHighContrast highContrast_;
};

// The system colour each role of the light look and of high contrast is.
struct SystemRole {
  const char* Name;
  // A pointer to member lets one loop read the same role from whichever palette it is given, as
  // palette.*role.Role.
  COLORREF TPalette::*Role;
  // Indices for GetSysColor. Zero is a valid index (COLOR_SCROLLBAR), so a role without a system
  // colour is marked with -1 and the light test checks for >= 0.
  int Light, HighContrast;
};
// The two columns differ only for Text, DisabledText and Link. The three Mark colours are not in
// the table, so each test compares them on its own.
const SystemRole kSystemRoles[] = {
    {"Face", &TPalette::Face, COLOR_BTNFACE, COLOR_BTNFACE},
    {"Text", &TPalette::Text, COLOR_WINDOWTEXT, COLOR_BTNTEXT},
    {"Highlight", &TPalette::Highlight, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT},
    {"HighlightText", &TPalette::HighlightText, COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHTTEXT},
    {"DisabledText", &TPalette::DisabledText, COLOR_BTNSHADOW, COLOR_GRAYTEXT},
    {"LightEdge", &TPalette::LightEdge, COLOR_BTNHIGHLIGHT, COLOR_BTNHIGHLIGHT},
    {"DarkEdge", &TPalette::DarkEdge, COLOR_BTNSHADOW, COLOR_BTNSHADOW},
    {"BannerFace", &TPalette::BannerFace, COLOR_ACTIVECAPTION, COLOR_ACTIVECAPTION},
    {"BannerText", &TPalette::BannerText, COLOR_CAPTIONTEXT, COLOR_CAPTIONTEXT},
    {"Link", &TPalette::Link, -1, COLOR_HOTLIGHT}, // light: the link label's blue
};

// Each case starts from a deleted key, stores up to two values and then reads both modes, first as
// a scheme and then through RefreshPalette.
TEST_F(PaletteTest, EachModeIsReadFromItsOwnValueAndAnythingButADwordZeroIsLight) {
  using Store = std::function<bool(const wchar_t* name)>;
  // The lambdas below capture these two by reference, so they must live as long as the loop that
  // calls the lambdas.
  const DWORD zero = 0;
  const unsigned long long zero64 = 0;
  struct Case {
    const char* Name;
    // An empty std::function converts to false, which is how the loop knows to store nothing under
    // that name.
    Store Apps, System; // how each value is stored; none: left missing
    bool AppsDark, SystemDark;
  };
  const Store dword0 = [](const wchar_t* name) {
    return ScratchRegistry::SetDword(kPersonalizeKey, name, 0);
  };
  const Store dword1 = [](const wchar_t* name) {
    return ScratchRegistry::SetDword(kPersonalizeKey, name, 1);
  };
  const Store text0 = [](const wchar_t* name) {
    return ScratchRegistry::SetString(kPersonalizeKey, name, L"0");
  };
  // The same four bytes that a DWORD zero has, under another type: a reader that looked only at
  // the data would take this for dark.
  const Store binary0 = [&](const wchar_t* name) {
    return ScratchRegistry::SetRaw(kPersonalizeKey, name, REG_BINARY, &zero, sizeof zero);
  };
  const Store qword0 = [&](const wchar_t* name) {
    return ScratchRegistry::SetRaw(kPersonalizeKey, name, REG_QWORD, &zero64, sizeof zero64);
  };
  // Here the type is right but the size is not. The registry stores the two bytes as given, so the
  // type alone does not prove that a whole DWORD was read.
  const Store short0 = [&](const wchar_t* name) {
    return ScratchRegistry::SetRaw(kPersonalizeKey, name, REG_DWORD, &zero, 2);
  };
  // The two mixed cases catch swapped value names: with apps 0 and system 1, only the app mode may
  // be dark. Cases with equal values would pass either way.
  const Case kCases[] = {
      {"no key at all (Windows 7 and 8)", nullptr, nullptr, false, false},
      {"both dark", dword0, dword0, true, true},
      {"both light", dword1, dword1, false, false},
      {"dark apps on a light taskbar", dword0, dword1, true, false},
      {"a dark taskbar, the apps' value missing", nullptr, dword0, false, true},
      {"a text \"0\"", text0, text0, false, false},
      {"four zero bytes of binary", binary0, binary0, false, false},
      {"a 64-bit zero", qword0, qword0, false, false},
      {"a DWORD of two bytes", short0, short0, false, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    // Values left by the previous case would otherwise stand in for the ones this case leaves
    // missing. The result is not checked, because the key may not exist yet.
    RegDeleteTreeW(HKEY_CURRENT_USER, kPersonalizeKey);
    if (c.Apps) {
      ASSERT_TRUE(c.Apps(kAppsUseLightTheme));
    }
    if (c.System) {
      ASSERT_TRUE(c.System(kSystemUsesLightTheme));
    }
    EXPECT_EQ(ReadColorScheme(cmAppMode).Dark, c.AppsDark);
    EXPECT_EQ(ReadColorScheme(cmWindowsMode).Dark, c.SystemDark);
    EXPECT_FALSE(ReadColorScheme(cmAppMode).HighContrast);
    // Both modes are refreshed in turn, so in the mixed cases the second call must not hand back
    // the kind found by the first.
    EXPECT_EQ(RefreshPalette(cmAppMode).Kind,
              c.AppsDark ? TPaletteKind::Dark : TPaletteKind::Light);
    EXPECT_EQ(RefreshPalette(cmWindowsMode).Kind,
              c.SystemDark ? TPaletteKind::Dark : TPaletteKind::Light);
  }
}

// Only the apps' value is stored, as 0. Without high contrast the app mode would be dark and the
// Windows mode, its value missing, light, so the loop covers high contrast over both.
TEST_F(PaletteTest, HighContrastWinsOverEitherModeAndIsMadeOfSystemColoursOnly) {
  ASSERT_TRUE(ScratchRegistry::SetDword(kPersonalizeKey, kAppsUseLightTheme, 0));
  highContrast_.Set(true);
  for (TColorMode mode : {cmAppMode, cmWindowsMode}) {
    EXPECT_TRUE(ReadColorScheme(mode).HighContrast);
    const TPalette& palette = RefreshPalette(mode);
    EXPECT_EQ(palette.Kind, TPaletteKind::HighContrast);
    for (const SystemRole& role : kSystemRoles)
      EXPECT_EQ(palette.*role.Role, GetSysColor(role.HighContrast)) << role.Name;
    // No engraving, no checkerboard: shades the theme did not choose.
    EXPECT_FALSE(palette.EngravedDisabledText);
    EXPECT_EQ(palette.MarkInk, palette.Text);
    EXPECT_EQ(palette.MarkBoard, palette.Face);
    EXPECT_EQ(palette.MarkClear, palette.Face);
    // The host's settings give way to the system's colours.
    EXPECT_EQ(palette.ColorOf(RGB(255, 0, 0), &TPalette::Highlight), GetSysColor(COLOR_HIGHLIGHT));
  }
  // The query failing counts as off.
  const TSystemParametersInfo fake = SystemParametersInfoCall;
  // High contrast is still switched on in the fake here, so a false result can only come from the
  // failed query. The check is an EXPECT, which carries on after a failure, so the fake is put
  // back in either case.
  SystemParametersInfoCall = &FailingQuery;
  EXPECT_FALSE(ReadColorScheme(cmAppMode).HighContrast);
  SystemParametersInfoCall = fake;
}

TEST_F(PaletteTest, TheLightLookIsTheSystemColoursAndKeepsTheHostsSettings) {
  // The scheme is passed in directly, so the stored registry values play no part. A default
  // TColorScheme is neither dark nor high contrast.
  const TPalette palette = PaletteOf(TColorScheme{});
  EXPECT_EQ(palette.Kind, TPaletteKind::Light);
  for (const SystemRole& role : kSystemRoles) {
    if (role.Light >= 0) {
      EXPECT_EQ(palette.*role.Role, GetSysColor(role.Light)) << role.Name;
    }
  }
  EXPECT_EQ(palette.Link, RGB(0, 0, 255));
  EXPECT_TRUE(palette.EngravedDisabledText);
  EXPECT_EQ(palette.MarkInk, RGB(0, 0, 0));
  EXPECT_EQ(palette.MarkBoard, RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(palette.MarkClear, RGB(0xFF, 0xFF, 0xFF));
  // A setting is drawn as set: a colour as it is, a system colour looked up.
  EXPECT_EQ(palette.ColorOf(RGB(255, 0, 0), &TPalette::Highlight), RGB(255, 0, 0));
  // The role passed is Face but the expected colour is the button shadow, which shows that the
  // setting decides and the role does not.
  EXPECT_EQ(palette.ColorOf(clBtnShadow, &TPalette::Face), GetSysColor(COLOR_BTNSHADOW));
  // In the dark look the role's colour wins.
  const TPalette dark = PaletteOf(TColorScheme{true, false});
  EXPECT_EQ(dark.ColorOf(RGB(255, 0, 0), &TPalette::Highlight), dark.Highlight);
  // Even a system colour as the setting gives way to the role in the dark look.
  EXPECT_EQ(dark.ColorOf(clBtnFace, &TPalette::Face), dark.Face);
}

TEST(PaletteContrast, EveryTextOfTheDarkSetReadsOnItsBackgroundAtFourAndAHalfToOne) {
  // Checks the helper before relying on it: white has luminance 1 and black 0, so the ratio is (1
  // + 0.05) / (0 + 0.05) = 21.
  EXPECT_NEAR(test::ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
  const TPalette dark = PaletteOf(TColorScheme{true, false});
  struct Pair {
    const char* Text;
    COLORREF TPalette::*Foreground;
    const char* Background;
    COLORREF TPalette::*Ground;
  };
  // MarkInk is listed twice because it has to be readable both on the plain face and on the board
  // colour.
  const Pair kPairs[] = {
      {"Text", &TPalette::Text, "Face", &TPalette::Face},
      {"HighlightText", &TPalette::HighlightText, "Highlight", &TPalette::Highlight},
      {"DisabledText", &TPalette::DisabledText, "Face", &TPalette::Face},
      {"BannerText", &TPalette::BannerText, "BannerFace", &TPalette::BannerFace},
      {"Link", &TPalette::Link, "Face", &TPalette::Face},
      {"MarkInk", &TPalette::MarkInk, "Face", &TPalette::Face},
      {"MarkInk", &TPalette::MarkInk, "MarkBoard", &TPalette::MarkBoard},
  };
  for (const Pair& pair : kPairs) {
    const double ratio = test::ContrastRatio(dark.*pair.Foreground, dark.*pair.Ground);
    const COLORREF text = dark.*pair.Foreground, ground = dark.*pair.Ground;
    // Printed for passing pairs too, so the margin left is visible when a colour is changed. A
    // COLORREF keeps red in its lowest byte, so the channels are taken out one by one to give the
    // usual #RRGGBB order.
    std::printf("%-14s #%02X%02X%02X on %-10s #%02X%02X%02X  %5.2f:1\n", pair.Text, GetRValue(text),
                GetGValue(text), GetBValue(text), pair.Background, GetRValue(ground),
                GetGValue(ground), GetBValue(ground), ratio);
    // The unrounded ratio is compared: 4.497 is printed as 4.50 and still fails.
    EXPECT_GE(ratio, 4.5) << pair.Text << " on " << pair.Background;
  }
  // The marks' clear colour is the face the glyph stands on.
  EXPECT_EQ(dark.MarkClear, dark.Face);
  EXPECT_FALSE(dark.EngravedDisabledText);
}

TEST(PaletteChange, TheBroadcastNamesTheColourSetOrHighContrast) {
  struct Case {
    WPARAM WParam;
    const wchar_t* Area;
    bool Change;
  };
  // The area name is compared whole and without regard to case: one extra letter at the end is no
  // match. A null area is allowed, and counts as a change only together with SPI_SETHIGHCONTRAST.
  const Case kCases[] = {
      {0, L"ImmersiveColorSet", true},      {0, L"immersivecolorset", true},
      {SPI_SETHIGHCONTRAST, nullptr, true}, {0, L"Environment", false},
      {0, L"ImmersiveColorSetX", false},    {0, nullptr, false},
      {SPI_SETDESKWALLPAPER, L"", false},
  };
  // The area travels as a pointer in the LPARAM. For the failure message it is narrowed character
  // by character, which loses nothing as the names are plain ASCII, and a null one is replaced
  // before wcslen could read it.
  for (const Case& c : kCases)
    EXPECT_EQ(IsColorSchemeChange(c.WParam, reinterpret_cast<LPARAM>(c.Area)), c.Change)
        << (c.Area ? std::string(c.Area, c.Area + wcslen(c.Area)) : "(none)");
}

} // namespace
} // namespace trelvix
