// The program icon as the notification area shows it (16 x 16 at 96 dpi),
// against the taskbar colours of Windows 10 and 11 in light and dark mode:
// at least half of its pixels stand out from either at 3:1 (the figure for a
// picture's shapes). On a dark taskbar its black outline is lost, and the
// teal square with the white window and the grey ground is what shows.
#include "ContrastRatio.h"
#include "MemoryPicture.h"
#include "ui/graphics/Icon.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace trelvix {
namespace {

TEST(TrayIconContrast, TheProgramIconReadsOnLightAndDarkTaskbars) {
  constexpr int kSize = 16;
  const UniqueHIcon icon = LoadIconResourceAtSize(GetModuleHandleW(nullptr), L"MAINICON", kSize);
  ASSERT_TRUE(icon);
  struct Taskbar {
    const char* Name;
    COLORREF Colour;
  };
  const Taskbar kTaskbars[] = {
      {"Windows 10, light", RGB(0xEE, 0xEE, 0xEE)},
      {"Windows 11, light", RGB(0xF3, 0xF3, 0xF3)},
      {"Windows 10, dark", RGB(0x10, 0x10, 0x10)},
      {"Windows 11, dark", RGB(0x20, 0x20, 0x20)},
  };
  for (const Taskbar& taskbar : kTaskbars) {
    SCOPED_TRACE(taskbar.Name);
    test::MemoryPicture shown(kSize, kSize, taskbar.Colour);
    ASSERT_TRUE(DrawIconEx(shown.DC(), 0, 0, icon.get(), kSize, kSize, 0, nullptr, DI_NORMAL));
    int icon_pixels = 0, standing_out = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const COLORREF pixel = shown.At(x, y);
        if (pixel == taskbar.Colour) continue; // the taskbar, through a transparent pixel
        ++icon_pixels;
        standing_out += test::ContrastRatio(pixel, taskbar.Colour) >= 3.0;
      }
    ASSERT_GT(icon_pixels, kSize * kSize / 2);
    const double share = static_cast<double>(standing_out) / icon_pixels;
    std::printf("%-18s %3d of %3d pixels at 3:1 or more (%.0f %%)\n", taskbar.Name, standing_out,
                icon_pixels, 100 * share);
    EXPECT_GE(share, 0.5);
  }
}

} // namespace
} // namespace trelvix
