#pragma once
// A picture in memory, filled with one colour, to draw on and read pixels of.
#include "ui/core/Handles.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace trelvix::test {

class MemoryPicture {
public:
  MemoryPicture(int width, int height, COLORREF fill) : width_(width), height_(height) {
    ScopedGetDC screen(nullptr);
    dc_.reset(CreateCompatibleDC(screen.get()));
    bitmap_.reset(CreateCompatibleBitmap(screen.get(), width, height));
    previous_ = SelectObject(dc_.get(), bitmap_.get());
    Fill(fill);
  }
  ~MemoryPicture() { SelectObject(dc_.get(), previous_); }
  MemoryPicture(const MemoryPicture&) = delete;
  MemoryPicture& operator=(const MemoryPicture&) = delete;

  HDC DC() const { return dc_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }
  void Fill(COLORREF colour) {
    RECT all{0, 0, width_, height_};
    UniqueHBrush brush(CreateSolidBrush(colour));
    FillRect(dc_.get(), &all, brush.get());
  }
  // How many pixels of the rectangle have that colour.
  int Count(const RECT& area, COLORREF colour) const {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) count += At(x, y) == colour;
    return count;
  }
  // The largest difference of one colour channel between this picture and
  // another of the same size.
  int LargestDifference(const MemoryPicture& other) const {
    int largest = 0;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const COLORREF a = At(x, y), b = other.At(x, y);
        largest = std::max({largest, std::abs(GetRValue(a) - GetRValue(b)),
                            std::abs(GetGValue(a) - GetGValue(b)),
                            std::abs(GetBValue(a) - GetBValue(b))});
      }
    return largest;
  }

private:
  int width_, height_;
  UniqueHDC dc_;
  UniqueHBitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
};

} // namespace trelvix::test
