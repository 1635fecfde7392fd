#pragma once
#include <windows.h>

#include <string_view>

namespace trelvix {

// Whether a and b are the same text but for case, as the platform compares
// names (switches, key names, environment variables): ordinal, not by locale.
inline bool SameTextIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace trelvix
