#include "ui/controls/Edit.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
  SetTabStop(true);
}

void TEdit::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(L"EDIT");
  params.Style |= ES_AUTOHSCROLL;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TEdit::CreateWnd() {
  // The text was given at creation; without a limit the user may type any length too.
  TWinControl::CreateWnd();
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

namespace {
const TPropertyInfo kEditProperties[] = {PropString<&TEdit::SetText>(L"Text")};
} // namespace

const TPropertyMap& TEdit::ClassProperties() {
  static const TPropertyMap map{&TWinControl::ClassProperties(), kEditProperties};
  return map;
}

} // namespace trelvix
