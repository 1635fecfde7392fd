// The floor of the outside benchmark (see outside_click_bench.cpp): a small
// program whose hidden window answers the tray's right-click notification, as
// trelvix.exe's main window does, with a plain popup menu of the Desktop's
// entries (names only, no icons, the same columns) and the menu's three fixed
// items, built anew at every notification and drawn by the platform.
//
//   plain_tray_popup.exe FOLDER
#include "BenchSupport.h"
#include "tray/Tray.h"

#include <string>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

std::wstring folder;

void ShowPlainMenu(HWND owner) {
  HMENU menu = CreatePopupMenu();
  AppendListing(menu, folder);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 1, L"Options");
  AppendMenuW(menu, MF_STRING, 2, L"Exit");
  POINT cursor{};
  GetCursorPos(&cursor);
  SetForegroundWindow(owner);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
  DestroyMenu(menu);
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_TRAYNOTIFY && static_cast<UINT>(lParam) == WM_RBUTTONDOWN) {
    ShowPlainMenu(wnd);
    return 0;
  }
  if (msg == WM_CLOSE) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  folder = argv[1];
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &OwnerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kPlainTrayClass;
  RegisterClassW(&windowClass);
  CreateWindowExW(WS_EX_TOOLWINDOW, kPlainTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                  windowClass.hInstance, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
