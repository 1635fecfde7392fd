#pragma once
// How wide a Desktop menu caption may be before it is shortened.
#include "ui/core/Handles.h"

#include <windows.h>

#include <string_view>

namespace trelvix {

// The widest a caption may be in a menu of so many columns that opens on the
// monitor under the cursor (the tray menu and its sub-menus do): a third of
// the work area's width, or its share of it when there are more columns,
// less the room each column takes beside its text. Wide enough for real
// names; narrow enough that every column is within the mouse's reach, since
// every item of a styled menu is as wide as its widest sibling.
int CursorMonitorCaptionWidth(int columns);

// Tells whether a caption, as the menu shows it, is at most maxWidth pixels
// wide in font (null: the screen's default font), measured on a screen DC
// held for the object's life. A maxWidth of 0 or less admits any caption.
// Widths measured are kept for the process while the font is the same (a
// right click measures every caption of the Desktop, which costs about 10 us
// a caption under Wine's 32-bit build), at most kKeptWidths of them.
class CaptionBound {
public:
  static constexpr size_t kKeptWidths = 16384;

  CaptionBound(HFONT font, int maxWidth);
  CaptionBound(const CaptionBound&) = delete;
  CaptionBound& operator=(const CaptionBound&) = delete;

  bool operator()(std::wstring_view caption) const;
  // The caption's width in pixels.
  int Width(std::wstring_view caption) const;

private:
  ScopedGetDC screen_;
  ScopedSelectObject font_;
  LOGFONTW logFont_{}; // what the kept widths are of
  int maxWidth_;
};

} // namespace trelvix
