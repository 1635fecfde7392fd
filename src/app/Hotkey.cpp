#include "app/Hotkey.h"

#include "ui/core/TextCompare.h"

#include <commctrl.h>

#include <vector>

namespace trelvix {

namespace {

struct Modifier {
  std::wstring_view Name;
  UINT Flag;
};
// The order here is the order in the written text; reading accepts the modifiers in any order.
constexpr Modifier kModifiers[] = {
    {L"Ctrl", MOD_CONTROL}, {L"Alt", MOD_ALT}, {L"Shift", MOD_SHIFT}, {L"Win", MOD_WIN}};

// Keys with a name of their own; letters, digits and F1-F24 are named by rule.
struct NamedKey {
  std::wstring_view Name;
  UINT Key;
};
// These names are in stored text, so renaming one makes earlier text unreadable. A name cannot
// contain "+", because Parts splits there.
constexpr NamedKey kNamedKeys[] = {
    {L"Space", VK_SPACE},
    {L"Insert", VK_INSERT},
    {L"Delete", VK_DELETE},
    {L"Home", VK_HOME},
    {L"End", VK_END},
    {L"PageUp", VK_PRIOR},
    {L"PageDown", VK_NEXT},
    {L"Left", VK_LEFT},
    {L"Up", VK_UP},
    {L"Right", VK_RIGHT},
    {L"Down", VK_DOWN},
    {L"Pause", VK_PAUSE},
    {L"Backspace", VK_BACK},
    {L"Tab", VK_TAB},
    {L"Enter", VK_RETURN},
    {L"Escape", VK_ESCAPE},
    {L"NumLock", VK_NUMLOCK},
    {L"ScrollLock", VK_SCROLL},
    {L"PrintScreen", VK_SNAPSHOT},
    {L"Num0", VK_NUMPAD0},
    {L"Num1", VK_NUMPAD1},
    {L"Num2", VK_NUMPAD2},
    {L"Num3", VK_NUMPAD3},
    {L"Num4", VK_NUMPAD4},
    {L"Num5", VK_NUMPAD5},
    {L"Num6", VK_NUMPAD6},
    {L"Num7", VK_NUMPAD7},
    {L"Num8", VK_NUMPAD8},
    {L"Num9", VK_NUMPAD9},
    {L"Multiply", VK_MULTIPLY},
    {L"Add", VK_ADD},
    {L"Subtract", VK_SUBTRACT},
    {L"Decimal", VK_DECIMAL},
    {L"Divide", VK_DIVIDE},
};
constexpr UINT kHighestFunctionKey = 24;

// Letters and digits have their character as virtual-key code, and the function keys follow one
// another: VK_F12 is 0x7B, and 0x7B - 0x70 + 1 gives "F12". An empty result means the key has no
// name.
std::wstring KeyName(UINT key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    return std::wstring(1, wchar_t(key));
  if (key >= VK_F1 && key < VK_F1 + kHighestFunctionKey)
    return L"F" + std::to_wstring(key - VK_F1 + 1);
  for (const NamedKey& named : kNamedKeys)
    if (named.Key == key) return std::wstring(named.Name);
  return {};
}

std::optional<UINT> KeyNamed(std::wstring_view name) {
  if (name.size() == 1) {
    const wchar_t c = name.front();
    if (c >= L'0' && c <= L'9') return UINT(c);
    if (c >= L'A' && c <= L'Z') return UINT(c);
    if (c >= L'a' && c <= L'z') return UINT(c - L'a' + L'A');
  }
  // A name of this shape is decided here and does not reach the table. "F5" gives VK_F1 + 4, while
  // "F0", "F05" and "F25" are refused.
  if (name.size() >= 2 && name.size() <= 3 && (name.front() == L'F' || name.front() == L'f')) {
    UINT number = 0;
    for (wchar_t c : name.substr(1)) {
      if (c < L'0' || c > L'9') return std::nullopt;
      number = number * 10 + UINT(c - L'0');
    }
    if (number >= 1 && number <= kHighestFunctionKey && name[1] != L'0') return VK_F1 + number - 1;
    return std::nullopt;
  }
  for (const NamedKey& named : kNamedKeys)
    if (SameTextIgnoringCase(named.Name, name)) return named.Key;
  return std::nullopt;
}

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
  return text;
}

// The parts are views into text, which must outlive them. There is at least one, and "Ctrl+" gives
// "Ctrl" and an empty part, which is later refused as a key.
std::vector<std::wstring_view> Parts(std::wstring_view text) {
  std::vector<std::wstring_view> parts;
  for (size_t start = 0;;) {
    const size_t plus = text.find(L'+', start);
    // For the last part plus is npos; the huge count that results is cut by substr at the end of
    // the text.
    parts.push_back(Trimmed(text.substr(start, plus - start)));
    if (plus == std::wstring_view::npos) return parts;
    start = plus + 1;
  }
}

// Keys the control tells from their number-pad twins by HOTKEYF_EXT.
bool IsExtendedKey(UINT key) {
  // The range from VK_PRIOR to VK_DOWN is PageUp, PageDown, End, Home and the four arrows.
  return (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE ||
         key == VK_DIVIDE || key == VK_NUMLOCK;
}

constexpr std::pair<UINT, BYTE> kControlFlags[] = {
    {MOD_SHIFT, HOTKEYF_SHIFT}, {MOD_CONTROL, HOTKEYF_CONTROL}, {MOD_ALT, HOTKEYF_ALT}};

} // namespace

std::wstring HotkeyText(const std::optional<Hotkey>& hotkey) {
  if (!hotkey) return {};
  std::wstring text;
  for (const Modifier& modifier : kModifiers)
    if (hotkey->Modifiers & modifier.Flag) text += std::wstring(modifier.Name) + L"+";
  // Ctrl with the unnamed key 173 becomes "Ctrl+#173".
  const std::wstring key = KeyName(hotkey->Key);
  // A key without a name of its own keeps its number, so nothing is lost.
  return text + (key.empty() ? L"#" + std::to_wstring(hotkey->Key) : key);
}

HotkeyReading ParseHotkey(std::wstring_view text) {
  text = Trimmed(text);
  if (text.empty() || SameTextIgnoringCase(text, L"None")) return {};
  const std::vector<std::wstring_view> parts = Parts(text);
  Hotkey hotkey;
  // Every part but the last has to be a modifier; a lone key such as "F12" skips the loop and is
  // accepted without one.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    UINT flag = 0;
    for (const Modifier& modifier : kModifiers)
      if (SameTextIgnoringCase(modifier.Name, parts[i])) flag = modifier.Flag;
    // An unknown or empty name leaves flag at 0. A repeat is refused too, so "Ctrl+Ctrl+D" is not
    // understood.
    if (flag == 0 || (hotkey.Modifiers & flag)) return {std::nullopt, false};
    hotkey.Modifiers |= flag;
  }
  std::wstring_view keyName = parts.back();
  std::optional<UINT> key;
  if (keyName.size() > 1 && keyName.front() == L'#') {
    UINT number = 0;
    for (wchar_t c : keyName.substr(1)) {
      // The limit is tested before the next digit is added, so number stays at or below 2559 and
      // cannot overflow, however many digits follow.
      if (c < L'0' || c > L'9' || number > 0xFF) return {std::nullopt, false};
      number = number * 10 + UINT(c - L'0');
    }
    // The range of virtual-key codes; "#0" and "#255" leave key empty and are refused below.
    if (number >= 1 && number <= 0xFE) key = number;
  } else {
    key = KeyNamed(keyName);
  }
  if (!key) return {std::nullopt, false};
  hotkey.Key = *key;
  return {hotkey, true};
}

bool LeavesTypingAlone(const Hotkey& hotkey) {
  const bool functionKey = hotkey.Key >= VK_F1 && hotkey.Key < VK_F1 + kHighestFunctionKey;
  return functionKey || (hotkey.Modifiers & (MOD_CONTROL | MOD_ALT | MOD_WIN)) != 0;
}

std::optional<Hotkey> HotkeyOfControlValue(WORD value) {
  const UINT key = LOBYTE(value);
  // Modifiers without a key are no hotkey.
  if (key == 0) return std::nullopt;
  Hotkey hotkey{0, key};
  // HOTKEYF_EXT is not carried over; ControlValueOf works it out again from the key.
  for (const auto& [modifier, flag] : kControlFlags)
    if (HIBYTE(value) & flag) hotkey.Modifiers |= modifier;
  return hotkey;
}

WORD ControlValueOf(const std::optional<Hotkey>& hotkey) {
  if (!hotkey) return 0;
  BYTE flags = 0;
  for (const auto& [modifier, flag] : kControlFlags)
    if (hotkey->Modifiers & modifier) flags |= flag;
  // Without this flag the control would take the key for its number-pad twin. Ctrl+Delete has key
  // 0x2E and flags 0x02 | 0x08, which gives 0x0A2E.
  if (IsExtendedKey(hotkey->Key)) flags |= HOTKEYF_EXT;
  return MAKEWORD(BYTE(hotkey->Key), flags);
}

} // namespace trelvix
