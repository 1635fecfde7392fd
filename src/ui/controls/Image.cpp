/*
 * Draws a copied icon on the parent's surface and repaints when the icon is replaced.
 */
#include "ui/controls/Image.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::SetPicture(const TIcon& picture) {
  picture_.Assign(picture);
  Invalidate();
}

void TImage::Paint(HDC dc) {
  // Without DI_DEFAULTSIZE, a width and height of 0 mean the icon's own size. With no icon nothing
  // is drawn.
  if (picture_.Handle()) DrawIconEx(dc, 0, 0, picture_.Handle(), 0, 0, 0, nullptr, DI_NORMAL);
}

namespace {
const TPropertyInfo kImageProperties[] = {PropIcon<&TImage::SetPicture>(L"Picture")};
} // namespace

const TPropertyMap& TImage::ClassProperties() {
  static const TPropertyMap map{&TGraphicControl::ClassProperties(), kImageProperties};
  return map;
}

} // namespace trelvix
