#pragma once
#include "ui/core/Handles.h"

#include <cstdint>
#include <vector>

namespace trelvix {

// An icon's picture at one size, kept as pixels rather than as a platform
// object: many of them go into an image list in one call (TImageList::
// AddPictures), and keeping them costs no icon or bitmap handles.
class IconPicture {
public:
  // pixels: width x height values 0xAARRGGBB, rows from the top, colours not
  // multiplied by their alpha; alpha 0 is transparent.
  IconPicture(int width, int height, std::vector<std::uint32_t> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

private:
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
};

// A 32-bit bitmap that pixels of pictures can be written into directly (rows
// from the top, 0xAARRGGBB): sets bits to them. Raises when the platform has
// no room for it.
UniqueHBitmap CreatePictureBitmap(int width, int height, std::uint32_t*& bits);

} // namespace trelvix
