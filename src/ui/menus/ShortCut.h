#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace trelvix {

// A shortcut key of a menu item: a virtual key in the low byte and the
// modifier flags below; 0 is none.
using TShortCut = WORD;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// The text a menu shows for a shortcut: the modifiers in the order "Shift+",
// "Ctrl+", "Alt+", then the key's name ("O", "F5", "Del", "PgUp"); empty for
// none.
std::wstring ShortCutToText(TShortCut shortCut);
// The shortcut that ShortCutToText writes as text (modifiers and key names
// compared without regard to case); 0 when the text names no key.
TShortCut TextToShortCut(std::wstring_view text);

} // namespace trelvix
