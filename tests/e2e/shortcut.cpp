// Makes a shell shortcut (.lnk) the way the shell itself saves one, for test
// fixtures, or reads one the way the shell does:
//
//   shortcut LINK_FILE TARGET [ARGUMENTS [WORKING_DIRECTORY]]
//   shortcut --read LINK_FILE      prints the target path (UTF-8)
//
// Paths are Windows paths. Exit code: 0 saved or read, 1 refused, 2 bad usage.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>

namespace {

template <class T> struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

HRESULT Read(const wchar_t* linkFile) {
  Released<IShellLinkW> link;
  Released<IPersistFile> file;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&link.p));
  if (SUCCEEDED(result))
    result = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p));
  if (SUCCEEDED(result)) result = file.p->Load(linkFile, STGM_READ);
  wchar_t target[MAX_PATH] = {};
  if (SUCCEEDED(result)) result = link.p->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
  if (result == S_OK) {
    char utf8[4 * MAX_PATH] = {};
    WideCharToMultiByte(CP_UTF8, 0, target, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
  } else if (SUCCEEDED(result)) {
    result = E_FAIL; // a link without a file target
  }
  return result;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  const bool read = argc == 3 && std::wcscmp(argv[1], L"--read") == 0;
  if (!read && (argc < 3 || argc > 5)) {
    std::fputs("usage: shortcut LINK_FILE TARGET [ARGUMENTS [WORKING_DIRECTORY]]\n"
               "       shortcut --read LINK_FILE\n",
               stderr);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  HRESULT result;
  if (read) {
    result = Read(argv[2]);
  } else {
    Released<IShellLinkW> link;
    Released<IPersistFile> file;
    result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link.p));
    if (SUCCEEDED(result)) result = link.p->SetPath(argv[2]);
    if (SUCCEEDED(result) && argc > 3) result = link.p->SetArguments(argv[3]);
    if (SUCCEEDED(result) && argc > 4) result = link.p->SetWorkingDirectory(argv[4]);
    if (SUCCEEDED(result))
      result = link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p));
    if (SUCCEEDED(result)) result = file.p->Save(argv[1], TRUE);
  }
  CoUninitialize();
  if (FAILED(result))
    std::fprintf(stderr, "shortcut: failed (0x%08lx)\n", static_cast<unsigned long>(result));
  return SUCCEEDED(result) ? 0 : 1;
}
