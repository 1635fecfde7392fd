#include "ui/buttons/ButtonControl.h"

namespace trelvix {

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

void TButtonControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(L"BUTTON");
}

void TButtonControl::CNCommand(TMessage& message) {
  if (HIWORD(message.WParam) == BN_CLICKED) Pressed();
}

const TMessageMap& TButtonControl::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TButtonControl::CNCommand>(CN_COMMAND)};
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
