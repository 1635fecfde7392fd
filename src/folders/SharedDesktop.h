#pragma once
#include <windows.h>

#include <shlobj.h>

#include <string>

namespace trelvix {

// The shell's call that gives a known folder's path (SHGetKnownFolderPath).
using KnownFolderPathCall = HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*);

// The platform's known-folder call, or null on a platform without it.
KnownFolderPathCall PlatformKnownFolderPath();

// The machine-wide Shell Folders key and its value for the shared Desktop,
// where a platform without the known-folder call keeps that folder.
inline constexpr wchar_t kMachineShellFoldersKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr wchar_t kCommonDesktopValue[] = L"Common Desktop";

// The shared (Public) Desktop folder that every user's Desktop shows, without
// a trailing "\": from the known-folder call, or from the machine-wide Shell
// Folders key where there is no such call. Empty when it cannot be found.
std::wstring SharedDesktopFolder(KnownFolderPathCall knownFolderPath = PlatformKnownFolderPath());

} // namespace trelvix
