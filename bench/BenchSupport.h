#pragma once
// What the benchmark programs share: a scratch HKEY_CURRENT_USER naming a
// scratch Desktop, folder removal, shortcuts and the count of GDI objects.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

namespace trelvix::bench {

// Milliseconds on the performance counter.
inline double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

// HKEY_CURRENT_USER sent to a scratch key for the life of the object, so that
// the user's own settings and Desktop are not touched.
class ScratchUserKey {
public:
  ScratchUserKey() {
    path_ = std::wstring(kParent) + L"\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~ScratchUserKey() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(key_, nullptr);
    RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
  }
  ScratchUserKey(const ScratchUserKey&) = delete;
  ScratchUserKey& operator=(const ScratchUserKey&) = delete;

  // Names folder as the Desktop in the scratch Shell Folders key.
  void SetDesktop(const std::wstring& folder) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

private:
  static constexpr wchar_t kParent[] = L"Software\\Trelvix-Bench";
  std::wstring path_;
  HKEY key_ = nullptr;
};

inline void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path + L"\\" + name);
      else
        DeleteFileW((path + L"\\" + name).c_str());
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  RemoveDirectoryW(path.c_str());
}

// Saves a shortcut to target, started with arguments. COM must be initialised.
inline bool SaveShortcut(const std::wstring& link, const std::wstring& target,
                         const std::wstring& arguments = {}) {
  IShellLinkW* shellLink = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shellLink));
  if (SUCCEEDED(result)) result = shellLink->SetPath(target.c_str());
  if (SUCCEEDED(result) && !arguments.empty()) result = shellLink->SetArguments(arguments.c_str());
  if (SUCCEEDED(result))
    result = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(link.c_str(), TRUE);
  if (file) file->Release();
  if (shellLink) shellLink->Release();
  return SUCCEEDED(result);
}

// The process's GDI objects. Wine reports none through GetGuiResources; its
// handles then carry their table slot in the low word, and GetObjectType
// answers for a live slot given by that word alone.
inline int GdiObjectCount() {
  if (int reported = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)))
    return reported;
  int count = 0;
  for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++count;
  return count;
}

} // namespace trelvix::bench
