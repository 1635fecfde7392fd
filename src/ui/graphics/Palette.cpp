#include "ui/graphics/Palette.h"

#include "ui/core/TextCompare.h"

#include <cwchar>

namespace trelvix {

TSystemParametersInfo SystemParametersInfoCall = &SystemParametersInfoW;

namespace {

// The dark set: a face like the dark menus of Windows 10 and 11, the Office 97
// blue for the highlight, and the caption's blue in a darker form for the
// banner. Each text colour reaches 4.5:1 on its background (tested).
constexpr COLORREF kDarkFace = RGB(0x2B, 0x2B, 0x2B);
constexpr COLORREF kDarkText = RGB(0xF2, 0xF2, 0xF2);
constexpr COLORREF kDarkHighlight = RGB(0x00, 0x63, 0xB1);
constexpr COLORREF kDarkHighlightText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDarkDisabledText = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF kDarkLightEdge = RGB(0x78, 0x78, 0x78);
constexpr COLORREF kDarkDarkEdge = RGB(0x14, 0x14, 0x14);
constexpr COLORREF kDarkBannerFace = RGB(0x1F, 0x3A, 0x5F);
constexpr COLORREF kDarkBannerText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kDarkLink = RGB(0x8C, 0xC4, 0xFF);
constexpr COLORREF kDarkMarkBoard = RGB(0x3A, 0x3A, 0x3A);

// The light look's fixed colours: the link label's blue and the glyphs' own
// colours (a black mark on light grey and white, white showing the face).
constexpr COLORREF kLightLink = RGB(0x00, 0x00, 0xFF);
constexpr COLORREF kLightMarkInk = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kLightMarkBoard = RGB(0xC0, 0xC0, 0xC0);
constexpr COLORREF kLightMarkClear = RGB(0xFF, 0xFF, 0xFF);

constexpr DWORD kDarkValue = 0;

bool ModeIsDark(TColorMode mode) {
  DWORD data = 1;
  DWORD size = sizeof(data);
  const wchar_t* value = mode == cmWindowsMode ? kSystemUsesLightTheme : kAppsUseLightTheme;
  // RRF_RT_REG_DWORD refuses a value of another type, which reads as light;
  // so does a DWORD value of fewer than four bytes (Wine hands those over).
  return RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, value, RRF_RT_REG_DWORD, nullptr, &data,
                      &size) == ERROR_SUCCESS &&
         size == sizeof(data) && data == kDarkValue;
}

bool HighContrastIsOn() {
  HIGHCONTRASTW settings{sizeof(settings)};
  return SystemParametersInfoCall(SPI_GETHIGHCONTRAST, sizeof(settings), &settings, 0) &&
         (settings.dwFlags & HCF_HIGHCONTRASTON);
}

TPalette LightPalette() {
  TPalette palette;
  palette.Kind = TPaletteKind::Light;
  palette.Face = GetSysColor(COLOR_BTNFACE);
  palette.Text = GetSysColor(COLOR_WINDOWTEXT);
  palette.Highlight = GetSysColor(COLOR_HIGHLIGHT);
  palette.HighlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  palette.DisabledText = GetSysColor(COLOR_BTNSHADOW);
  palette.LightEdge = GetSysColor(COLOR_BTNHIGHLIGHT);
  palette.DarkEdge = GetSysColor(COLOR_BTNSHADOW);
  palette.BannerFace = GetSysColor(COLOR_ACTIVECAPTION);
  palette.BannerText = GetSysColor(COLOR_CAPTIONTEXT);
  palette.Link = kLightLink;
  palette.EngravedDisabledText = true;
  palette.MarkInk = kLightMarkInk;
  palette.MarkBoard = kLightMarkBoard;
  palette.MarkClear = kLightMarkClear;
  return palette;
}

TPalette HighContrastPalette() {
  // The light look's system colours, with button text on the button face
  // (the pair a high-contrast theme sets for dialogs and menus alike), its
  // grey text and link colour, flat disabled text and a plain mark: an
  // engraving or a checkerboard are shades the theme did not choose.
  TPalette palette = LightPalette();
  palette.Kind = TPaletteKind::HighContrast;
  palette.Text = GetSysColor(COLOR_BTNTEXT);
  palette.DisabledText = GetSysColor(COLOR_GRAYTEXT);
  palette.Link = GetSysColor(COLOR_HOTLIGHT);
  palette.EngravedDisabledText = false;
  palette.MarkInk = palette.Text;
  palette.MarkBoard = palette.Face;
  palette.MarkClear = palette.Face;
  return palette;
}

TPalette DarkPalette() {
  TPalette palette;
  palette.Kind = TPaletteKind::Dark;
  palette.Face = kDarkFace;
  palette.Text = kDarkText;
  palette.Highlight = kDarkHighlight;
  palette.HighlightText = kDarkHighlightText;
  palette.DisabledText = kDarkDisabledText;
  palette.LightEdge = kDarkLightEdge;
  palette.DarkEdge = kDarkDarkEdge;
  palette.BannerFace = kDarkBannerFace;
  palette.BannerText = kDarkBannerText;
  palette.Link = kDarkLink;
  // An engraving's light copy reads as a blur on a dark face.
  palette.EngravedDisabledText = false;
  palette.MarkInk = kDarkText;
  palette.MarkBoard = kDarkMarkBoard;
  palette.MarkClear = kDarkFace;
  return palette;
}

// The palettes as last read, one per mode; the GUI thread's alone.
struct Palettes {
  bool Read[2] = {false, false};
  TPalette Of[2];
};
Palettes& Kept() {
  static Palettes kept;
  return kept;
}

} // namespace

COLORREF TPalette::ColorOf(TColor setting, COLORREF TPalette::*role) const {
  if (Kind == TPaletteKind::Light) return ColorToRGB(setting);
  return this->*role;
}

TColorScheme ReadColorScheme(TColorMode mode) { return {ModeIsDark(mode), HighContrastIsOn()}; }

TPalette PaletteOf(TColorScheme scheme) {
  if (scheme.HighContrast) return HighContrastPalette();
  return scheme.Dark ? DarkPalette() : LightPalette();
}

const TPalette& RefreshPalette(TColorMode mode) {
  Palettes& kept = Kept();
  kept.Of[mode] = PaletteOf(ReadColorScheme(mode));
  kept.Read[mode] = true;
  return kept.Of[mode];
}

const TPalette& CurrentPalette(TColorMode mode) {
  if (!Kept().Read[mode]) return RefreshPalette(mode);
  return Kept().Of[mode];
}

void RefreshPalettes() {
  RefreshPalette(cmAppMode);
  RefreshPalette(cmWindowsMode);
}

void DrawDisabledText(HDC dc, const TPalette& palette, std::wstring_view text, RECT rect,
                      UINT flags) {
  const int length = static_cast<int>(text.size());
  if (palette.EngravedDisabledText) {
    RECT shifted = rect;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, palette.LightEdge);
    DrawTextW(dc, text.data(), length, &shifted, flags);
  }
  SetTextColor(dc, palette.DisabledText);
  DrawTextW(dc, text.data(), length, &rect, flags);
}

bool IsColorSchemeChange(WPARAM wParam, LPARAM lParam) {
  constexpr std::wstring_view kColorSetArea = L"ImmersiveColorSet";
  if (wParam == SPI_SETHIGHCONTRAST) return true;
  const auto* area = reinterpret_cast<const wchar_t*>(lParam);
  if (!area) return false;
  const std::wstring_view named(area, wcsnlen(area, kColorSetArea.size() + 1));
  return SameTextIgnoringCase(named, kColorSetArea);
}

} // namespace trelvix
