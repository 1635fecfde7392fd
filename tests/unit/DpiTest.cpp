// The scaling rule: 96-dpi values to 120, 144 and 192 dpi (positions, sizes,
// font heights of either sign, halves rounded away from zero), and the DPI
// readings, which agree with the system's own.
#include "ui/graphics/Dpi.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

struct ScaleCase {
  int value;
  UINT dpi;
  int scaled;
};

TEST(Dpi, ScalesA96DpiValueToEachCommonScaleRoundingHalvesAwayFromZero) {
  const ScaleCase cases[] = {
      // At 96 dpi nothing changes.
      {20, 96, 20},
      {-11, 96, -11},
      {0, 96, 0},
      // 125 %: 16 -> 20, 20 -> 25, 3 -> 3.75 -> 4, 2 -> 2.5 -> 3 (half up).
      {16, 120, 20},
      {20, 120, 25},
      {3, 120, 4},
      {2, 120, 3},
      {-11, 120, -14},
      {-16, 120, -20},
      // 150 %: the banner 20 -> 30, icons 16 -> 24, a 1-pixel gap -> 1.5 -> 2.
      {20, 144, 30},
      {16, 144, 24},
      {1, 144, 2},
      {-11, 144, -17},
      {11, 144, 17},
      {-16, 144, -24},
      {-1, 144, -2},
      {305, 144, 458},
      // 200 %.
      {20, 192, 40},
      {16, 192, 32},
      {-11, 192, -22},
      {13, 192, 26},
      {-3, 192, -6},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
    // The same as the system's MulDiv.
    EXPECT_EQ(ScaleToDpi(c.value, c.dpi), MulDiv(c.value, c.dpi, 96)) << c.value << " at " << c.dpi;
  }
}

TEST(Dpi, ScalesBetweenTwoScalesAndBackToTheSameValue) {
  EXPECT_EQ(ScaleToDpi(30, 96, 144), 20);
  EXPECT_EQ(ScaleToDpi(ScaleToDpi(-16, 144), 96, 144), -16);
  EXPECT_EQ(ScaleToDpi(ScaleToDpi(200, 192), 96, 192), 200);
  // A value without a scale to come from stays as it is.
  EXPECT_EQ(ScaleToDpi(7, 144, 0), 7);
}

TEST(Dpi, ReadsTheSystemsDpiForTheScreenAWindowAndAMonitor) {
  HDC screen = GetDC(nullptr);
  const UINT logPixels = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  const UINT system = SystemDpi();
  EXPECT_GE(system, 96u);
  EXPECT_EQ(system, logPixels);

  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(DpiOfWindow(window), system);
  EXPECT_EQ(DpiOfMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY)), system);
  EXPECT_EQ(DpiAtPoint(POINT{0, 0}), system);
  DestroyWindow(window);
  EXPECT_EQ(DpiOfWindow(nullptr), system);
}

TEST(Dpi, GivesTheSmallIconSizeForADpi) {
  const int atSystem = GetSystemMetrics(SM_CXSMICON);
  EXPECT_EQ(SystemMetricForDpi(SM_CXSMICON, SystemDpi()), atSystem);
  EXPECT_EQ(SystemMetricForDpi(SM_CXSMICON, 96), 16);
  EXPECT_EQ(SystemMetricForDpi(SM_CXSMICON, 144), 24);
  EXPECT_EQ(SystemMetricForDpi(SM_CXSMICON, 192), 32);
}

} // namespace
} // namespace trelvix
