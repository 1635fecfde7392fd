#pragma once
#include <windows.h>

#include <map>

namespace trelvix {

// The screen as the program sees it: for now its table of cursors, which
// controls name by number in their Cursor property.
class TScreen {
public:
  // The cursor of that number; the platform's arrow for 0 and for numbers
  // that hold no cursor.
  HCURSOR Cursors(int index) const;
  // Installs cursor as number index, replacing what was there; 0 takes the
  // number's cursor out. The table holds shared cursors (LoadCursorW) and
  // never destroys them.
  void SetCursors(int index, HCURSOR cursor);

private:
  std::map<int, HCURSOR> cursors_;
};

// The program's screen object: made on first use and kept to the end of the
// process, since controls may ask for cursors until their windows are gone.
TScreen& Screen();

} // namespace trelvix
