/*
 * Holds a fill colour and style and makes the GDI brush from them on demand. Setters that really
 * change something go through Changed, which drops the cached brush and tells the listener; the
 * next Handle call makes a new one. The property table lets a form reader set the same values
 * through the same setters.
 */
#include "ui/graphics/Brush.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

void TBrush::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TBrush::Assign(const TBrush& source) {
  if (source.color_ == color_ && source.style_ == style_) return;
  color_ = source.color_;
  style_ = source.style_;
  Changed();
}

// handle_ is emptied before OnChange runs, so a listener that asks for Handle gets a brush with
// the new settings, while the old one lives until this method returns.
void TBrush::Changed() {
  // Kept until the listeners have put it out of their device contexts.
  UniqueHBrush previous = std::move(handle_);
  if (OnChange) OnChange(this);
}

HBRUSH TBrush::Handle() {
  // The stock brush is returned without being stored in handle_, so it is never deleted as an
  // owned one.
  if (style_ == bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!handle_) handle_.reset(CreateSolidBrush(ColorToRGB(color_)));
  return handle_.get();
}

namespace {
const TEnumName kBrushStyles[] = {{L"bsSolid", bsSolid}, {L"bsClear", bsClear}};
void SetBrushStyle(TBrush& brush, int style) { brush.SetStyle(static_cast<TBrushStyle>(style)); }
const TPropertyInfo kBrushProperties[] = {
    PropColor<&TBrush::SetColor>(L"Color"),
    {L"Style",
     [](TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
       SetBrushStyle(static_cast<TBrush&>(self), detail::ParseEnum(value, kBrushStyles, reader));
     }},
};
} // namespace

const TPropertyMap& TBrush::ClassProperties() {
  static const TPropertyMap map{&TPersistent::ClassProperties(), kBrushProperties};
  return map;
}

} // namespace trelvix
