/*
 * Checks that an icon's pixels match their stated size before keeping them, and makes bitmaps
 * whose memory can be written directly in the same layout, rows from the top.
 */
#include "ui/graphics/IconPicture.h"

#include "ui/core/Exception.h"

namespace trelvix {

IconPicture::IconPicture(int width, int height, std::vector<std::uint32_t> pixels)
    : width_(width), height_(height), pixels_(std::move(pixels)) {
  if (width <= 0 || height <= 0 || pixels_.size() != static_cast<size_t>(width) * height)
    throw Exception(L"Invalid picture size");
}

UniqueHBitmap CreatePictureBitmap(int width, int height, std::uint32_t*& bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  // The pixel memory belongs to the bitmap: bits is valid only while the returned handle lives,
  // and is left untouched when this raises.
  UniqueHBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
  if (!bitmap || !memory) throw Exception(L"Out of system resources");
  bits = static_cast<std::uint32_t*>(memory);
  return bitmap;
}

} // namespace trelvix
