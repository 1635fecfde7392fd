/*
 * Decides whether a tray click launches the application, and in which window state, purely by
 * comparing text codes.
 */
#include "app/TrayLaunchRule.h"

#include "app/LauncherSettings.h"

#include <windows.h>

namespace trelvix {

std::optional<int> ShowCommandFor(std::wstring_view appShow) {
  if (appShow == L"0") return SW_SHOW;
  if (appShow == L"1") return SW_SHOWMAXIMIZED;
  if (appShow == L"2") return SW_SHOWMINIMIZED;
  return std::nullopt;
}

std::optional<int> TrayLaunchShowCommand(const TLauncherSettings& settings,
                                         std::wstring_view clickCode) {
  // With AppLaunch "2", a click coded "1" ends here, whatever AppShow holds.
  if (settings.AppLaunch != clickCode) return std::nullopt;
  return ShowCommandFor(settings.AppShow);
}

} // namespace trelvix
