#pragma once
#include <windows.h>

#include <optional>
#include <string>

namespace trelvix {

// The balloon title of every launch problem.
inline constexpr wchar_t kLaunchFailureTitle[] = L"Trelvix";
// Shown instead of asking the shell to open an empty name.
inline constexpr wchar_t kNoApplicationText[] =
    L"No application is chosen. Choose one under Options in this icon's menu.";

// The system's error code for what ShellExecute returned (a value of 32 or
// below is a failure); 0 for success.
DWORD ShellResultError(INT_PTR shellResult);

// What to tell the user (a long name shortened so that the reason always
// shows) when the shell was asked to open file and answered
// shellResult, with lastError the thread's error right after the call. None
// when the shell opened it, or when the user cancelled (an elevation prompt
// answered No is the user's choice).
std::optional<std::wstring> LaunchFailureText(const std::wstring& file, INT_PTR shellResult,
                                              DWORD lastError);

} // namespace trelvix
