#include "ui/graphics/IconRenderer.h"

#include "ui/core/Exception.h"

#include <algorithm>

namespace trelvix {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The pixel that, blended by its alpha, gives onBlack over black and onWhite
// over white: the difference between the two is what shows through.
std::uint32_t Unblend(std::uint32_t onBlack, std::uint32_t onWhite) {
  int through = 0;
  for (int shift : {0, 8, 16}) through += Channel(onWhite, shift) - Channel(onBlack, shift);
  const int alpha = std::clamp(255 - (through + 1) / 3, 0, 255);
  if (alpha == 0) return 0;
  std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
  for (int shift : {0, 8, 16}) {
    const int colour = std::min(255, (Channel(onBlack, shift) * 255 + alpha / 2) / alpha);
    pixel |= static_cast<std::uint32_t>(colour) << shift;
  }
  return pixel;
}

} // namespace

IconRenderer::IconRenderer(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) throw Exception(L"Invalid picture size");
  dc_.reset(CreateCompatibleDC(nullptr));
  if (!dc_) throw Exception(L"Out of system resources");
  onBlack_ = MakeSurface();
  onWhite_ = MakeSurface();
}

IconRenderer::Surface IconRenderer::MakeSurface() const {
  Surface surface;
  surface.Bitmap = CreatePictureBitmap(width_, height_, surface.Bits);
  return surface;
}

void IconRenderer::Draw(const Surface& surface, std::uint32_t background, HICON icon) {
  std::fill_n(surface.Bits, static_cast<size_t>(width_) * height_, background);
  ScopedSelectObject select(dc_.get(), surface.Bitmap.get());
  DrawIconEx(dc_.get(), 0, 0, icon, width_, height_, 0, nullptr, DI_NORMAL);
  GdiFlush();
}

IconPicture IconRenderer::Render(HICON icon) {
  // Drawn once over black and once over white, the two results tell each
  // pixel's colour and how opaque it is, whatever kind of icon it was.
  Draw(onBlack_, kBlack, icon);
  Draw(onWhite_, kWhite, icon);
  const size_t count = static_cast<size_t>(width_) * height_;
  std::vector<std::uint32_t> pixels(count);
  for (size_t i = 0; i < count; ++i) pixels[i] = Unblend(onBlack_.Bits[i], onWhite_.Bits[i]);
  return IconPicture(width_, height_, std::move(pixels));
}

} // namespace trelvix
