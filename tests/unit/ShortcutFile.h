#pragma once
// Saves shell shortcuts (.lnk) for test fixtures, the way the shell saves them.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

namespace trelvix::test {

// A shortcut at link to target; with iconFile, naming that icon of its own.
inline bool SaveShortcut(const std::wstring& link, const std::wstring& target,
                         const std::wstring& iconFile = {}, int iconIndex = 0) {
  const HRESULT initialized = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IShellLinkW* shortcut = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shortcut));
  if (SUCCEEDED(result)) result = shortcut->SetPath(target.c_str());
  if (SUCCEEDED(result) && !iconFile.empty())
    result = shortcut->SetIconLocation(iconFile.c_str(), iconIndex);
  if (SUCCEEDED(result))
    result = shortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(link.c_str(), TRUE);
  if (file) file->Release();
  if (shortcut) shortcut->Release();
  if (SUCCEEDED(initialized)) CoUninitialize();
  return SUCCEEDED(result);
}

} // namespace trelvix::test
