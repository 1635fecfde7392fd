/*
 * Replaces only the first %s; a pattern without one comes back unchanged and the argument is
 * dropped.
 */
#include "ui/core/Exception.h"

namespace trelvix {

std::wstring FormatMessageText(std::wstring_view pattern, std::wstring_view argument) {
  std::wstring text(pattern);
  if (auto at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
  return text;
}

} // namespace trelvix
