#include "ui/controls/GroupBox.h"

#include "ui/core/Handles.h"

namespace trelvix {

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 185, 105); }

void TGroupBox::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(L"BUTTON");
  params.Style |= BS_GROUPBOX;
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

// The platform draws only the frame and the caption: as a parent of controls
// the box fills the rest itself.
void TGroupBox::WMEraseBkgnd(TMessage& message) {
  RECT rect = ClientRect();
  UniqueHBrush brush(CreateSolidBrush(ColorToRGB(Color())));
  FillRect(reinterpret_cast<HDC>(message.WParam), &rect, brush.get());
  message.Result = 1;
}

// The platform's group box lets the mouse through to what lies below it; as
// a parent of controls it is what lies below.
void TGroupBox::WMNCHitTest(TMessage& message) {
  DefaultHandler(message);
  if (message.Result == HTTRANSPARENT) message.Result = HTCLIENT;
}

const TMessageMap& TGroupBox::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TGroupBox::WMEraseBkgnd>(WM_ERASEBKGND),
      Handler<&TGroupBox::WMNCHitTest>(WM_NCHITTEST),
  };
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
