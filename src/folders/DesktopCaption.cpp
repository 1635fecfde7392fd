#include "folders/DesktopCaption.h"

#include "ui/core/MiddleEllipsis.h"

namespace trelvix {

namespace {
constexpr std::wstring_view kShortcutSuffix = L".lnk";
}

std::wstring doubleamp(std::wstring_view text) {
  std::wstring result;
  result.reserve(text.size());
  for (wchar_t c : text) {
    if (c == L'&') result += L'&';
    result += c;
  }
  return result;
}

std::wstring DesktopCaption(std::wstring_view fileName, const CaptionFits& fits) {
  std::wstring caption(fileName);
  if (auto at = caption.find(kShortcutSuffix); at != std::wstring::npos)
    caption.erase(at, kShortcutSuffix.size());
  if (caption.starts_with(L'-')) caption.insert(0, 1, L' ');
  // Shortened before "&" is doubled, so that no cut falls between the two
  // "&" of a doubled one.
  if (fits) caption = MiddleEllipsis(caption, fits);
  return doubleamp(caption);
}

std::wstring FolderDisplayName(std::wstring_view path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.remove_suffix(1);
  const size_t separator = path.find_last_of(L"\\/");
  return std::wstring(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
}

} // namespace trelvix
