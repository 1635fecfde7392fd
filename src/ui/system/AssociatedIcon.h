#pragma once
#include "ui/core/Handles.h"

#include <string>

namespace trelvix {

// The icon that the shell associates with a file, folder or shortcut (the
// first icon of its program or of the file itself); null when the shell has
// none to give.
UniqueHIcon AssociatedIcon(const std::wstring& path);

// A copy of the platform's generic program icon, for entries the shell has no
// icon for.
UniqueHIcon GenericIcon();

} // namespace trelvix
