/*
 * Copies the picture first, since IconChanged reads the new handle.
 */
#include "tray/TrayIcon.h"

#include "tray/Tray.h"

namespace trelvix {

void TkxTrayIcon::Assign(const TIcon& source) {
  TIcon::Assign(source);
  if (FTray) FTray->IconChanged();
}

} // namespace trelvix
