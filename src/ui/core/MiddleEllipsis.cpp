#include "ui/core/MiddleEllipsis.h"

#include <windows.h>

namespace trelvix {

std::wstring MiddleEllipsis(std::wstring_view text, size_t maxLength) {
  if (text.size() <= maxLength) return std::wstring(text);
  if (maxLength == 0) return {};
  const size_t kept = maxLength - 1; // the ellipsis takes one unit
  size_t head = (kept + 1) / 2;
  size_t tail = kept - head;
  if (head > 0 && IS_HIGH_SURROGATE(text[head - 1])) --head;
  if (tail > 0 && IS_LOW_SURROGATE(text[text.size() - tail])) --tail;
  std::wstring shortened(text.substr(0, head));
  shortened += kEllipsis;
  shortened += text.substr(text.size() - tail);
  return shortened;
}

std::wstring MiddleEllipsis(std::wstring_view text,
                            const std::function<bool(std::wstring_view)>& fits) {
  if (text.size() <= 1 || fits(text)) return std::wstring(text);
  // The longest length whose shortened form fits, found by halving: a
  // measurement costs far more than the strings.
  size_t fitting = 1, tooLong = text.size();
  while (tooLong - fitting > 1) {
    const size_t middle = fitting + (tooLong - fitting) / 2;
    if (fits(MiddleEllipsis(text, middle)))
      fitting = middle;
    else
      tooLong = middle;
  }
  return MiddleEllipsis(text, fitting);
}

} // namespace trelvix
