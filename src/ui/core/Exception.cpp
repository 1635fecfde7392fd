#include "ui/core/Exception.h"

#include <windows.h>

namespace trelvix {

std::wstring ExceptionMessage(const std::exception& error) {
  if (auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  const char* text = error.what();
  if (!text || !*text) return L"Unknown error";
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring result(length > 0 ? length - 1 : 0, L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), length);
  return result;
}

std::wstring FormatMessageText(std::wstring_view pattern, std::wstring_view argument) {
  std::wstring text(pattern);
  if (auto at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, argument);
  return text;
}

} // namespace trelvix
