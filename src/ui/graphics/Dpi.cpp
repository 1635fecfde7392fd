/*
 * Finds the DPI of a point, window or monitor, trying the newer Windows calls first. Each query
 * falls back to a broader one, from window to monitor to system, and SystemDpi ends the chain with
 * the screen DC's value or 96, so callers always get a nonzero DPI.
 */
#include "ui/graphics/Dpi.h"

namespace trelvix {

namespace {

// Entry points newer than Windows 7, found once per process.
template <typename Function> Function Lookup(const wchar_t* module, const char* name) {
  HMODULE library = GetModuleHandleW(module);
  // Only the system directory is searched. The library is never freed, so the pointers kept in
  // NewerDpiCalls stay valid; a null result makes callers take their fallback.
  if (!library) library = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!library) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

using GetDpiForSystemCall = UINT(WINAPI*)();
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiCall = int(WINAPI*)(int, UINT);
// shcore's MONITOR_DPI_TYPE: MDT_EFFECTIVE_DPI is 0.
using GetDpiForMonitorCall = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;

struct NewerDpiCalls {
  GetDpiForSystemCall dpiForSystem = Lookup<GetDpiForSystemCall>(L"user32.dll", "GetDpiForSystem");
  GetDpiForWindowCall dpiForWindow = Lookup<GetDpiForWindowCall>(L"user32.dll", "GetDpiForWindow");
  GetSystemMetricsForDpiCall metricsForDpi =
      Lookup<GetSystemMetricsForDpiCall>(L"user32.dll", "GetSystemMetricsForDpi");
  GetDpiForMonitorCall dpiForMonitor =
      Lookup<GetDpiForMonitorCall>(L"shcore.dll", "GetDpiForMonitor");
};

const NewerDpiCalls& Calls() {
  // Built on the first call, once even when several threads arrive together.
  static const NewerDpiCalls calls;
  return calls;
}

} // namespace

UINT SystemDpi() {
  if (auto call = Calls().dpiForSystem) {
    if (UINT dpi = call()) return dpi;
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDesignDpi;
}

UINT DpiOfMonitor(HMONITOR monitor) {
  if (auto call = Calls().dpiForMonitor; call && monitor) {
    UINT x = 0, y = 0;
    // A success with a zero DPI is treated as a failure, so the system's value is used instead.
    if (SUCCEEDED(call(monitor, kEffectiveDpi, &x, &y)) && y) return y;
  }
  return SystemDpi();
}

UINT DpiAtPoint(POINT screenPoint) {
  // A point outside every monitor still gets the nearest one, not a null monitor.
  return DpiOfMonitor(MonitorFromPoint(screenPoint, MONITOR_DEFAULTTONEAREST));
}

UINT DpiAtCursor() {
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return SystemDpi();
  return DpiAtPoint(cursor);
}

UINT DpiOfWindow(HWND window) {
  if (!window) return SystemDpi();
  if (auto call = Calls().dpiForWindow) {
    if (UINT dpi = call(window)) return dpi;
  }
  return DpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
}

int SystemMetricForDpi(int index, UINT dpi) {
  if (auto call = Calls().metricsForDpi) return call(index, dpi);
  // GetSystemMetrics is taken as a value at the system's DPI, so that is the base for scaling: a
  // metric of 17 at 96 becomes 26 at 144 (25.5 rounded up).
  return ScaleToDpi(GetSystemMetrics(index), dpi, SystemDpi());
}

} // namespace trelvix
