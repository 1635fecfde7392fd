// Shortening a text in its middle, as long names are shown where room is short.
#include "ui/core/MiddleEllipsis.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

// A character outside the basic plane: a surrogate pair in UTF-16.
const std::wstring kPair = L"\U0001F600";

TEST(MiddleEllipsis, KeepsBothEndsAndNeverSplitsASurrogatePair) {
  struct Case {
    const char* What;
    std::wstring Text;
    size_t MaxLength;
    std::wstring Expected;
  };
  const Case kCases[] = {
      {"short", L"tool.exe", 60, L"tool.exe"},
      {"empty", L"", 5, L""},
      {"exactly at the bound", L"abcdefghij", 10, L"abcdefghij"},
      {"one over the bound", L"abcdefghijk", 10, L"abcde\u2026hijk"},
      {"long", std::wstring(100, L'a') + L".exe", 11, L"aaaaa\u2026a.exe"},
      {"a bound of one", L"abc", 1, L"\u2026"},
      {"a bound of none", L"abc", 0, L""},
      // head "ab" + the pair's first half at the cut: the pair goes whole
      {"a pair at the head's cut", L"ab" + kPair + L"cdefgh", 7, L"ab\u2026fgh"},
      // tail would start with the pair's second half: the pair goes whole
      {"a pair at the tail's cut", L"abcdefg" + kPair + L"hi", 7, L"abc\u2026hi"},
      {"a pair kept whole at the head", kPair + L"abcdefgh", 7, kPair + L"a\u2026fgh"},
      {"a pair kept whole at the tail", L"abcdefgh" + kPair, 7, L"abc\u2026h" + kPair},
      {"pairs only", kPair + kPair + kPair + kPair, 6, kPair + L"\u2026" + kPair},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    const std::wstring shortened = MiddleEllipsis(c.Text, c.MaxLength);
    EXPECT_EQ(shortened, c.Expected);
    EXPECT_LE(shortened.size(), c.MaxLength);
  }
}

TEST(MiddleEllipsis, MeasuredFindsTheLongestFormThatFits) {
  const std::wstring name = L"A very long document name of the quarter.txt";
  int measured = 0;
  auto fitsIn = [&](size_t units) {
    return [&measured, units](std::wstring_view text) {
      ++measured;
      return text.size() <= units;
    };
  };
  EXPECT_EQ(MiddleEllipsis(name, fitsIn(100)), name);
  EXPECT_EQ(MiddleEllipsis(name, fitsIn(20)), MiddleEllipsis(name, 20));
  EXPECT_EQ(MiddleEllipsis(name, fitsIn(0)), L"\u2026");
  // Found by halving, not by trying every length.
  measured = 0;
  MiddleEllipsis(name, fitsIn(20));
  EXPECT_LE(measured, 8);
}

} // namespace
} // namespace trelvix
