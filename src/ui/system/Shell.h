#pragma once
#include <windows.h>

#include <shellapi.h>

#include <functional>

namespace trelvix {

// The shell's open operation (ShellExecuteW's signature). Components that
// open things through the shell hold one, so that tests can see what the
// shell was asked without opening anything.
using TShellExecute =
    std::function<HINSTANCE(HWND owner, const wchar_t* verb, const wchar_t* file,
                            const wchar_t* parameters, const wchar_t* directory, int showCommand)>;

} // namespace trelvix
