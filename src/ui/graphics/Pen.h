#pragma once
#include "ui/core/Handles.h"
#include "ui/core/Persistent.h"
#include "ui/graphics/Color.h"

#include <functional>

namespace trelvix {

// Line settings: a solid pen of a colour and width. The GDI pen is made when
// first asked for and made again after a change.
class TPen : public TPersistent {
public:
  std::wstring_view ClassName() const override { return L"TPen"; }

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  int Width() const { return width_; }
  void SetWidth(int width);
  void Assign(const TPen& source);

  // The GDI pen, owned by this object; the one made before a change is
  // deleted once OnChange has run.
  HPEN Handle();

  std::function<void(TObject* sender)> OnChange;

private:
  void Changed();

  TColor color_ = clBlack;
  int width_ = 1;
  UniqueHPen handle_;
};

} // namespace trelvix
