/*
 * Checks where a menu opens for a given pointer position, how many rows fit in a column, and where
 * a window is centred, on monitors placed beside and above the primary one. Most tests are tables
 * of made-up monitors: Layout turns a list into a lookup, and the work area it finds goes to the
 * placement functions. Coordinates are those of the virtual screen, so they are negative left of
 * the primary monitor and above it. The last two tests ask the real platform for a monitor and
 * open a real options window through a replaced lookup.
 */
#include "ui/system/MonitorLayout.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace trelvix {
namespace {

// Monitors as the platform would report them: the one that holds a point,
// else the nearest one.
MonitorLookup Layout(std::vector<MonitorArea> monitors) {
  // The list is captured by value, because the lookup outlives this call. It must hold at least
  // one monitor, since the smallest element is dereferenced.
  return [monitors](POINT point) {
    auto distance = [point](const RECT& r) {
      // Zero when the point lies between the edges. The right and bottom edges are exclusive, so
      // the last pixel inside is one less.
      const LONG dx = std::max({r.left - point.x, 0L, point.x - (r.right - 1)});
      const LONG dy = std::max({r.top - point.y, 0L, point.y - (r.bottom - 1)});
      return dx * dx + dy * dy;
    };
    // Squared distances order the monitors just as well as real ones. For (-300, 30), the small
    // left monitor is 26 pixels below (676) and the primary one 300 to the right (90000), so the
    // left one is chosen.
    return *std::min_element(monitors.begin(), monitors.end(),
                             [&](const MonitorArea& a, const MonitorArea& b) {
                               return distance(a.Monitor) < distance(b.Monitor);
                             });
  };
}

// The first rectangle is the whole monitor, the second its work area without the taskbar: 40
// pixels less in height here, 60 less in width for a bar at the side.
const MonitorArea kBottomBar{{0, 0, 1024, 768}, {0, 0, 1024, 728}};
const MonitorArea kTopBar{{0, 0, 1024, 768}, {0, 40, 1024, 768}};
const MonitorArea kLeftBar{{0, 0, 1024, 768}, {60, 0, 1024, 768}};
const MonitorArea kRightBar{{0, 0, 1024, 768}, {0, 0, 964, 768}};
const MonitorArea kPrimaryHd{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}};
// A smaller monitor left of the primary one, with the taskbar at its bottom.
const MonitorArea kLeftSmall{{-1280, 56, 0, 1080}, {-1280, 56, 0, 1040}};
// A monitor above the primary one, with the taskbar at its top.
const MonitorArea kAbove{{200, -900, 1640, 0}, {200, -870, 1640, 0}};

// At is the pointer, Point the corner the menu is expected to be anchored to, and WorkHeight the
// height of the chosen monitor's work area, such as 1040 - 56 = 984 for the small left one.
struct PlacementCase {
  const char* What;
  std::vector<MonitorArea> Monitors;
  POINT At;
  POINT Point;
  UINT Align;
  LONG WorkHeight;
};

TEST(MonitorLayout, TheMenuOpensInsideTheWorkAreaOfTheMonitorItOpensOn) {
  // The names give the direction the menu grows in, which is opposite to the alignment flag: a
  // right-aligned menu has its right edge at the point and extends to the left.
  constexpr UINT kDownRight = TPM_LEFTALIGN | TPM_TOPALIGN;
  constexpr UINT kDownLeft = TPM_RIGHTALIGN | TPM_TOPALIGN;
  constexpr UINT kUpRight = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
  constexpr UINT kUpLeft = TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
  // clang-format off
  const PlacementCase cases[] = {
      {"tray at the bottom", {kBottomBar}, {1010, 755}, {1011, 728}, kUpLeft, 728},
      {"tray at the top", {kTopBar}, {1010, 12}, {1011, 40}, kDownLeft, 728},
      {"tray at the left", {kLeftBar}, {20, 750}, {60, 751}, kUpRight, 768},
      {"tray at the right", {kRightBar}, {1000, 750}, {964, 751}, kUpLeft, 768},
      {"pointer in the upper left", {kBottomBar}, {100, 100}, {100, 100}, kDownRight, 728},
      {"monitor on the left, its taskbar", {kPrimaryHd, kLeftSmall}, {-20, 1060}, {-19, 1040}, kUpLeft, 984},
      {"monitor on the left, upper left", {kPrimaryHd, kLeftSmall}, {-1200, 100}, {-1200, 100}, kDownRight, 984},
      {"primary beside it", {kPrimaryHd, kLeftSmall}, {5, 1070}, {5, 1071}, kUpRight, 1080},
      {"monitor above, its taskbar", {kPrimaryHd, kAbove}, {1600, -890}, {1601, -870}, kDownLeft, 870},
      {"monitor above, lower left", {kPrimaryHd, kAbove}, {300, -10}, {300, -9}, kUpRight, 870},
      {"off every monitor: the nearest", {kPrimaryHd, kLeftSmall}, {-300, 30}, {-299, 56}, kDownLeft, 984},
  };
  // clang-format on
  const int rowHeight = GetSystemMetrics(SM_CYMENU) + 2;
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.What);
    const MonitorLookup monitorAt = Layout(c.Monitors);
    // The pointer may be over the taskbar, outside the work area, and the point is then pulled to
    // the work area's edge. Right and bottom edges are exclusive, so an anchor there is one past
    // the pointer: x 1010 gives 1011, while y 755 is limited to 728.
    const MenuPlacement place = PlaceMenuIn(monitorAt(c.At).Work, c.At);
    EXPECT_EQ(place.Point.x, c.Point.x);
    EXPECT_EQ(place.Point.y, c.Point.y);
    EXPECT_EQ(place.AlignFlags, c.Align);
    // As many rows as fit in the work area's height, and not one more.
    const int rows = RowsPerColumnAt(c.At, monitorAt);
    // With rows of 22 pixels, for example, 33 rows take 726 of 728 pixels, and a 34th would need
    // 748.
    EXPECT_LE(rows * rowHeight, c.WorkHeight);
    EXPECT_GT((rows + 1) * rowHeight, c.WorkHeight);
  }
}

TEST(MonitorLayout, AnEmptyWorkAreaLeavesThePointAndStillGivesOneRow) {
  // All edges are 10, so limiting the point to this rectangle would move (5, 5) to (10, 10); it
  // has to stay where it is.
  const RECT empty{10, 10, 10, 10};
  const MenuPlacement place = PlaceMenuIn(empty, {5, 5});
  EXPECT_EQ(place.Point.x, 5);
  EXPECT_EQ(place.Point.y, 5);
  EXPECT_EQ(RowsThatFit(empty, 21), 1);
  // A row height of zero must give one row too, not a division by zero.
  EXPECT_EQ(RowsThatFit({0, 0, 100, 100}, 0), 1);
  // The height is bottom minus top, 100 here despite the negative top, and 100 / 21 leaves 4 whole
  // rows.
  EXPECT_EQ(RowsThatFit({0, -100, 100, 0}, 21), 4);
}

TEST(MonitorLayout, AWindowIsCentredInTheWorkAreaAndKeepsItsCaptionOnIt) {
  struct CentreCase {
    const char* What;
    RECT Work;
    SIZE Size;
    POINT Corner;
  };
  const CentreCase cases[] = {
      {"primary", {0, 0, 1024, 728}, {300, 200}, {362, 264}},
      {"left of the primary", {-1280, 56, 0, 1040}, {300, 200}, {-790, 448}},
      {"above the primary", {200, -870, 1640, 0}, {300, 200}, {770, -535}},
      {"larger than the work area", {0, 40, 640, 480}, {800, 600}, {0, 40}},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Half the spare room is added to the work area's corner: -1280 + (1280 - 300) / 2 = -790. For
    // a window that is too large this would be negative room, 0 - 80, so the corner stops at the
    // left and top edges.
    const POINT corner = CentredIn(c.Work, c.Size);
    EXPECT_EQ(corner.x, c.Corner.x);
    EXPECT_EQ(corner.y, c.Corner.y);
  }
}

TEST(MonitorLayout, ThePlatformNamesAMonitorWithItsWorkAreaInside) {
  // The origin of the virtual screen is the primary monitor's upper left corner. Sizes differ
  // between machines, so only their relations are compared.
  const MonitorArea primary = PlatformMonitorAt({0, 0});
  EXPECT_GT(primary.Work.bottom, primary.Work.top);
  EXPECT_GE(primary.Work.left, primary.Monitor.left);
  EXPECT_LE(primary.Work.bottom, primary.Monitor.bottom);
  // Far off every monitor: the nearest one.
  const MonitorArea nearest = PlatformMonitorAt({-100000, -100000});
  EXPECT_EQ(nearest.Monitor.left, primary.Monitor.left);
}

using OptionsPlacementTest = test::ScratchRegistryTest;

TEST_F(OptionsPlacementTest, OptionsOpenCentredOnTheMonitorOfThePointer) {
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  TComponentPtr<TOptions> options(new TOptions(Application));
  options->ReadForm();
  // This global must be cleared again before the test ends, because the local owner then frees the
  // window it points to.
  Options = options.get();
  const RECT work{-1280, 56, 0, 1040};
  // The answer ignores the pointer, so the result depends neither on where the mouse is nor on
  // such a monitor being attached.
  form->MonitorAt = [&](POINT) { return MonitorArea{{-1280, 56, 0, 1080}, work}; };
  form->ShowOptions();
  RECT frame{};
  GetWindowRect(options->Handle(), &frame);
  EXPECT_TRUE(IsWindowVisible(options->Handle()));
  // The centres are compared, here -640 across and 548 down, because the window's size is not
  // known in advance. One pixel of difference allows for halving an odd size.
  EXPECT_LE(std::abs((frame.left + frame.right) / 2 - (work.left + work.right) / 2), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) / 2 - (work.top + work.bottom) / 2), 1);
  options->Hide();
  Options = nullptr;
}

} // namespace
} // namespace trelvix
