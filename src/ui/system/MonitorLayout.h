#pragma once
#include <windows.h>

#include <functional>

namespace trelvix {

// A monitor as placement needs it: its whole rectangle and its work area (the
// rectangle less the taskbar and other bars docked at its edges), both in
// virtual-screen coordinates, which are negative left of and above the
// primary monitor.
struct MonitorArea {
  RECT Monitor{};
  RECT Work{};
};

// The monitor that holds point, or the nearest one when none does.
using MonitorLookup = std::function<MonitorArea(POINT point)>;

// The platform's answer (MonitorFromPoint, GetMonitorInfoW).
MonitorArea PlatformMonitorAt(POINT point);

// Where and how a popup menu is to be tracked so that it opens inside work:
// the point pulled into work, the menu hanging down and to the right of it,
// or up and to the left when the point lies in the lower or right half (as a
// tray click on a taskbar at the bottom or right does).
struct MenuPlacement {
  POINT Point{};
  UINT AlignFlags = 0; // TPM_LEFTALIGN/TPM_RIGHTALIGN | TPM_TOPALIGN/TPM_BOTTOMALIGN
};
MenuPlacement PlaceMenuIn(const RECT& work, POINT at);

// The top-left corner that centres a window of size in work, kept inside it
// where the window fits.
POINT CentredIn(const RECT& work, SIZE size);

// How many menu rows of rowHeight pixels fit in the height of work; at least 1.
int RowsThatFit(const RECT& work, int rowHeight);

} // namespace trelvix
