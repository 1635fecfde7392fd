#pragma once
// The colour in the middle of an image of a list: enough to tell one-coloured
// test pictures apart.
#include "ui/core/Handles.h"
#include "ui/graphics/ImageList.h"

#include <windows.h>

namespace trelvix::test {

inline COLORREF ImageColor(TImageList& images, int index) {
  UniqueHBitmap bitmap;
  if (!images.GetBitmap(index, bitmap)) return CLR_INVALID;
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  ScopedSelectObject select(dc.get(), bitmap.get());
  return GetPixel(dc.get(), images.Width() / 2, images.Height() / 2);
}

} // namespace trelvix::test
