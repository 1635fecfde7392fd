#include "ui/graphics/ImageList.h"
#include "MemoryPicture.h"
#include "app/ClassList.h"
#include "ui/forms/Form.h"
#include "ui/forms/FormReader.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

// A 32 x 32 icon: the left half red, the right half blue; the top-left
// quarter transparent.
UniqueHIcon TwoColourIcon() {
  const int size = 32;
  ScopedGetDC screen(nullptr);
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), size, size));
  UniqueHBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  {
    ScopedSelectObject select(dc.get(), picture.get());
    RECT left{0, 0, size / 2, size}, right{size / 2, 0, size, size};
    UniqueHBrush red(CreateSolidBrush(RGB(255, 0, 0))), blue(CreateSolidBrush(RGB(0, 0, 255)));
    FillRect(dc.get(), &left, red.get());
    FillRect(dc.get(), &right, blue.get());
    RECT hole{0, 0, size / 2, size / 2};
    FillRect(dc.get(), &hole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  {
    ScopedSelectObject select(dc.get(), mask.get());
    RECT all{0, 0, size, size}, hole{0, 0, size / 2, size / 2};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc.get(), &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&info));
}

using test::MemoryPicture;

// A 16 x 16 icon with an alpha channel: colours and opacity varying across it.
UniqueHIcon TranslucentIcon() {
  const int size = 16;
  BITMAPINFO format{};
  format.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB};
  void* bits = nullptr;
  UniqueHBitmap picture(CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  auto* pixels = static_cast<uint32_t*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t alpha = static_cast<uint32_t>(x * 17);
      pixels[y * size + x] =
          alpha << 24 | static_cast<uint32_t>(y * 16) << 16 | 0x40 << 8 | (255 - y * 16);
    }
  UniqueHBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&info));
}

TEST(ImageList, HoldsSixteenBySixteenImagesUntilToldOtherwise) {
  TImageList images(nullptr);
  EXPECT_EQ(images.Width(), 16);
  EXPECT_EQ(images.Height(), 16);
  EXPECT_EQ(images.Count(), 0);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images.Handle(), &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
}

TEST(ImageList, KeepsItsOwnScaledCopyOfEachIcon) {
  TImageList images(nullptr);
  UniqueHIcon icon = TwoColourIcon();
  EXPECT_EQ(images.AddIcon(icon.get()), 0);
  EXPECT_EQ(images.AddIcon(icon.get()), 1);
  icon.reset(); // the list does not need the original any more
  EXPECT_EQ(images.Count(), 2);
  EXPECT_EQ(images.AddIcon(nullptr), -1);
  EXPECT_EQ(images.Count(), 2);

  // Drawn with its mask, scaled from 32 to 16 pixels.
  MemoryPicture canvas(40, 20, RGB(0, 255, 0));
  images.Draw(canvas.DC(), 10, 2, 1);
  EXPECT_EQ(canvas.At(10 + 3, 2 + 3), RGB(0, 255, 0)); // transparent corner
  EXPECT_EQ(canvas.At(10 + 3, 2 + 12), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(10 + 12, 2 + 3), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(10 + 16, 2 + 8), RGB(0, 255, 0)); // nothing beyond 16 pixels
  EXPECT_EQ(canvas.At(9, 2 + 8), RGB(0, 255, 0));

  images.Clear();
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
}

TEST(ImageList, ImagesWithAnAlphaChannelAreBlendedAsThePlatformBlendsThem) {
  TImageList images(nullptr);
  ASSERT_EQ(images.AddIcon(TranslucentIcon().get()), 0);
  MemoryPicture drawn(20, 20, RGB(0, 200, 100)), platform(20, 20, RGB(0, 200, 100));
  images.Draw(drawn.DC(), 2, 2, 0);
  ImageList_Draw(images.Handle(), 0, platform.DC(), 2, 2, ILD_NORMAL);
  int blended = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(drawn.At(x, y), platform.At(x, y)) << x << "," << y;
      blended += drawn.At(x, y) != RGB(0, 200, 100);
    }
  EXPECT_GT(blended, 100);
}

TEST(ImageList, DisabledImagesAreDrawnEmbossedNotInTheirColours) {
  TImageList images(nullptr);
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
  MemoryPicture canvas(16, 16, RGB(0, 255, 0));
  images.Draw(canvas.DC(), 0, 0, 0, false);
  bool changed = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF pixel = canvas.At(x, y);
      EXPECT_NE(pixel, RGB(255, 0, 0));
      EXPECT_NE(pixel, RGB(0, 0, 255));
      changed |= pixel != RGB(0, 255, 0);
    }
  EXPECT_TRUE(changed);
  // An index outside the list draws nothing.
  MemoryPicture untouched(16, 16, RGB(0, 255, 0));
  images.Draw(untouched.DC(), 0, 0, 5);
  EXPECT_EQ(untouched.At(8, 8), RGB(0, 255, 0));
}

TEST(ImageList, GetBitmapGivesTheImageOnWhiteInAPictureOfTheListsSize) {
  TImageList images(nullptr);
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
  UniqueHBitmap bitmap;
  EXPECT_FALSE(images.GetBitmap(1, bitmap));
  EXPECT_EQ(bitmap, nullptr);
  ASSERT_TRUE(images.GetBitmap(0, bitmap));
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap.get(), sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 16);
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  ScopedSelectObject select(dc.get(), bitmap.get());
  EXPECT_EQ(GetPixel(dc.get(), 3, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc.get(), 3, 12), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc.get(), 12, 12), RGB(0, 0, 255));
}

TEST(ImageList, ANewSizeEmptiesTheList) {
  TImageList images(nullptr);
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
  images.SetWidth(24);
  images.SetHeight(20);
  EXPECT_EQ(images.Count(), 0);
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images.Handle(), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(cy, 20);
  EXPECT_THROW(images.SetWidth(0), Exception);
}

TEST(ImageList, FormDescriptionsCreateItByClassNameWithItsSize) {
  TForm form(nullptr);
  TFormReader reader(form, L"test");
  reader.Read("object Form1: TForm\n"
              "  object ImageList1: TImageList\n"
              "  end\n"
              "  object ImageList2: TImageList\n"
              "    Width = 32\n"
              "    Height = 24\n"
              "  end\n"
              "end\n");
  auto* first = dynamic_cast<TImageList*>(form.FindComponent(L"ImageList1"));
  auto* second = dynamic_cast<TImageList*>(form.FindComponent(L"ImageList2"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Width(), 16);
  EXPECT_EQ(first->Height(), 16);
  EXPECT_EQ(second->Width(), 32);
  EXPECT_EQ(second->Height(), 24);
}

} // namespace
} // namespace trelvix
