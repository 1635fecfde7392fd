/*
 * Decides whether a caption drawn in a given font fits a width in pixels, and derives such a width
 * from the monitor under the mouse pointer.
 */
#include "app/CaptionBound.h"

namespace trelvix {

namespace {

// Captions may take this share of the work area's width.
constexpr int kWorkAreaShare = 3;

} // namespace

int CursorMonitorCaptionWidth() {
  POINT cursor{};
  GetCursorPos(&cursor);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  const HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST);
  // The fallback divides the primary screen's full width; a work area 1920 pixels wide gives 640.
  if (!monitor || !GetMonitorInfoW(monitor, &info))
    return GetSystemMetrics(SM_CXSCREEN) / kWorkAreaShare;
  return (info.rcWork.right - info.rcWork.left) / kWorkAreaShare;
}

CaptionBound::CaptionBound(HFONT font, int maxWidth)
    : screen_(nullptr),
      font_(screen_.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT)),
      maxWidth_(maxWidth) {}

int CaptionBound::Width(std::wstring_view caption) const {
  SIZE size{};
  // A failed measurement yields 0, which passes any limit.
  if (!screen_.get() || !GetTextExtentPoint32W(screen_.get(), caption.data(),
                                               static_cast<int>(caption.size()), &size))
    return 0;
  return size.cx;
}

bool CaptionBound::operator()(std::wstring_view caption) const {
  // A limit of zero or less lets every caption pass unmeasured.
  return maxWidth_ <= 0 || Width(caption) <= maxWidth_;
}

} // namespace trelvix
