/*
 * Turns a system error code into text for display, falling back to the bare number when the system
 * supplies no message.
 */
#include "ui/system/SystemErrorText.h"

namespace trelvix {

std::wstring SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  // The system allocated this buffer (FORMAT_MESSAGE_ALLOCATE_BUFFER), so it is freed once the
  // text is copied.
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) text = L"Error " + std::to_wstring(error) + L".";
  return text;
}

} // namespace trelvix
