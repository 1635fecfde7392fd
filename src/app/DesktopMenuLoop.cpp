#include "app/DesktopMenuLoop.h"

#include "ui/forms/Application.h"

namespace trelvix {

void DesktopMenuLoop::Watch(HWND popupList) {
  if (!popupList || subclass_.Window() == popupList) return;
  subclass_.Install(popupList, [this](TMessage& message) { WndProc(message); });
}

void DesktopMenuLoop::WndProc(TMessage& message) {
  if (message.Msg == WM_INITMENUPOPUP && OnMenuOpening) {
    // The menu opens whatever happened here; the styling still sees it.
    try {
      OnMenuOpening(reinterpret_cast<HMENU>(message.WParam));
    } catch (...) {
      HandleCurrentException();
    }
  }
  subclass_.CallPrevious(message);
}

} // namespace trelvix
