#pragma once
#include "ui/core/Handles.h"
#include "ui/core/Persistent.h"
#include "ui/graphics/Color.h"

#include <functional>

namespace trelvix {

enum TBrushStyle { bsSolid, bsClear };

// Fill settings: a colour, or no fill at all (bsClear). The GDI brush is made
// when first asked for and made again after a change.
class TBrush : public TPersistent {
public:
  std::wstring_view ClassName() const override { return L"TBrush"; }

  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // Copies the settings of source; nothing happens when they are the same.
  void Assign(const TBrush& source);

  // The GDI brush, owned by this object (the stock null brush for bsClear).
  // The one made before a change is deleted once OnChange has run.
  HBRUSH Handle();

  std::function<void(TObject* sender)> OnChange;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  void Changed();

  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
  UniqueHBrush handle_;
};

} // namespace trelvix
