#pragma once
#include "ui/controls/WinControl.h"

namespace trelvix {

// A single-line edit box (the platform's EDIT class), with room for text of
// any length.
class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TEdit"; }

  std::wstring Text() const { return Caption(); }
  void SetText(const std::wstring& text) { SetCaption(text); }

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
};

} // namespace trelvix
