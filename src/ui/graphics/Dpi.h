#pragma once
#include <windows.h>

namespace trelvix {

// The one rule by which Trelvix sizes what it draws: every size in the code
// and in form descriptions is a value at 96 dots per inch, multiplied by the
// display's DPI and divided by 96 once, where it is used.
//
// Rounding is to the nearest whole pixel, halves away from zero (as MulDiv
// rounds), so a negative font height scales to the mirror of the positive one.
//
// The calls that read a window's or a monitor's own DPI are newer than
// Windows 7; they are looked up at run time and fall back to the system's
// DPI, so the program still starts there.

inline constexpr UINT kDesignDpi = USER_DEFAULT_SCREEN_DPI; // 96
// WM_DPICHANGED (Windows 8.1 and later; the headers for Windows 7 lack it).
inline constexpr UINT kDpiChangedMessage = 0x02E0;

// value (at fromDpi, 96 unless said) scaled to toDpi. A font height is scaled
// the same way whatever its sign.
constexpr int ScaleToDpi(int value, UINT toDpi, UINT fromDpi = kDesignDpi) {
  if (fromDpi == 0 || toDpi == fromDpi) return value;
  const long long product = static_cast<long long>(value) * toDpi;
  const long long half = fromDpi / 2;
  const long long rounded =
      product >= 0 ? (product + half) / fromDpi : -((-product + half) / fromDpi);
  return static_cast<int>(rounded);
}

// The DPI the system was started with (the primary monitor's, and the one
// Windows 7 and 8 use everywhere).
UINT SystemDpi();
// The monitor's effective DPI; the system's where the system cannot tell.
UINT DpiOfMonitor(HMONITOR monitor);
// The DPI of the monitor nearest to a screen point.
UINT DpiAtPoint(POINT screenPoint);
// The DPI where the mouse pointer is: where a popup menu opens.
UINT DpiAtCursor();
// The DPI a window is drawn at: its own (per monitor), else its monitor's,
// else the system's.
UINT DpiOfWindow(HWND window);
// GetSystemMetrics for a DPI: the system's own answer where it has one,
// otherwise the metric at the system's DPI scaled to dpi.
int SystemMetricForDpi(int index, UINT dpi);

} // namespace trelvix
