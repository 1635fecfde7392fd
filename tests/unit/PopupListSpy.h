#pragma once
// Watches the process's popup-list window while popup menus are tracked:
// records every message it receives and closes a tracked menu as soon as the
// menu waits for the user (WM_ENTERIDLE), noting whether the menu window was
// on screen then. A safety timer ends a menu that never becomes idle.
#include "ui/menus/PopupList.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace trelvix::test {

class PopupListSpy {
public:
  PopupListSpy() : wnd_(PopupList::Window()) {
    current_ = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~PopupListSpy() {
    if (IsWindow(wnd_) && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd_, GWLP_WNDPROC)) == &Proc)
      SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    current_ = nullptr;
  }
  PopupListSpy(const PopupListSpy&) = delete;
  PopupListSpy& operator=(const PopupListSpy&) = delete;

  bool Saw(UINT msg) const {
    for (const MSG& m : Messages)
      if (m.message == msg) return true;
    return false;
  }

  std::vector<MSG> Messages;
  int MenusShown = 0;             // menus that became idle on screen
  bool MenuWindowVisible = false; // a visible "#32768" window existed then
  int ItemsShown = -1;            // items of the menu in the first WM_INITMENUPOPUP
  POINT MenuOrigin{-1, -1};       // top left corner of the menu window then
  SIZE MenuSize{0, 0};            // and its size
  // Runs with the menu window while the menu waits, before it is closed.
  std::function<void(HWND menu)> OnIdle;

private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    PopupListSpy* self = current_;
    self->Messages.push_back(MSG{wnd, msg, wParam, lParam});
    if (msg == WM_INITMENUPOPUP && self->ItemsShown < 0)
      self->ItemsShown = GetMenuItemCount(reinterpret_cast<HMENU>(wParam));
    if (msg == WM_ENTERMENULOOP) SetTimer(nullptr, 0, 5000, &EndMenuLate);
    if (msg == WM_ENTERIDLE) {
      HWND menu = FindWindowW(L"#32768", nullptr);
      self->MenuWindowVisible = menu && IsWindowVisible(menu);
      RECT rect{};
      if (menu && GetWindowRect(menu, &rect)) {
        self->MenuOrigin = POINT{rect.left, rect.top};
        self->MenuSize = SIZE{rect.right - rect.left, rect.bottom - rect.top};
      }
      ++self->MenusShown;
      if (self->OnIdle && menu) self->OnIdle(menu);
      EndMenu();
    }
    return CallWindowProcW(self->previous_, wnd, msg, wParam, lParam);
  }
  static void CALLBACK EndMenuLate(HWND, UINT, UINT_PTR id, DWORD) noexcept {
    KillTimer(nullptr, id);
    EndMenu();
  }

  inline static PopupListSpy* current_ = nullptr;
  HWND wnd_;
  WNDPROC previous_ = nullptr;
};

} // namespace trelvix::test
