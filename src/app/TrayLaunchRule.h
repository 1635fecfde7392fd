#pragma once
#include <optional>
#include <string_view>

namespace trelvix {

class TLauncherSettings;

// Trigger codes of the two tray clicks.
inline constexpr std::wstring_view kSingleClickCode = L"1";
inline constexpr std::wstring_view kDoubleClickCode = L"2";

// The show command for a window state code, compared as a whole string:
// "0" SW_SHOW (not SW_SHOWNORMAL), "1" SW_SHOWMAXIMIZED, "2" SW_SHOWMINIMIZED;
// none for anything else.
std::optional<int> ShowCommandFor(std::wstring_view appShow);

// The show command that a click of clickCode launches the application with,
// or none when the stored trigger is another one or no window state was chosen.
std::optional<int> TrayLaunchShowCommand(const TLauncherSettings& settings,
                                         std::wstring_view clickCode);

} // namespace trelvix
