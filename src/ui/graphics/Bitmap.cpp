/*
 * Ties the picture to the memory DC its canvas draws through. The first drawing call reaches
 * CreateHandle, which makes the DC and selects the bitmap. Replacing or destroying the bitmap runs
 * ReleaseCanvasDC first, so later drawing starts with a new DC. Sized and loaded pictures both go
 * in through SetHandle.
 */
#include "ui/graphics/Bitmap.h"

#include "ui/core/Exception.h"

namespace trelvix {

class TBitmap::BitmapCanvas : public TCanvas {
public:
  explicit BitmapCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

protected:
  void CreateHandle() override {
    if (!bitmap_.handle_) throw Exception(L"The bitmap is empty");
    bitmap_.dc_.reset(CreateCompatibleDC(nullptr));
    if (!bitmap_.dc_) throw Exception(L"Out of system resources");
    bitmap_.dcBitmap_ = SelectObject(bitmap_.dc_.get(), bitmap_.handle_.get());
    SetHandle(bitmap_.dc_.get());
  }

private:
  TBitmap& bitmap_;
};

TBitmap::TBitmap() : canvas_(std::make_unique<BitmapCanvas>(*this)) {}

TBitmap::~TBitmap() { ReleaseCanvasDC(); }

void TBitmap::ReleaseCanvasDC() {
  if (!dc_) return;
  // The canvas must let go while the DC still exists, because it puts the DC's earlier font, brush
  // and pen back. The bitmap comes out next, and only then can the DC be deleted.
  canvas_->SetHandle(nullptr);
  SelectObject(dc_.get(), dcBitmap_);
  dc_.reset();
}

void TBitmap::SetHandle(HBITMAP bitmap) {
  ReleaseCanvasDC(); // a bitmap cannot be deleted while a DC holds it
  handle_.reset(bitmap);
  BITMAP info{};
  if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
    width_ = info.bmWidth;
    height_ = info.bmHeight;
  } else {
    width_ = height_ = 0;
  }
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_ && handle_) return;
  if (width <= 0 || height <= 0) {
    SetHandle(nullptr);
    return;
  }
  // The screen DC sets the colour format: a bitmap compatible with a fresh memory DC would be
  // monochrome. If creation fails, the exception leaves the old picture in place.
  ScopedGetDC screen(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.get(), width, height);
  if (!bitmap) throw Exception(L"Out of system resources");
  SetHandle(bitmap);
}

void TBitmap::LoadFromResourceName(HINSTANCE module, const std::wstring& name) {
  auto bitmap = static_cast<HBITMAP>(
      LoadImageW(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!bitmap) throw Exception(FormatMessageText(L"Bitmap resource '%s' not found", name));
  SetHandle(bitmap);
}

TCanvas& TBitmap::Canvas() { return *canvas_; }

} // namespace trelvix
