#pragma once
#include "ui/core/Handles.h"

#include <string>

namespace trelvix {

// The icon that the shell associates with a file, folder or shortcut (the
// first icon of its program or of the file itself); null when the shell has
// none to give.
UniqueHIcon AssociatedIcon(const std::wstring& path);

// The small icon that the shell's file information gives for a file, folder
// or shortcut (the one Explorer shows); null when it has none.
UniqueHIcon ShellFileIcon(const std::wstring& path);

// The small icon the shell shows for any file named like name with these
// attributes (a folder's, or a type's by its extension), found without
// opening a file; null when it has none.
UniqueHIcon KindIcon(const std::wstring& name, DWORD attributes);

// The icon to show for a file, folder or shortcut: the associated icon, or
// the shell's file icon where there is no associated one (some platforms give
// none for documents, folders and programs without an icon of their own).
UniqueHIcon ShellIcon(const std::wstring& path);

// The small icon at index in an icon file, program or library (a negative
// index is a resource identifier); null when the file has none there.
UniqueHIcon IconAt(const std::wstring& file, int index);

// A copy of the platform's generic program icon, for entries the shell has no
// icon for.
UniqueHIcon GenericIcon();

} // namespace trelvix
