#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace trelvix {

// A colour: an RGB value 0x00BBGGRR, or a system colour 0x80000000 | COLOR_xxx.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = static_cast<TColor>(0x80000000u | COLOR_BTNFACE);
inline constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000000u | COLOR_BTNHIGHLIGHT);
inline constexpr TColor clBtnShadow = static_cast<TColor>(0x80000000u | COLOR_BTNSHADOW);
inline constexpr TColor clHighlight = static_cast<TColor>(0x80000000u | COLOR_HIGHLIGHT);
inline constexpr TColor clHighlightText = static_cast<TColor>(0x80000000u | COLOR_HIGHLIGHTTEXT);
inline constexpr TColor clActiveCaption = static_cast<TColor>(0x80000000u | COLOR_ACTIVECAPTION);
inline constexpr TColor clCaptionText = static_cast<TColor>(0x80000000u | COLOR_CAPTIONTEXT);
inline constexpr TColor clWindowText = static_cast<TColor>(0x80000000u | COLOR_WINDOWTEXT);
inline constexpr TColor clWindow = static_cast<TColor>(0x80000000u | COLOR_WINDOW);

// The RGB value of a colour, system colours looked up now.
COLORREF ColorToRGB(TColor color);
// Colour names as form descriptions write them ("clBtnFace").
std::optional<TColor> ColorFromName(std::wstring_view name);

} // namespace trelvix
