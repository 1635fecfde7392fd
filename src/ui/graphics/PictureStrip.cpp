/*
 * Copies pictures of one size side by side into a single colour bitmap and derives a one-bit mask
 * from their alpha. All pictures are checked before either bitmap is made, so a null or wrongly
 * sized one throws early.
 */
#include "ui/graphics/PictureStrip.h"

#include "ui/core/Exception.h"

#include <cstring>
#include <vector>

namespace trelvix {

PictureStrip::PictureStrip(const IconPicture* const* first, size_t count, int width, int height) {
  for (size_t i = 0; i < count; ++i)
    if (!first[i] || first[i]->Width() != width || first[i]->Height() != height)
      throw Exception(L"Invalid picture size");
  const int stripWidth = static_cast<int>(count) * width;
  std::uint32_t* colours = nullptr;
  image_ = CreatePictureBitmap(stripWidth, height, colours);
  // A set bit is transparent; rows are whole 16-bit words.
  const int maskStride = (stripWidth + 15) / 16 * 2;
  std::vector<BYTE> maskBits(static_cast<size_t>(maskStride) * height, 0);
  for (size_t i = 0; i < count; ++i) {
    const std::vector<std::uint32_t>& pixels = first[i]->Pixels();
    const int left = static_cast<int>(i) * width;
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
      std::memcpy(colours + static_cast<size_t>(y) * stripWidth + left, row, width * sizeof(*row));
      // Only alpha 0 sets a mask bit; partly transparent pixels stay unmarked. With width 16,
      // pixel 3 of the second picture is strip column 19: byte 2, bit 0x10.
      for (int x = 0; x < width; ++x)
        if ((row[x] >> 24) == 0)
          maskBits[static_cast<size_t>(y) * maskStride + (left + x) / 8] |=
              0x80 >> ((left + x) % 8);
    }
  }
  mask_.reset(CreateBitmap(stripWidth, height, 1, 1, maskBits.data()));
  if (!mask_) throw Exception(L"Out of system resources");
  GdiFlush();
}

} // namespace trelvix
