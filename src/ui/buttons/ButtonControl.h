#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

// The base of the platform's BUTTON class controls: a press of the button
// (BN_CLICKED) is a click. They are tab stops unless told otherwise.
class TButtonControl : public TWinControl {
public:
  explicit TButtonControl(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TButtonControl"; }

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }

protected:
  void CreateParams(TCreateParams& params) override;
  // The platform says the button was pressed.
  virtual void Pressed() { Click(); }
  void CNCommand(TMessage& message);
};

} // namespace trelvix
