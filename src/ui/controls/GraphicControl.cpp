/*
 * Makes a click out of a left press and release, with the parent window's capture standing in for
 * the window this control lacks.
 */
#include "ui/controls/GraphicControl.h"

#include "ui/controls/WinControl.h"

#include <windowsx.h>

namespace trelvix {

void TGraphicControl::WMLButtonDown(TMessage&) {
  if (Parent()) Parent()->SetCaptureControl(this);
}

void TGraphicControl::WMLButtonUp(TMessage& message) {
  // A release counts only if the press began on this control.
  if (!Parent() || Parent()->CaptureControl() != this) return;
  Parent()->SetCaptureControl(nullptr);
  const POINT point{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
  // The coordinates are signed and may lie outside; at width 65, x = 64 clicks and 65 does not.
  if (point.x >= 0 && point.y >= 0 && point.x < Width() && point.y < Height()) Click();
}

const TMessageMap& TGraphicControl::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TGraphicControl::WMLButtonDown>(WM_LBUTTONDOWN),
      Handler<&TGraphicControl::WMLButtonUp>(WM_LBUTTONUP),
  };
  static const TMessageMap map{&TControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
