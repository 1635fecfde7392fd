#include "folders/CaptionBound.h"

#include "ui/system/MonitorLayout.h"

#include <algorithm>

namespace trelvix {

namespace {

// Captions may take at most this share of the work area's width.
constexpr int kFewestShares = 3;
// The room a column takes beside its widest caption (image cell, the
// platform's check space, the banner, the bar between columns), in widths of
// the check mark; measured near 4 under Wine, kept generous.
constexpr int kColumnChromeInCheckWidths = 5;

} // namespace

int CursorMonitorCaptionWidth(int columns) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const RECT work = PlatformMonitorAt(cursor).Work;
  const int workWidth =
      work.right > work.left ? work.right - work.left : GetSystemMetrics(SM_CXSCREEN);
  const int share = workWidth / std::max(columns, kFewestShares);
  const int chrome = kColumnChromeInCheckWidths * GetSystemMetrics(SM_CXMENUCHECK);
  // Never so narrow that only the ellipsis would show.
  return std::max(share - chrome, share / 2);
}

CaptionBound::CaptionBound(HFONT font, int maxWidth)
    : screen_(nullptr),
      font_(screen_.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT)),
      maxWidth_(maxWidth) {}

int CaptionBound::Width(std::wstring_view caption) const {
  SIZE size{};
  if (!screen_.get() || !GetTextExtentPoint32W(screen_.get(), caption.data(),
                                               static_cast<int>(caption.size()), &size))
    return 0;
  return size.cx;
}

bool CaptionBound::operator()(std::wstring_view caption) const {
  return maxWidth_ <= 0 || Width(caption) <= maxWidth_;
}

} // namespace trelvix
