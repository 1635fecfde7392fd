/*
 * Scans items by position; an invalid menu has count -1, so the result is -1.
 */
#include "ui/menus/MenuHighlight.h"

namespace trelvix {

int HighlightedPosition(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position)
    if (GetMenuState(menu, position, MF_BYPOSITION) & MF_HILITE) return position;
  return -1;
}

} // namespace trelvix
