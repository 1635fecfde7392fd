#pragma once
// A popup menu opened for real, with the popup list as its owner, and the
// menu window's pixels read as soon as the menu waits for the user.
#include "TestSupport.h"
#include "ui/core/Handles.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

#include <windows.h>

#include <vector>

namespace trelvix::test {

// Opens the bound menu with the popup list as owner and reads the menu
// window's pixels as soon as it waits for the user.
class OpenedMenu {
public:
  explicit OpenedMenu(TPopupMenu& menu) {
    current_ = this;
    const HWND popupList = PopupList::Window();
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(popupList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
    // A change of the active window left over from earlier work (another
    // process ending) may close the menu before it waits: open it again then.
    const auto deadline = GetTickCount64() + 10000;
    while (pixels_.empty() && GetTickCount64() < deadline) {
      test::PumpPending();
      TrackPopupMenu(menu.Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON, 100, 100, 0, popupList,
                     nullptr);
    }
    SetWindowLongPtrW(popupList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    current_ = nullptr;
  }
  bool Shown() const { return !pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF At(int x, int y) const { return pixels_.at(static_cast<size_t>(y) * width_ + x); }

private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    OpenedMenu* self = current_;
    if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && self->pixels_.empty()) {
      const auto window = reinterpret_cast<HWND>(lParam);
      RECT client{};
      GetClientRect(window, &client);
      self->width_ = client.right;
      self->height_ = client.bottom;
      ScopedGetDC dc(window);
      for (int y = 0; y < self->height_; ++y)
        for (int x = 0; x < self->width_; ++x) self->pixels_.push_back(GetPixel(dc.get(), x, y));
      EndMenu();
    }
    return CallWindowProcW(self->previous_, wnd, msg, wParam, lParam);
  }
  inline static OpenedMenu* current_ = nullptr;
  WNDPROC previous_ = nullptr;
  std::vector<COLORREF> pixels_;
  int width_ = 0, height_ = 0;
};

} // namespace trelvix::test
