// Stands in for a notification area that is not ready yet, as at sign-in
// before the shell has started: a top-level window of the taskbar's class,
// found by the shell's notification calls before the real one, that refuses
// every icon. Usage: refusing_tray SECONDS; it closes after SECONDS.
#include <windows.h>

#include <cwchar>

namespace {

constexpr UINT_PTR kEndTimer = 1;

LRESULT CALLBACK RefusingTrayProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  switch (message) {
  case WM_COPYDATA:
    return FALSE; // the icon is not taken
  case WM_TIMER:
    if (wParam == kEndTimer) DestroyWindow(window);
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
  wchar_t* end = nullptr;
  const UINT seconds = static_cast<UINT>(std::wcstoul(arguments, &end, 10));
  if (end == arguments) return 2;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = RefusingTrayProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"Shell_TrayWnd";
  if (!RegisterClassW(&windowClass)) return 1;
  // Topmost and made last: first in the order in which windows are searched.
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"", WS_POPUP,
                                0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  SetTimer(window, kEndTimer, seconds * 1000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
