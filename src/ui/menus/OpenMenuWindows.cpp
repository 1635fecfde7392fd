#include "ui/menus/OpenMenuWindows.h"

#include <string_view>

namespace trelvix {

namespace {

constexpr wchar_t kMenuWindowClass[] = L"#32768";
// Room for the class name and one more character, so that a longer name
// that starts with it does not match.
constexpr int kClassNameBuffer = 16;

BOOL CALLBACK CollectOpenMenuWindow(HWND window, LPARAM windows) noexcept {
  if (IsWindowVisible(window) && IsMenuWindow(window))
    reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
  return TRUE;
}

} // namespace

bool IsMenuWindow(HWND window) {
  wchar_t name[kClassNameBuffer] = {};
  return window && GetClassNameW(window, name, kClassNameBuffer) > 0 &&
         std::wstring_view(name) == kMenuWindowClass;
}

std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), &CollectOpenMenuWindow,
                    reinterpret_cast<LPARAM>(&windows));
  return windows;
}

HMENU MenuOfWindow(HWND window) {
  return reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
}

} // namespace trelvix
