#include "ui/graphics/ImageList.h"

#include "ui/core/Exception.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/IconPicture.h"

#include <algorithm>
#include <cstring>

namespace trelvix {

namespace {

// Images grow the list by this many slots at a time.
constexpr int kGrowBy = 4;
// Pictures per strip handed to the platform: keeps a strip's width well
// inside what every bitmap operation takes.
constexpr size_t kPicturesPerStrip = 1024;

void InitImageLists() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

} // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) { InitImageLists(); }

void TImageList::SetWidth(int width) { SetSize(width, height_); }
void TImageList::SetHeight(int height) { SetSize(width_, height); }

void TImageList::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) throw Exception(L"Invalid image size");
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  handle_.reset(); // the images do not fit any more
}

HIMAGELIST TImageList::Handle() {
  if (!handle_) {
    handle_.reset(ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 0, kGrowBy));
    if (!handle_) throw Exception(L"Failed to create the image list");
  }
  return handle_.get();
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_.get()) : 0; }

void TImageList::Clear() {
  if (handle_) ImageList_Remove(handle_.get(), -1);
}

int TImageList::AddIcon(HICON icon) {
  if (!icon) return -1;
  return ImageList_ReplaceIcon(Handle(), -1, icon);
}

void TImageList::AddPictures(const std::vector<const IconPicture*>& pictures) {
  for (const IconPicture* picture : pictures)
    if (!picture || picture->Width() != width_ || picture->Height() != height_)
      throw Exception(L"Invalid picture size");
  for (size_t first = 0; first < pictures.size(); first += kPicturesPerStrip) {
    const size_t count = std::min(kPicturesPerStrip, pictures.size() - first);
    const int stripWidth = static_cast<int>(count) * width_;
    std::uint32_t* colours = nullptr;
    UniqueHBitmap image = CreatePictureBitmap(stripWidth, height_, colours);
    // The mask: a set bit is transparent; rows are whole 16-bit words.
    const int maskStride = (stripWidth + 15) / 16 * 2;
    std::vector<BYTE> maskBits(static_cast<size_t>(maskStride) * height_, 0);
    for (size_t i = 0; i < count; ++i) {
      const std::vector<std::uint32_t>& pixels = pictures[first + i]->Pixels();
      const int left = static_cast<int>(i) * width_;
      for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = pixels.data() + static_cast<size_t>(y) * width_;
        std::memcpy(colours + static_cast<size_t>(y) * stripWidth + left, row,
                    width_ * sizeof(*row));
        for (int x = 0; x < width_; ++x)
          if ((row[x] >> 24) == 0)
            maskBits[static_cast<size_t>(y) * maskStride + (left + x) / 8] |=
                0x80 >> ((left + x) % 8);
      }
    }
    UniqueHBitmap mask(CreateBitmap(stripWidth, height_, 1, 1, maskBits.data()));
    if (!mask)
      throw Exception(L"Out of system resources");
    GdiFlush();
    if (ImageList_Add(Handle(), image.get(), mask.get()) < 0)
      throw Exception(L"Failed to add an image to the list");
  }
}

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  if (enabled) {
    ImageList_Draw(handle_.get(), index, dc, x, y, ILD_NORMAL);
    return;
  }
  UniqueHIcon icon(ImageList_GetIcon(handle_.get(), index, ILD_NORMAL));
  if (icon)
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.get()), 0, x, y, width_, height_,
               DST_ICON | DSS_DISABLED);
}

bool TImageList::GetBitmap(int index, UniqueHBitmap& bitmap) {
  if (index < 0 || index >= Count()) return false;
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), width_, height_));
  if (!dc || !picture) throw Exception(L"Out of system resources");
  {
    ScopedSelectObject select(dc.get(), picture.get());
    RECT all{0, 0, width_, height_};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(handle_.get(), index, dc.get(), 0, 0, ILD_NORMAL);
  }
  bitmap = std::move(picture);
  return true;
}

namespace {
const TPropertyInfo kImageListProperties[] = {
    PropInt<&TImageList::SetWidth>(L"Width"),
    PropInt<&TImageList::SetHeight>(L"Height"),
};
} // namespace

const TPropertyMap& TImageList::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kImageListProperties};
  return map;
}

} // namespace trelvix
