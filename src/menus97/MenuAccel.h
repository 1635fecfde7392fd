#pragma once
// Keyboard choice of menu items while a menu is open: accelerators ("&x" in a
// caption) and, for captions without one, their first letter.
#include <windows.h>

#include <optional>
#include <string_view>

namespace trelvix {

class TMenu;
class TMenuItem;

// True when the caption holds an "&" that is not its last character and the
// character after the first "&" is key, compared without regard to case.
bool IsAccel(wchar_t key, std::wstring_view caption);
// The caption underlines a character: it has an "&" that is not doubled.
bool HasAccel(std::wstring_view caption);
// The first character a caption shows, leading blanks passed over ("&&"
// shows as "&"); 0 for none.
wchar_t FirstShownChar(std::wstring_view caption);

// The item of menu whose sub-menu is the platform menu shown, when every item
// on the way to it is enabled; none otherwise.
TMenuItem* OpenMenuItem(const TMenu& menu, HMENU shown);
// The position of the highlighted item of a platform menu, or -1.
int HighlightedPosition(HMENU menu);

// The answer to a typed character by first letter, for a menu whose items
// have no accelerator for it: among the enabled sub-items of open whose
// captions have no accelerator and show key first (case ignored), the only
// one is chosen at once (MNC_EXECUTE), and with several the next one after
// the highlighted position is selected (MNC_SELECT), going round. None when no
// item starts with key.
std::optional<LRESULT> FirstLetterAnswer(const TMenuItem& open, wchar_t key, int highlighted);

} // namespace trelvix
