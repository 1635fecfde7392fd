#include "folders/CaptionBound.h"

#include "ui/system/MonitorLayout.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace trelvix {

namespace {

// Looks wide strings up by view, without making a string.
struct WideHash {
  using is_transparent = void;
  size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>{}(text); }
};

// Captions may take at most this share of the work area's width.
constexpr int kFewestShares = 3;
// The room a column takes beside its widest caption (image cell, the
// platform's check space, the banner, the bar between columns), in widths of
// the check mark; measured near 4 under Wine, kept generous.
constexpr int kColumnChromeInCheckWidths = 5;

// The widths measured in this process, of the font last measured in.
struct KeptWidths {
  std::mutex Lock;
  LOGFONTW Font{};
  std::unordered_map<std::wstring, int, WideHash, std::equal_to<>> Widths;
};

KeptWidths& Kept() {
  static auto* kept = new KeptWidths; // lives as long as the process
  return *kept;
}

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
      maxWidth_(maxWidth) {
  GetObjectW(font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT),
             sizeof logFont_, &logFont_);
}

int CaptionBound::Width(std::wstring_view caption) const {
  if (!screen_.get()) return 0;
  KeptWidths& kept = Kept();
  const std::lock_guard lock(kept.Lock);
  if (std::memcmp(&kept.Font, &logFont_, sizeof logFont_) != 0) {
    kept.Widths.clear();
    kept.Font = logFont_;
  }
  if (auto found = kept.Widths.find(caption); found != kept.Widths.end()) return found->second;
  SIZE size{};
  if (!GetTextExtentPoint32W(screen_.get(), caption.data(), static_cast<int>(caption.size()),
                             &size))
    return 0;
  if (kept.Widths.size() >= kKeptWidths) kept.Widths.clear();
  kept.Widths.emplace(std::wstring(caption), size.cx);
  return size.cx;
}

bool CaptionBound::operator()(std::wstring_view caption) const {
  return maxWidth_ <= 0 || Width(caption) <= maxWidth_;
}

} // namespace trelvix
