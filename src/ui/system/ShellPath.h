#pragma once
#include <string>

namespace trelvix {

// The path in a form the shell can open and start programs in. The shell and
// the working directory of a new process take no more than MAX_PATH
// characters; a longer path is given in its short (8.3) form when the file
// system has one that fits, and as it stands otherwise (the shell then says
// why it cannot open it).
std::wstring ShellPath(const std::wstring& path);

} // namespace trelvix
