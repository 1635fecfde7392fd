#pragma once
#include "ui/core/Handles.h"
#include "ui/graphics/IconPicture.h"

namespace trelvix {

// Pictures of one size side by side in one bitmap, with the mask that marks
// their transparent pixels: the form in which an image list takes many images
// in one call.
class PictureStrip {
public:
  // count pictures from first on; each must be width x height.
  PictureStrip(const IconPicture* const* first, size_t count, int width, int height);

  HBITMAP Image() const { return image_.get(); }
  HBITMAP Mask() const { return mask_.get(); }

private:
  UniqueHBitmap image_;
  UniqueHBitmap mask_;
};

} // namespace trelvix
