// Makes a shell shortcut (.lnk) the way the shell itself saves one, for test
// fixtures:
//
//   shortcut LINK_FILE TARGET [ARGUMENTS [WORKING_DIRECTORY]]
//
// Paths are Windows paths. Exit code: 0 saved, 1 refused, 2 bad usage.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <cstdio>

namespace {

template <class T> struct Released {
  T* p = nullptr;
  ~Released() {
    if (p) p->Release();
  }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3 || argc > 5) {
    std::fputs("usage: shortcut LINK_FILE TARGET [ARGUMENTS [WORKING_DIRECTORY]]\n", stderr);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  HRESULT result;
  {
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
  if (FAILED(result)) std::fprintf(stderr, "shortcut: failed (0x%08lx)\n", static_cast<unsigned long>(result));
  return SUCCEEDED(result) ? 0 : 1;
}
