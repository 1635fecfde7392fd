#pragma once
#include "ui/core/Handles.h"
#include "ui/graphics/IconPicture.h"

namespace trelvix {

// Turns icons into pictures of one size, drawn as the platform draws them
// (scaled, with their mask or alpha channel). Holds a memory device context
// and two small bitmaps for its life, so that many icons cost no new objects.
class IconRenderer {
public:
  IconRenderer(int width, int height);
  IconRenderer(const IconRenderer&) = delete;
  IconRenderer& operator=(const IconRenderer&) = delete;

  IconPicture Render(HICON icon);

private:
  struct Surface {
    UniqueHBitmap Bitmap;
    std::uint32_t* Bits = nullptr;
  };
  Surface MakeSurface() const;
  void Draw(const Surface& surface, std::uint32_t background, HICON icon);

  int width_;
  int height_;
  UniqueHDC dc_;
  Surface onBlack_;
  Surface onWhite_;
};

} // namespace trelvix
