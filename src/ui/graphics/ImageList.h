#pragma once
#include "ui/core/Component.h"
#include "ui/core/Handles.h"

#include <cstdint>

#include <commctrl.h>

#include <memory>
#include <optional>
#include <vector>

namespace trelvix {

class IconPicture;
class TCanvas;

using UniqueHImageList = UniqueHandle<HIMAGELIST, &ImageList_Destroy>;

// A list of same-sized images with masks, kept in a platform image list
// (made on first use). 16 x 16 unless told otherwise; changing the size
// empties the list.
class TImageList : public TComponent {
public:
  static constexpr int kDefaultSize = 16;

  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  std::wstring_view ClassName() const override { return L"TImageList"; }

  int Width() const { return width_; }
  void SetWidth(int width);
  int Height() const { return height_; }
  void SetHeight(int height);

  // The platform image list, made if there is none yet.
  HIMAGELIST Handle();
  int Count() const;
  void Clear();
  // Appends a copy of icon, scaled to the list's size. Returns its index, or
  // -1 when the platform refused it (the list is then unchanged).
  int AddIcon(HICON icon);
  // Appends the pictures in their order, a strip of many in one platform
  // call. Each must have the list's size. Raises when the platform refuses.
  void AddPictures(const std::vector<const IconPicture*>& pictures);
  // Makes the list hold exactly these pictures, in order. Of what the last
  // call gave, the pictures still wanted at the same places are kept: only
  // what differs is drawn into the list again (the list holds on to the
  // pictures to tell). Changes made through Handle() are not seen.
  void SetPictures(const std::vector<std::shared_ptr<const IconPicture>>& pictures);

  // Draws the image with its mask at x, y; a disabled image is drawn
  // embossed, as the platform draws disabled pictures.
  // An index outside the list draws nothing.
  void Draw(HDC dc, int x, int y, int index, bool enabled = true);
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true);
  // Makes bitmap a picture of the list's size holding the image drawn on
  // white; the caller owns it. False (bitmap untouched) for an index outside
  // the list.
  bool GetBitmap(int index, UniqueHBitmap& bitmap);

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

private:
  void SetSize(int width, int height);
  void Append(const IconPicture* const* pictures, size_t count);
  // Images with an alpha channel blended straight from the list's pixels;
  // false when the image has none or the list keeps no readable pixels.
  bool DrawAlphaImage(HDC dc, int x, int y, int index);

  int width_ = kDefaultSize;
  int height_ = kDefaultSize;
  UniqueHImageList handle_;
  // The pictures last given to SetPictures, while nothing else changed the list.
  std::optional<std::vector<std::shared_ptr<const IconPicture>>> given_;
  // One image's premultiplied pixels for blending, kept with the list: the
  // platform's own drawing makes and selects several objects per image,
  // which is what costs (see the styled menu benchmark).
  UniqueHDC blendDC_;
  UniqueHBitmap blendBitmap_;
  HGDIOBJ blendDCBitmap_ = nullptr;
  uint32_t* blendBits_ = nullptr;
};

} // namespace trelvix
