/*
 * Converts shortcuts to menu text and back through one naming function, KeyText. Writing puts
 * modifier prefixes before the key's name; reading strips the prefixes, then tries key codes until
 * KeyText gives the remaining text. Both directions thus agree on a name even where the keyboard
 * layout supplies it.
 */
#include "ui/menus/ShortCut.h"

namespace trelvix {

namespace {

struct Modifier {
  TShortCut Flag;
  std::wstring_view Text;
};
constexpr Modifier kModifiers[] = {{scShift, L"Shift+"}, {scCtrl, L"Ctrl+"}, {scAlt, L"Alt+"}};

struct KeyName {
  UINT Key;
  const wchar_t* Name;
};
// Short names, as menus show them.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, L"BkSp"},   {VK_TAB, L"Tab"},    {VK_RETURN, L"Enter"}, {VK_ESCAPE, L"Esc"},
    {VK_SPACE, L"Space"}, {VK_PRIOR, L"PgUp"}, {VK_NEXT, L"PgDn"},    {VK_END, L"End"},
    {VK_HOME, L"Home"},   {VK_LEFT, L"Left"},  {VK_UP, L"Up"},        {VK_RIGHT, L"Right"},
    {VK_DOWN, L"Down"},   {VK_INSERT, L"Ins"}, {VK_DELETE, L"Del"},
};

bool SameText(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         (a.empty() || CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                            static_cast<int>(b.size()), TRUE) == CSTR_EQUAL);
}

std::wstring KeyText(UINT key) {
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
    return std::wstring(1, static_cast<wchar_t>(key));
  if (key >= VK_F1 && key <= VK_F24) return L"F" + std::to_wstring(key - VK_F1 + 1);
  for (const KeyName& name : kKeyNames)
    if (name.Key == key) return name.Name;
  wchar_t name[64] = {};
  // GetKeyNameTextW takes the scan code from bit 16 up. The extended-key bit stays clear, which
  // would give arrow keys their keypad names, so the table is searched first.
  const LONG scan = static_cast<LONG>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  if (scan && GetKeyNameTextW(scan, name, 64) > 0) return name;
  return {};
}

} // namespace

std::wstring ShortCutToText(TShortCut shortCut) {
  const UINT key = shortCut & 0xFF;
  if (!key) return {};
  std::wstring name = KeyText(key);
  if (name.empty()) return {};
  std::wstring text;
  for (const Modifier& modifier : kModifiers)
    if (shortCut & modifier.Flag) text += modifier.Text;
  return text + name;
}

TShortCut TextToShortCut(std::wstring_view text) {
  TShortCut modifiers = 0;
  // Prefixes may come in any order: "alt+shift+f5" loses "alt+" in the first pass and "shift+" in
  // the second, giving 0x8000 | 0x2000 | 0x74 = 0xA074. The strict size test leaves a bare "Ctrl+"
  // to fail as a key name.
  for (bool found = true; found;) {
    found = false;
    for (const Modifier& modifier : kModifiers)
      if (text.size() > modifier.Text.size() &&
          SameText(text.substr(0, modifier.Text.size()), modifier.Text)) {
        modifiers |= modifier.Flag;
        text.remove_prefix(modifier.Text.size());
        found = true;
      }
  }
  if (text.empty()) return 0;
  // The lowest code wins where two keys share a name.
  for (UINT key = 1; key <= 0xFF; ++key)
    if (SameText(KeyText(key), text)) return static_cast<TShortCut>(modifiers | key);
  return 0;
}

} // namespace trelvix
