#pragma once
#include "ui/controls/GraphicControl.h"
#include "ui/graphics/Icon.h"

namespace trelvix {

// A picture on the parent: an icon drawn at the top left at its own size.
class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner);

  std::wstring_view ClassName() const override { return L"TImage"; }

  TIcon& Picture() { return picture_; }
  // Takes a copy of picture.
  void SetPicture(const TIcon& picture);

  void Paint(HDC dc) override;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  TIcon picture_;
};

} // namespace trelvix
