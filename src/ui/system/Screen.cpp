/*
 * Keeps null out of the cursor table: setting null erases the entry, so a number found there
 * yields an installed handle.
 */
#include "ui/system/Screen.h"

namespace trelvix {

HCURSOR TScreen::Cursors(int index) const {
  if (auto found = cursors_.find(index); found != cursors_.end()) return found->second;
  return LoadCursorW(nullptr, IDC_ARROW);
}

void TScreen::SetCursors(int index, HCURSOR cursor) {
  if (cursor)
    cursors_[index] = cursor;
  else
    cursors_.erase(index);
}

TScreen& Screen() {
  static TScreen* screen = new TScreen;
  return *screen;
}

} // namespace trelvix
