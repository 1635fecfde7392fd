#include "ui/forms/TitleBarMode.h"

namespace trelvix {

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDK headers lack it.
constexpr DWORD kUseImmersiveDarkMode = 20;

using TDwmSetWindowAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

TDwmSetWindowAttribute SetAttributeCall() {
  // Looked up once and kept: the library stays loaded for the process.
  static const TDwmSetWindowAttribute call = [] {
    const HMODULE library = LoadLibraryExW(L"dwmapi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return library ? reinterpret_cast<TDwmSetWindowAttribute>(
                         reinterpret_cast<void*>(GetProcAddress(library, "DwmSetWindowAttribute")))
                   : nullptr;
  }();
  return call;
}

} // namespace

HRESULT SetTitleBarDark(HWND window, bool dark) {
  const TDwmSetWindowAttribute call = SetAttributeCall();
  if (!call) return E_NOTIMPL;
  const BOOL value = dark ? TRUE : FALSE;
  return call(window, kUseImmersiveDarkMode, &value, sizeof(value));
}

} // namespace trelvix
