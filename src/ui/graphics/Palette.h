#pragma once
#include "ui/graphics/Color.h"

#include <windows.h>

#include <cstdint>
#include <string_view>

namespace trelvix {

// Windows has two modes, each light or dark: the Windows mode (the taskbar,
// its menus and the notification area's) and the app mode (the windows of
// programs). What Trelvix paints follows one of them.
enum TColorMode : uint8_t { cmAppMode = 0, cmWindowsMode = 1 };

enum class TPaletteKind : uint8_t { Light, Dark, HighContrast };

// The colours everything Trelvix paints itself is drawn in: the styled menus
// and its own controls (labels, link labels, pages, panels, flat buttons).
//
// Light: the system colours, so the look is the classic one, as the host's
// settings (a menu's Brush, HiliteBar and fonts; a label's Color) choose it.
// Dark: a fixed set, every text on its background at 4.5:1 or more.
// High contrast: the system colours only, the highlight being the system's
// highlight pair; it wins over a dark mode.
struct TPalette {
  TPaletteKind Kind = TPaletteKind::Light;
  COLORREF Face = 0;          // rows, cells, pages
  COLORREF Text = 0;          // on Face
  COLORREF Highlight = 0;     // the selected row
  COLORREF HighlightText = 0; // on Highlight
  COLORREF DisabledText = 0;  // on Face
  COLORREF LightEdge = 0;     // raised edges' top and left, grooves' lower line
  COLORREF DarkEdge = 0;      // raised edges' bottom and right, grooves' upper line
  COLORREF BannerFace = 0;    // the banner's band
  COLORREF BannerText = 0;    // on BannerFace
  COLORREF Link = 0;          // a link label's text, on Face
  // Disabled text engraved (a LightEdge copy one pixel right and down under
  // the DisabledText) rather than flat.
  bool EngravedDisabledText = true;
  // The check and radio glyphs: MarkInk on a one-pixel checkerboard of
  // MarkBoard and MarkClear, MarkClear showing the cell's face.
  COLORREF MarkInk = 0;
  COLORREF MarkBoard = 0;
  COLORREF MarkClear = 0;

  // How a colour setting is drawn in the colour of a role: in light mode as
  // the host set it (a system colour looked up now); in dark mode and high
  // contrast in the palette's own colour for that role.
  COLORREF ColorOf(TColor setting, COLORREF TPalette::*role) const;

  bool operator==(const TPalette&) const = default;
};

// What the system says of a mode now.
struct TColorScheme {
  bool Dark = false;
  bool HighContrast = false;
};

// The key and the values that hold the two modes, REG_DWORD 0 for dark.
inline constexpr wchar_t kPersonalizeKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
inline constexpr wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";
inline constexpr wchar_t kSystemUsesLightTheme[] = L"SystemUsesLightTheme";

// One registry read and one system call: the mode's value (missing, as on
// Windows 7 and 8, or not a REG_DWORD: light) and whether a high-contrast
// theme is on.
TColorScheme ReadColorScheme(TColorMode mode);
// The palette of a scheme, the system colours looked up now.
TPalette PaletteOf(TColorScheme scheme);

// The palette of each mode as last read, for the process's GUI thread:
// Current reads it the first time, Refresh every time.
const TPalette& CurrentPalette(TColorMode mode);
const TPalette& RefreshPalette(TColorMode mode);
void RefreshPalettes();

// Draws disabled text as the palette shows it: engraved (a LightEdge copy one
// pixel right and down, DisabledText on top) or flat in DisabledText. The
// device context's text colour is left changed.
void DrawDisabledText(HDC dc, const TPalette& palette, std::wstring_view text, RECT rect,
                      UINT flags);

// Whether a WM_SETTINGCHANGE announces a change of the modes or of high
// contrast ("ImmersiveColorSet", or SPI_SETHIGHCONTRAST in WParam).
bool IsColorSchemeChange(WPARAM wParam, LPARAM lParam);

// How the palette asks whether high contrast is on; tests replace it.
using TSystemParametersInfo = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT);
extern TSystemParametersInfo SystemParametersInfoCall;

} // namespace trelvix
