/*
 * Checks that FailCriticalErrorsQuietly sets and returns the earlier error mode with two flags
 * added, losing none.
 */
#include "app/CriticalErrorMode.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(CriticalErrorMode, NoBoxForAMissingDiskAndTheModeTheProcessHadStays) {
  const UINT before = GetErrorMode();
  for (UINT started : {0u, UINT(SEM_NOGPFAULTERRORBOX), UINT(SEM_FAILCRITICALERRORS)}) {
    SCOPED_TRACE(started);
    SetErrorMode(started);
    const UINT expected = started | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    EXPECT_EQ(FailCriticalErrorsQuietly(), expected);
    EXPECT_EQ(GetErrorMode(), expected);
  }
  // The mode is process-wide, so without this later tests would run under the last one set.
  SetErrorMode(before);
}

} // namespace
} // namespace trelvix
