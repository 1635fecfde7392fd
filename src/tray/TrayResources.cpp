/*
 * Stores the new line first, because the tray reads the list back.
 */
#include "tray/TrayResources.h"

#include "tray/Tray.h"

namespace trelvix {

void TkxTrayResources::Put(int index, const std::wstring& text) {
  TStringList::Put(index, text);
  if (FTray) FTray->IconChanged();
}

} // namespace trelvix
