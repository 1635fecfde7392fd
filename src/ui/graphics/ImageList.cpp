/*
 * Keeps images of one size in a platform image list and draws them, blending images with an alpha
 * channel itself. Handle makes the list at first need; a change of size drops it with its images,
 * so the size is set before images are added. given_ remembers the pictures of the last
 * SetPictures that succeeded, which lets the next one redraw only what differs; the other calls
 * that add or remove images forget it.
 */
#include "ui/graphics/ImageList.h"

#include "ui/core/Exception.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Canvas.h"
#include "ui/graphics/IconPicture.h"
#include "ui/graphics/PictureStrip.h"

#include <algorithm>

namespace trelvix {

namespace {

// Images grow the list by this many slots at a time.
constexpr int kGrowBy = 4;
// Pictures per strip handed to the platform: keeps a strip's width well
// inside what every bitmap operation takes.
constexpr size_t kPicturesPerStrip = 1024;
// Up to this many changed pictures are replaced one by one; beyond it the
// list is drawn again from the first change on.
constexpr size_t kFewChanges = 16;

// The static's initialiser runs at the first call only; later calls cost just the check.
void InitImageLists() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

} // namespace

TImageList::TImageList(TComponent* owner) : TComponent(owner) { InitImageLists(); }

TImageList::~TImageList() {
  // GDI does not delete a bitmap that is still selected into a device context, so the original one
  // goes back in first.
  if (blendDC_) SelectObject(blendDC_.get(), blendDCBitmap_);
}

void TImageList::SetWidth(int width) { SetSize(width, height_); }
void TImageList::SetHeight(int height) { SetSize(width_, height); }

// Setting the same size again keeps the images; any other size empties the list and drops the
// blend surface, which DrawAlphaImage then makes anew at the new size.
void TImageList::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) throw Exception(L"Invalid image size");
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  handle_.reset(); // the images do not fit any more
  given_.reset();
  if (blendDC_) SelectObject(blendDC_.get(), blendDCBitmap_);
  blendDC_.reset();
  blendBitmap_.reset();
  blendBits_ = nullptr;
}

// The list stays owned here: a handle taken earlier is dead after the size changes.
HIMAGELIST TImageList::Handle() {
  if (!handle_) {
    handle_.reset(ImageList_Create(width_, height_, ILC_COLOR32 | ILC_MASK, 0, kGrowBy));
    if (!handle_) throw Exception(L"Failed to create the image list");
  }
  return handle_.get();
}

int TImageList::Count() const { return handle_ ? ImageList_GetImageCount(handle_.get()) : 0; }

void TImageList::Clear() {
  given_.reset();
  if (handle_) ImageList_Remove(handle_.get(), -1);
}

// Gives the new image's index, or -1 for a null icon or a failure.
int TImageList::AddIcon(HICON icon) {
  given_.reset();
  if (!icon) return -1;
  return ImageList_ReplaceIcon(Handle(), -1, icon);
}

void TImageList::AddPictures(const std::vector<const IconPicture*>& pictures) {
  given_.reset();
  Append(pictures.data(), pictures.size());
}

void TImageList::Append(const IconPicture* const* pictures, size_t count) {
  // Checked whole first, so that nothing is added when one does not fit.
  for (size_t i = 0; i < count; ++i)
    if (!pictures[i] || pictures[i]->Width() != width_ || pictures[i]->Height() != height_)
      throw Exception(L"Invalid picture size");
  // For example, 2500 pictures go in as strips of 1024, 1024 and 452. When a later strip fails,
  // the earlier ones stay in the list.
  for (size_t first = 0; first < count; first += kPicturesPerStrip) {
    const PictureStrip strip(pictures + first, std::min(kPicturesPerStrip, count - first), width_,
                             height_);
    if (ImageList_Add(Handle(), strip.Image(), strip.Mask()) < 0)
      throw Exception(L"Failed to add an image to the list");
  }
}

// Pictures are compared by address, not by pixels: a new object with equal pixels counts as
// changed.
void TImageList::SetPictures(const std::vector<std::shared_ptr<const IconPicture>>& pictures) {
  std::vector<const IconPicture*> wanted;
  wanted.reserve(pictures.size());
  for (const auto& picture : pictures) wanted.push_back(picture.get());
  // What the list holds is known only when nothing else changed it since.
  const bool known = given_ && static_cast<size_t>(Count()) == given_->size();
  // Holding the old pictures until the end keeps their addresses from being reused, so an equal
  // pointer does mean the same picture.
  std::vector<std::shared_ptr<const IconPicture>> held;
  if (known) held = std::move(*given_);
  // Forgotten until done: after a failure the list's contents are not known.
  given_.reset();

  size_t same = 0;
  while (known && same < wanted.size() && same < held.size() && held[same].get() == wanted[same])
    ++same;
  std::vector<size_t> changed;
  const bool sameCount = known && wanted.size() == held.size();
  // Held A B C D and wanted A X C Y give same = 1 and changed = {1, 3}, so two images are
  // replaced. The search stops at the 17th change, which is enough to choose the other way.
  for (size_t i = same; sameCount && i < wanted.size() && changed.size() <= kFewChanges; ++i)
    if (held[i].get() != wanted[i]) changed.push_back(i);
  if (sameCount && changed.size() <= kFewChanges) {
    for (size_t index : changed) {
      const PictureStrip strip(&wanted[index], 1, width_, height_);
      if (!ImageList_Replace(Handle(), static_cast<int>(index), strip.Image(), strip.Mask()))
        throw Exception(L"Failed to add an image to the list");
    }
  } else {
    // Everything from the first difference on is drawn again.
    if (!ImageList_SetImageCount(Handle(), static_cast<UINT>(same)))
      throw Exception(L"Failed to add an image to the list");
    // The list was just cut to same images, so these land at their own indexes. When its contents
    // were not known, same is 0 and everything is added anew.
    Append(wanted.data() + same, wanted.size() - same);
  }
  given_ = pictures;
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  Draw(canvas.Handle(), x, y, index, enabled);
}

void TImageList::Draw(HDC dc, int x, int y, int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  if (enabled) {
    if (!DrawAlphaImage(dc, x, y, index))
      ImageList_Draw(handle_.get(), index, dc, x, y, ILD_NORMAL);
    return;
  }
  // The list hands out a new icon that the caller must destroy, hence the owning handle.
  UniqueHIcon icon(ImageList_GetIcon(handle_.get(), index, ILD_NORMAL));
  if (icon)
    DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon.get()), 0, x, y, width_, height_,
               DST_ICON | DSS_DISABLED);
}

// False means that the image was not drawn here, and Draw then leaves it to the platform's own
// call.
bool TImageList::DrawAlphaImage(HDC dc, int x, int y, int index) {
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(handle_.get(), index, &info)) return false;
  DIBSECTION section{};
  // GetObjectW fills a whole DIBSECTION only for a bitmap whose pixels lie in accessible memory;
  // for others the size differs.
  if (GetObjectW(info.hbmImage, sizeof(section), &section) != sizeof(section) ||
      !section.dsBm.bmBits || section.dsBm.bmBitsPixel != 32)
    return false;
  const int width = info.rcImage.right - info.rcImage.left;
  const int height = info.rcImage.bottom - info.rcImage.top;
  if (width != width_ || height != height_) return false;
  if (!blendDC_) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), width_, -height_, 1, 32, BI_RGB};
    void* bits = nullptr;
    UniqueHBitmap bitmap(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    UniqueHDC blendDC(CreateCompatibleDC(nullptr));
    // The members are set only once both objects exist, so a failure leaves no half-made surface
    // and the next draw tries again.
    if (!bitmap || !blendDC) return false;
    blendDCBitmap_ = SelectObject(blendDC.get(), bitmap.get());
    blendBitmap_ = std::move(bitmap);
    blendDC_ = std::move(blendDC);
    blendBits_ = static_cast<uint32_t*>(bits);
  }
  GdiFlush(); // the list's pixels are read directly
  const auto* source = static_cast<const uint8_t*>(section.dsBm.bmBits);
  const LONG stride = section.dsBm.bmWidthBytes;
  // Where rows are stored from the bottom, row 0 of a bitmap 64 rows high is read from memory row
  // 63.
  const bool bottomUp = section.dsBmih.biHeight > 0;
  bool anyAlpha = false;
  for (int row = 0; row < height_; ++row) {
    const int sourceRow = info.rcImage.top + row;
    const auto* line = reinterpret_cast<const uint32_t*>(
        source + stride * (bottomUp ? section.dsBm.bmHeight - 1 - sourceRow : sourceRow));
    uint32_t* target = blendBits_ + row * width_;
    for (int column = 0; column < width_; ++column) {
      const uint32_t pixel = line[info.rcImage.left + column];
      const uint32_t alpha = pixel >> 24;
      anyAlpha |= alpha != 0;
      auto premultiplied = [&](int shift) {
        // The blend expects colours already multiplied by their alpha: 0x80FF4000 becomes
        // 0x80802000, as 255 * 128 / 255 = 128 and 64 * 128 / 255 = 32.
        return (((pixel >> shift) & 0xFF) * alpha / 255) << shift;
      };
      target[column] = (alpha << 24) | premultiplied(16) | premultiplied(8) | premultiplied(0);
    }
  }
  // Without an alpha channel the list draws the image through its mask.
  if (!anyAlpha) return false;
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return GdiAlphaBlend(dc, x, y, width_, height_, blendDC_.get(), 0, 0, width_, height_, blend) !=
         FALSE;
}

// Transparent parts come out white, as the image is drawn over a white ground. The caller's bitmap
// is replaced only on success.
bool TImageList::GetBitmap(int index, UniqueHBitmap& bitmap) {
  if (index < 0 || index >= Count()) return false;
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), width_, height_));
  if (!dc || !picture) throw Exception(L"Out of system resources");
  {
    // The inner block ends the selection before the bitmap is handed over.
    ScopedSelectObject select(dc.get(), picture.get());
    RECT all{0, 0, width_, height_};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(handle_.get(), index, dc.get(), 0, 0, ILD_NORMAL);
  }
  bitmap = std::move(picture);
  return true;
}

namespace {
// Both setters go through SetSize, so setting either to a new value drops images already added.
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
