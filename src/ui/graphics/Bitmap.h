#pragma once
#include "ui/core/Handles.h"
#include "ui/core/Persistent.h"
#include "ui/graphics/Canvas.h"

#include <memory>
#include <string>

namespace trelvix {

// A picture in a GDI bitmap that it owns, with a canvas to draw on it. The
// canvas works on a memory DC of its own that holds the bitmap; it is made
// when first used and goes with the bitmap.
class TBitmap : public TPersistent {
public:
  TBitmap();
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  std::wstring_view ClassName() const override { return L"TBitmap"; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new picture of that size, compatible with the screen; its pixels are
  // undefined until drawn. A size of 0 empties the bitmap.
  void SetSize(int width, int height);
  HBITMAP Handle() const { return handle_.get(); }
  // Takes ownership of bitmap (0 empties the picture).
  void SetHandle(HBITMAP bitmap);
  // Loads the named bitmap resource of module with its own colours.
  void LoadFromResourceName(HINSTANCE module, const std::wstring& name);

  TCanvas& Canvas();

private:
  class BitmapCanvas;
  void ReleaseCanvasDC();

  UniqueHBitmap handle_;
  int width_ = 0;
  int height_ = 0;
  UniqueHDC dc_;               // the canvas's DC, holding the bitmap
  HGDIOBJ dcBitmap_ = nullptr; // what that DC held before
  std::unique_ptr<BitmapCanvas> canvas_;
};

} // namespace trelvix
