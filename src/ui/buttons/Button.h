#pragma once
#include "ui/buttons/ButtonControl.h"

namespace trelvix {

// A push button. Enter presses the active button: the focused button, or,
// while the focus is on something else, the Default button of the form part
// that shows (the form asks through DM_GETDEFID). Escape presses the Cancel
// button that shows. The active button wears the default frame.
class TButton : public TButtonControl {
public:
  explicit TButton(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TButton"; }

  bool Default() const { return default_; }
  void SetDefault(bool value);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  bool Active() const { return active_; }
  // The focus moved to focused (a control of the same form, or none).
  void FocusMoved(TWinControl* focused);

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;

private:
  void SetActive(bool value);

  bool default_ = false;
  bool cancel_ = false;
  bool active_ = false;
};

} // namespace trelvix
