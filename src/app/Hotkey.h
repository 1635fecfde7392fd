#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace trelvix {

// A key with its modifiers, as RegisterHotKey takes them.
struct Hotkey {
  UINT Modifiers = 0; // MOD_CONTROL, MOD_ALT, MOD_SHIFT, MOD_WIN
  UINT Key = 0;       // a virtual-key code
  bool operator==(const Hotkey&) const = default;
};

// The stored text of a hotkey, readable and stable: the modifiers in the order
// Ctrl, Alt, Shift, Win, then the key, joined by "+" ("Ctrl+Alt+D",
// "Shift+F12"). No hotkey is the empty text.
std::wstring HotkeyText(const std::optional<Hotkey>& hotkey);

// What a stored text says: no hotkey (the empty text or "None"), a hotkey,
// or nothing understood (a key this program does not name, a modifier twice,
// no key, anything else).
struct HotkeyReading {
  std::optional<Hotkey> Key;
  bool Understood = true;
};
HotkeyReading ParseHotkey(std::wstring_view text);

// A hotkey takes its key from every program. Without Ctrl, Alt or Win it
// would take a key of plain typing (Shift alone only makes a capital or a
// selection); only the function keys may go without.
bool LeavesTypingAlone(const Hotkey& hotkey);

// The common controls' hotkey control keeps a key as one WORD: the virtual key
// in the low byte, HOTKEYF_* modifiers in the high byte; 0 is none.
std::optional<Hotkey> HotkeyOfControlValue(WORD value);
WORD ControlValueOf(const std::optional<Hotkey>& hotkey);

} // namespace trelvix
