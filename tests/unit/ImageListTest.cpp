/*
 * Tests TImageList mostly by drawing its images into memory pictures and reading the pixels back.
 * Two helpers build icons with known contents, one masked and one with an alpha channel. The
 * results are held against fixed colours, against a list filled icon by icon or against the
 * platform's own drawing. Further helpers make plain pictures and read one colour per image, which
 * lets the SetPictures test compare whole lists as rows of colours. The last test creates lists
 * from a form description.
 */
#include "ui/graphics/ImageList.h"
#include "MemoryPicture.h"
#include "app/ClassList.h"
#include "ui/forms/Form.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/IconRenderer.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace trelvix {
namespace {

using test::MemoryPicture;

// A 32 x 32 icon: the left half red, the right half blue; the top-left
// quarter transparent.
UniqueHIcon TwoColourIcon() {
  // The colour blocks meet at 16, so at half size they meet at 8 and no scaled pixel mixes two of
  // them.
  const int size = 32;
  ScopedGetDC screen(nullptr);
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), size, size));
  UniqueHBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  {
    // The inner scopes put the former bitmap back, so neither bitmap is still selected when the
    // icon is made from them.
    ScopedSelectObject select(dc.get(), picture.get());
    RECT left{0, 0, size / 2, size}, right{size / 2, 0, size, size};
    UniqueHBrush red(CreateSolidBrush(RGB(255, 0, 0))), blue(CreateSolidBrush(RGB(0, 0, 255)));
    FillRect(dc.get(), &left, red.get());
    FillRect(dc.get(), &right, blue.get());
    // The colour under a transparent mask is combined with the background by XOR, so it has to be
    // black to leave the background unchanged.
    RECT hole{0, 0, size / 2, size / 2};
    FillRect(dc.get(), &hole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  {
    // In the mask black means opaque and white means transparent.
    ScopedSelectObject select(dc.get(), mask.get());
    RECT all{0, 0, size, size}, hole{0, 0, size / 2, size / 2};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc.get(), &hole, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // CreateIconIndirect copies both bitmaps, so they can be freed on return. TRUE asks for an icon,
  // not a cursor.
  ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&info));
}

// A 16 x 16 icon with an alpha channel: opacity grows from left to right,
// the colour changes from top to bottom.
UniqueHIcon AlphaIcon() {
  const int size = 16;
  BITMAPINFO info{};
  // The negative height puts the top row first, so y * size + x below counts from the top.
  info.bmiHeader = {sizeof(info.bmiHeader), size, -size, 1, 32, BI_RGB};
  void* bits = nullptr;
  UniqueHBitmap picture(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueHBitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
  auto* pixels = static_cast<DWORD*>(bits);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Runs from 0 at the left edge to 15 * 17 = 255 at the right.
      const DWORD alpha = x * 17;
      // At x = 5, y = 2 the alpha is 85, red 223 and blue 32; multiplied by the alpha they are
      // stored as 74 and 10.
      const DWORD red = 255 - y * 16, blue = y * 16;
      // Icons keep their colours multiplied by their alpha.
      pixels[y * size + x] = alpha << 24 | (red * alpha / 255) << 16 | (blue * alpha / 255);
    }
  ICONINFO icon{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&icon));
}

TEST(ImageList, HoldsSixteenBySixteenImagesUntilToldOtherwise) {
  TImageList images(nullptr);
  EXPECT_EQ(images.Width(), 16);
  EXPECT_EQ(images.Height(), 16);
  EXPECT_EQ(images.Count(), 0);
  int cx = 0, cy = 0;
  // Asks the native list as well, since the wrapper's own numbers could differ from it.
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
  // A null icon is refused with -1 and takes no place in the list.
  EXPECT_EQ(images.AddIcon(nullptr), -1);
  EXPECT_EQ(images.Count(), 2);

  // Drawn with its mask, scaled from 32 to 16 pixels.
  MemoryPicture canvas(40, 20, RGB(0, 255, 0));
  // Draws the second copy at (10, 2), so the checks add that origin to a position within the
  // image. Position (3, 3) is in the transparent quarter, (3, 12) in the red and (12, 3) in the
  // blue.
  images.Draw(canvas.DC(), 10, 2, 1);
  EXPECT_EQ(canvas.At(10 + 3, 2 + 3), RGB(0, 255, 0)); // transparent corner
  EXPECT_EQ(canvas.At(10 + 3, 2 + 12), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(10 + 12, 2 + 3), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(10 + 16, 2 + 8), RGB(0, 255, 0)); // nothing beyond 16 pixels
  EXPECT_EQ(canvas.At(9, 2 + 8), RGB(0, 255, 0));

  images.Clear();
  EXPECT_EQ(images.Count(), 0);
  // After Clear the numbering starts at 0 again.
  EXPECT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
}

TEST(ImageList, PicturesAddedInAStripDrawLikeTheIconsAddedOneByOne) {
  // A masked icon scaled from 32 pixels (in blocks, which every way of
  // scaling keeps alike), an icon with an alpha channel, and one of the
  // shell's small icons.
  std::vector<UniqueHIcon> icons;
  icons.push_back(TwoColourIcon());
  icons.push_back(AlphaIcon());
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  // Zeroed first, so that a failed query leaves a null icon, which the loop below catches.
  SHFILEINFOW file{};
  SHGetFileInfoW(system, 0, &file, sizeof(file), SHGFI_ICON | SHGFI_SMALLICON);
  icons.push_back(UniqueHIcon(file.hIcon));
  TImageList oneByOne(nullptr), strip(nullptr);
  // The same size as a new list has, which AddPictures insists on.
  IconRenderer renderer(16, 16);
  std::vector<IconPicture> pictures;
  for (const UniqueHIcon& icon : icons) {
    ASSERT_NE(icon, nullptr);
    ASSERT_GE(oneByOne.AddIcon(icon.get()), 0);
    pictures.push_back(renderer.Render(icon.get()));
  }
  // The pointers are gathered only once the pictures are complete; while that vector grows, its
  // elements can move.
  std::vector<const IconPicture*> added;
  for (const IconPicture& picture : pictures) added.push_back(&picture);
  strip.AddPictures(added);
  ASSERT_EQ(strip.Count(), static_cast<int>(icons.size()));

  // Several backgrounds, because a wrong alpha can go unseen where image and background happen to
  // be alike.
  for (COLORREF background : {RGB(0, 255, 0), RGB(255, 255, 255), RGB(40, 40, 120)})
    for (int index = 0; index < strip.Count(); ++index) {
      SCOPED_TRACE(::testing::Message() << "image " << index << " on " << std::hex << background);
      MemoryPicture expected(16, 16, background), actual(16, 16, background);
      oneByOne.Draw(expected.DC(), 0, 0, index);
      strip.Draw(actual.DC(), 0, 0, index);
      EXPECT_LE(actual.LargestDifference(expected), 3); // rounding of the alpha
    }
}

TEST(ImageList, PicturesBeyondOneStripKeepTheirOrder) {
  TImageList images(nullptr);
  std::vector<IconPicture> pictures;
  const int count = 1030; // more than one strip
  // The colour encodes the index: green is i % 251 and blue i / 251. Image 1024 gets green 20 and
  // blue 4, so no two of the 1030 look the same.
  for (int i = 0; i < count; ++i)
    pictures.emplace_back(16, 16,
                          std::vector<std::uint32_t>(256, 0xFF000000u | (i % 251) << 8 | i / 251));
  std::vector<const IconPicture*> added;
  for (const IconPicture& picture : pictures) added.push_back(&picture);
  images.AddPictures(added);
  ASSERT_EQ(images.Count(), count);
  // Both ends of the list and both sides of 1024.
  for (int index : {0, 1, 1023, 1024, 1029}) {
    MemoryPicture canvas(16, 16, RGB(255, 255, 255));
    images.Draw(canvas.DC(), 0, 0, index);
    EXPECT_EQ(canvas.At(8, 8), RGB(0, index % 251, index / 251)) << index;
  }
  // A picture of another size is refused and nothing is added.
  IconPicture large(32, 32, std::vector<std::uint32_t>(1024, 0xFFFFFFFFu));
  // The first picture would fit. That the count stays the same shows that a refused call does not
  // add part of its pictures.
  EXPECT_THROW(images.AddPictures({&pictures[0], &large}), Exception);
  EXPECT_EQ(images.Count(), count);
}

// A picture of one colour (0xRRGGBB), opaque.
std::shared_ptr<const IconPicture> Solid(std::uint32_t rgb) {
  return std::make_shared<const IconPicture>(16, 16,
                                             std::vector<std::uint32_t>(256, 0xFF000000u | rgb));
}

// The colour in the middle of each image of the list, as 0xRRGGBB.
std::vector<std::uint32_t> Colours(TImageList& images) {
  std::vector<std::uint32_t> colours;
  for (int index = 0; index < images.Count(); ++index) {
    MemoryPicture canvas(16, 16, RGB(255, 255, 255));
    images.Draw(canvas.DC(), 0, 0, index);
    // A COLORREF keeps red in its lowest byte, so the channels are put together again in the order
    // Solid takes them.
    const COLORREF pixel = canvas.At(8, 8);
    colours.push_back(GetRValue(pixel) << 16 | GetGValue(pixel) << 8 | GetBValue(pixel));
  }
  return colours;
}

TEST(ImageList, SetPicturesLeavesTheListHoldingExactlyThePicturesGiven) {
  TImageList images(nullptr);
  std::vector<std::shared_ptr<const IconPicture>> palette;
  // The green part, 4 * i, stays below 256 and differs for each i, so all 40 colours differ. For i
  // = 17 the colour is 0x204420.
  for (std::uint32_t i = 0; i < 40; ++i)
    palette.push_back(Solid(0x100000 * (i % 15) + 0x000400 * i + 0x20));
  auto colourOf = [](const std::shared_ptr<const IconPicture>& p) {
    // Drops the alpha, which Colours does not report.
    return p->Pixels()[0] & 0xFFFFFF;
  };
  using Pictures = std::vector<std::shared_ptr<const IconPicture>>;
  // Ten pictures stay out of the first list, to serve as new ones later.
  const Pictures first(palette.begin(), palette.begin() + 30);
  Pictures oneChanged = first;
  oneChanged[7] = palette[35];
  Pictures manyChanged = first;
  // Moves the choice on by 3, so every place changes although 27 of the 30 pictures were already
  // in the list elsewhere.
  for (size_t i = 0; i < manyChanged.size(); i += 1) manyChanged[i] = palette[(i + 3) % 40];
  Pictures inserted = first;
  // Every picture from place 5 on moves up by one.
  inserted.insert(inserted.begin() + 5, palette[31]);
  Pictures removed = inserted;
  // Takes out palette[19], which the insertion had moved to place 20.
  removed.erase(removed.begin() + 20);
  // The same object several times: each place still needs an image of its own.
  Pictures shared = {palette[1], palette[1], palette[2], palette[1]};
  struct Step {
    const char* What;
    // A reference, so the lists have to outlive the steps. The empty list written in place lives
    // as long as the array, because brace initialisation of an aggregate extends its life.
    const Pictures& Wanted;
  };
  const Step steps[] = {{"the first", first},
                        {"the same again", first},
                        {"one changed", oneChanged},
                        {"many changed", manyChanged},
                        {"one inserted", inserted},
                        {"one removed", removed},
                        {"one picture at several places", shared},
                        {"none", {}},
                        {"some again", first}};
  // One image list goes through all the steps, so each starts from what the one before left. Their
  // order is part of the test.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.What);
    images.SetPictures(step.Wanted);
    std::vector<std::uint32_t> expected;
    for (const auto& picture : step.Wanted) expected.push_back(colourOf(picture));
    EXPECT_EQ(Colours(images), expected);
  }
  // Changed behind its back: the list is made again.
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 30);
  images.SetPictures(first);
  EXPECT_EQ(images.Count(), 30);
  // Emptied directly, not through SetPictures. Applying only the differences from the last
  // pictures set would now leave the list incomplete.
  images.Clear();
  images.SetPictures(oneChanged);
  std::vector<std::uint32_t> expected;
  for (const auto& picture : oneChanged) expected.push_back(colourOf(picture));
  EXPECT_EQ(Colours(images), expected);
}

TEST(ImageList, ImagesWithAnAlphaChannelAreBlendedAsThePlatformBlendsThem) {
  TImageList images(nullptr);
  ASSERT_EQ(images.AddIcon(AlphaIcon().get()), 0);
  MemoryPicture drawn(20, 20, RGB(0, 200, 100)), platform(20, 20, RGB(0, 200, 100));
  images.Draw(drawn.DC(), 2, 2, 0);
  ImageList_Draw(images.Handle(), 0, platform.DC(), 2, 2, ILD_NORMAL);
  // Counts pixels that differ from the background; without it two empty drawings would pass as
  // equal. Column 0 has alpha 0, so at most 240 of the 256 can change.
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
  // The last argument, false, asks for the disabled look.
  images.Draw(canvas.DC(), 0, 0, 0, false);
  bool changed = false;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF pixel = canvas.At(x, y);
      EXPECT_NE(pixel, RGB(255, 0, 0));
      EXPECT_NE(pixel, RGB(0, 0, 255));
      // Needed because an untouched canvas would pass both checks above.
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
  // The list holds only image 0. A failed call has to leave the bitmap null.
  EXPECT_FALSE(images.GetBitmap(1, bitmap));
  EXPECT_EQ(bitmap, nullptr);
  ASSERT_TRUE(images.GetBitmap(0, bitmap));
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap.get(), sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 16);
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  // Declared last and so undone first: the bitmap leaves the device context before either of them
  // is freed.
  ScopedSelectObject select(dc.get(), bitmap.get());
  // The transparent corner shows the white ground.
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
  // The icon goes in after the change, so the native list is asked for its size while it holds an
  // image made at 24 x 20.
  ASSERT_EQ(images.AddIcon(TwoColourIcon().get()), 0);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(images.Handle(), &cx, &cy));
  EXPECT_EQ(cx, 24);
  EXPECT_EQ(cy, 20);
  // A width of 0 is refused with an exception.
  EXPECT_THROW(images.SetWidth(0), Exception);
}

TEST(ImageList, FormDescriptionsCreateItByClassNameWithItsSize) {
  TForm form(nullptr);
  TFormReader reader(form, L"test");
  // The first list states no size and has to keep the default; the second shows that stated sizes
  // reach the object.
  reader.Read("object Form1: TForm\n"
              "  object ImageList1: TImageList\n"
              "  end\n"
              "  object ImageList2: TImageList\n"
              "    Width = 32\n"
              "    Height = 24\n"
              "  end\n"
              "end\n");
  // The cast gives null for a missing component and for one of another class, so the checks below
  // cover both.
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
