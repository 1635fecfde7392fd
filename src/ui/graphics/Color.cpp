/*
 * Turns colour values into RGB and form colour names into colour values. System colours stay
 * symbolic until ColorToRGB asks Windows for them.
 */
#include "ui/graphics/Color.h"

namespace trelvix {

COLORREF ColorToRGB(TColor color) {
  // The top bit marks a system colour and makes the value negative; the low byte is the index.
  // clWindow, 0x80000005, becomes GetSysColor(5).
  if (color < 0) return GetSysColor(static_cast<int>(color & 0xFF));
  return static_cast<COLORREF>(color);
}

std::optional<TColor> ColorFromName(std::wstring_view name) {
  struct Named {
    std::wstring_view Name;
    TColor Color;
  };
  static constexpr Named kNames[] = {
      {L"clBlack", clBlack},
      {L"clBlue", clBlue},
      {L"clWhite", clWhite},
      {L"clBtnFace", clBtnFace},
      {L"clBtnHighlight", clBtnHighlight},
      {L"clBtnShadow", clBtnShadow},
      {L"clHighlight", clHighlight},
      {L"clHighlightText", clHighlightText},
      {L"clActiveCaption", clActiveCaption},
      {L"clCaptionText", clCaptionText},
      {L"clWindowText", clWindowText},
      {L"clWindow", clWindow},
  };
  // The match is exact, including case; an unlisted name gives nullopt.
  for (const Named& named : kNames)
    if (named.Name == name) return named.Color;
  return std::nullopt;
}

} // namespace trelvix
