#include "ui/system/AssociatedIcon.h"
#include "ui/system/ShellIconSetUp.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace trelvix {
namespace {

// The set-up races the first caller: whoever comes first, both get the
// shell's pictures, and so do later callers.
TEST(ShellIconSetUp, TheShellsPicturesAreThereWhileAndAfterItSetsUp) {
  StartShellIconSetUp();
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(KindIcon(L"file", FILE_ATTRIBUTE_NORMAL)) << round;
    EXPECT_TRUE(KindIcon(L"folder", FILE_ATTRIBUTE_DIRECTORY)) << round;
  }
  StartShellIconSetUp();
  EXPECT_TRUE(KindIcon(L"file", FILE_ATTRIBUTE_NORMAL));
}

} // namespace
} // namespace trelvix
