#pragma once
// WCAG 2's contrast ratio of two colours, from their relative luminance:
// 1 (the same) to 21 (black on white); text reads from 4.5, a picture's
// shapes from 3.
#include <windows.h>

#include <algorithm>
#include <cmath>

namespace trelvix::test {

inline double RelativeLuminance(COLORREF colour) {
  auto linear = [](BYTE value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) +
         0.0722 * linear(GetBValue(colour));
}

inline double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace trelvix::test
