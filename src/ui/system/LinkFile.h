#pragma once
#include "ui/system/ShellLink.h"

#include <optional>
#include <string>

namespace trelvix {

// Reads the shortcut (.lnk) at path with Trelvix's own reader of the format
// (one open and one read of the file: no object, no apartment), and only when
// that cannot answer with certainty (a target known by its ID list alone, an
// advertised shortcut, a damaged or unusual file) with shell, the shell's
// shortcut object, which is then made on its first need. None when the
// shortcut cannot be read. Waits on the file: not for the GUI thread.
std::optional<ShortcutInfo> ReadShortcutFile(const std::wstring& path, ShortcutReader& shell);

} // namespace trelvix
