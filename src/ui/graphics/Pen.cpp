#include "ui/graphics/Pen.h"

namespace trelvix {

void TPen::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TPen::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Changed();
}

void TPen::Assign(const TPen& source) {
  if (source.color_ == color_ && source.width_ == width_) return;
  color_ = source.color_;
  width_ = source.width_;
  Changed();
}

void TPen::Changed() {
  // Kept until the listeners have put it out of their device contexts.
  UniqueHPen previous = std::move(handle_);
  if (OnChange) OnChange(this);
}

HPEN TPen::Handle() {
  if (!handle_) handle_.reset(CreatePen(PS_SOLID, width_, ColorToRGB(color_)));
  return handle_.get();
}

} // namespace trelvix
