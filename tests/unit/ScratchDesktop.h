#pragma once
// A Desktop folder of a test's own: an empty folder below the temporary
// directory, named as the Desktop by the Shell Folders value of the
// (redirected) HKEY_CURRENT_USER, and removed with everything in it at the end.
#include "ScratchRegistry.h"
#include "ui/core/Handles.h"

#include <windows.h>

#include <string>

namespace trelvix::test {

class ScratchDesktop {
public:
  static constexpr wchar_t kShellFolders[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

  ScratchDesktop() {
    static int serial = 0;
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"trelvix-desktop-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++serial);
    RemoveTree(path_);
    ok_ = CreateDirectoryW(path_.c_str(), nullptr) != FALSE;
  }
  ~ScratchDesktop() { RemoveTree(path_); }
  ScratchDesktop(const ScratchDesktop&) = delete;
  ScratchDesktop& operator=(const ScratchDesktop&) = delete;

  bool Ok() const { return ok_; }
  // The folder, without a trailing "\".
  const std::wstring& Path() const { return path_; }
  // What the menu takes as its Desktop directory.
  std::wstring Directory() const { return path_ + L"\\"; }

  // Names this folder as the Desktop in HKEY_CURRENT_USER.
  bool Register() const { return ScratchRegistry::SetString(kShellFolders, L"Desktop", path_); }

  // An empty file (or one holding text) with the given attributes.
  bool AddFile(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL,
               const std::string& text = {}) const {
    HANDLE file = CreateFileW((Directory() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              attributes, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = text.empty() ||
              WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return ok;
  }
  // Writes size bytes to path, in place of whatever file it named.
  static bool WriteBytes(const std::wstring& path, const void* data, size_t size) {
    HANDLE opened = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return false;
    UniqueKernelHandle file(opened);
    DWORD written = 0;
    return WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) &&
           written == size;
  }

  bool AddFolder(const std::wstring& name, DWORD attributes = 0) const {
    if (!CreateDirectoryW((Directory() + name).c_str(), nullptr)) return false;
    return attributes == 0 || SetFileAttributesW((Directory() + name).c_str(), attributes);
  }

  // Removes a file or folder with everything below it, whatever its attributes.
  static void RemoveTree(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW(path.c_str());
      return;
    }
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (listing != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
      } while (FindNextFileW(listing, &found));
      FindClose(listing);
    }
    RemoveDirectoryW(path.c_str());
  }

private:
  std::wstring path_;
  bool ok_ = false;
};

} // namespace trelvix::test
