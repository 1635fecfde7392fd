#include "ui/graphics/ImageList.h"

#include "ui/core/Exception.h"
#include "ui/forms/PropertySetters.h"

namespace trelvix {

namespace {

// Images grow the list by this many slots at a time.
constexpr int kGrowBy = 4;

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
