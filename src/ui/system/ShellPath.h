#pragma once
#include <string>

namespace trelvix {

// The path in a form the shell can open and start programs in. The shell and
// the working directory of a new process take no more than MAX_PATH
// characters; a longer path is given in its short (8.3) form when the file
// system has one that fits, and in its extended-length form otherwise (the
// shell then opens it or says why it cannot). What is no drive's or share's
// path (a URL, a program the shell finds by name) goes as it stands.
std::wstring ShellPath(const std::wstring& path);

// The path as the file functions take it at any length. From MAX_PATH - 12
// characters on (the most a folder may have for its files' names to fit) it
// is given in its extended-length form, "\\?\C:\..." or "\\?\UNC\server\...",
// naming what the path names as it stands ("/", "." and ".." resolved);
// shorter paths, and paths in that form or a device's ("\\.\"), as they stand.
std::wstring ExtendedLengthPath(const std::wstring& path);

} // namespace trelvix
