/*
 * Expands references through the platform in two calls, one to measure and one to fill.
 */
#include "ui/system/Environment.h"

#include <windows.h>

namespace trelvix {

std::wstring ExpandEnvironment(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::wstring expanded(size, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
  // A count above size means the result grew between the calls.
  if (written == 0 || written > size) return text;
  expanded.resize(written - 1); // without the terminating zero
  return expanded;
}

} // namespace trelvix
