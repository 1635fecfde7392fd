#pragma once
#include <windows.h>

#include <string>

namespace trelvix {

// The system's own text for an error, in the user's language, without the
// line break at its end.
std::wstring SystemErrorText(DWORD error);

} // namespace trelvix
