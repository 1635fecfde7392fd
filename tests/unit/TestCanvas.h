#pragma once
// A memory picture filled with one colour, to draw on and read pixels back.
#include "ui/core/Handles.h"

#include <algorithm>
#include <cstdlib>

namespace trelvix::testing {

struct Canvas {
  Canvas(int width, int height, COLORREF fill) : Width(width), Height(height) {
    ScopedGetDC screen(nullptr);
    dc.reset(CreateCompatibleDC(screen.get()));
    bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
    previous = SelectObject(dc.get(), bitmap.get());
    RECT all{0, 0, width, height};
    UniqueHBrush brush(CreateSolidBrush(fill));
    FillRect(dc.get(), &all, brush.get());
  }
  ~Canvas() { SelectObject(dc.get(), previous); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  COLORREF At(int x, int y) const { return GetPixel(dc.get(), x, y); }

  // The largest difference of one colour channel between this picture and
  // another of the same size.
  int LargestDifference(const Canvas& other) const {
    int largest = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const COLORREF a = At(x, y), b = other.At(x, y);
        largest = std::max({largest, std::abs(GetRValue(a) - GetRValue(b)),
                            std::abs(GetGValue(a) - GetGValue(b)),
                            std::abs(GetBValue(a) - GetBValue(b))});
      }
    return largest;
  }

  int Width, Height;
  UniqueHDC dc;
  UniqueHBitmap bitmap;
  HGDIOBJ previous = nullptr;
};

} // namespace trelvix::testing
