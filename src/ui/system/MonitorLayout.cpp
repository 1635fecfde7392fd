#include "ui/system/MonitorLayout.h"

#include <algorithm>

namespace trelvix {

MonitorArea PlatformMonitorAt(POINT point) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
      monitor && GetMonitorInfoW(monitor, &info))
    return {info.rcMonitor, info.rcWork};
  // No monitor known: the primary screen as the old metrics describe it.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work = screen;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {screen, work};
}

MenuPlacement PlaceMenuIn(const RECT& work, POINT at) {
  // An empty work area (a degenerate monitor report) leaves the point alone.
  if (work.right <= work.left || work.bottom <= work.top) return {at, TPM_LEFTALIGN | TPM_TOPALIGN};
  const LONG x = std::clamp(at.x, work.left, work.right - 1);
  const LONG y = std::clamp(at.y, work.top, work.bottom - 1);
  const bool lowerHalf = y - work.top >= (work.bottom - work.top) / 2;
  const bool rightHalf = x - work.left >= (work.right - work.left) / 2;
  // A menu hanging up or left from the point ends at it: the edge pixel is
  // the point itself, so the point one past it keeps the menu inside.
  return {{rightHalf ? x + 1 : x, lowerHalf ? y + 1 : y},
          UINT((rightHalf ? TPM_RIGHTALIGN : TPM_LEFTALIGN) |
               (lowerHalf ? TPM_BOTTOMALIGN : TPM_TOPALIGN))};
}

POINT CentredIn(const RECT& work, SIZE size) {
  const LONG x = work.left + (work.right - work.left - size.cx) / 2;
  const LONG y = work.top + (work.bottom - work.top - size.cy) / 2;
  // A window larger than the work area shows its top-left corner (its caption).
  return {std::max(x, work.left), std::max(y, work.top)};
}

int RowsThatFit(const RECT& work, int rowHeight) {
  const int height = work.bottom - work.top;
  return std::max(rowHeight > 0 ? height / rowHeight : 0, 1);
}

} // namespace trelvix
