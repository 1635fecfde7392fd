#include "folders/SharedDesktop.h"

#include "ui/system/Environment.h"
#include "ui/system/Registry.h"

#include <knownfolders.h>

namespace trelvix {

namespace {

std::wstring WithoutTrailingSeparator(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

} // namespace

KnownFolderPathCall PlatformKnownFolderPath() {
  // Looked up rather than imported: a shell without it must still start us.
  HMODULE shell = GetModuleHandleW(L"shell32.dll");
  return shell
             ? reinterpret_cast<KnownFolderPathCall>(GetProcAddress(shell, "SHGetKnownFolderPath"))
             : nullptr;
}

std::wstring SharedDesktopFolder(KnownFolderPathCall knownFolderPath) {
  if (!knownFolderPath)
    return WithoutTrailingSeparator(ExpandEnvironment(
        ReadRegistryText(HKEY_LOCAL_MACHINE, kMachineShellFoldersKey, kCommonDesktopValue)));
  PWSTR path = nullptr;
  const HRESULT result = knownFolderPath(FOLDERID_PublicDesktop, 0, nullptr, &path);
  std::wstring folder = SUCCEEDED(result) && path ? path : L"";
  CoTaskMemFree(path);
  return WithoutTrailingSeparator(folder);
}

} // namespace trelvix
