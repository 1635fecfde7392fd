#pragma once
#include <windows.h>

namespace trelvix {

// The position of the highlighted item of a platform menu; -1 for none.
int HighlightedPosition(HMENU menu);

} // namespace trelvix
