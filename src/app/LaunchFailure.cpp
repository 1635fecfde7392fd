#include "app/LaunchFailure.h"

#include <shellapi.h>

namespace trelvix {

namespace {

// What the shell shows of a balloon text; the file's name is shortened to fit.
constexpr size_t kBalloonTextLength = 255;

std::wstring FailureText(const std::wstring& file, const std::wstring& reason) {
  return L"Cannot open \u201C" + file + L"\u201D.\n" + reason;
}

} // namespace

DWORD ShellResultError(INT_PTR shellResult) {
  if (shellResult > 32) return ERROR_SUCCESS;
  switch (shellResult) {
  case 0:
  case SE_ERR_OOM:
    return ERROR_NOT_ENOUGH_MEMORY;
  case SE_ERR_FNF:
    return ERROR_FILE_NOT_FOUND;
  case SE_ERR_PNF:
    return ERROR_PATH_NOT_FOUND;
  case SE_ERR_ACCESSDENIED:
    return ERROR_ACCESS_DENIED;
  case ERROR_BAD_FORMAT:
    return ERROR_BAD_FORMAT;
  case SE_ERR_SHARE:
    return ERROR_SHARING_VIOLATION;
  case SE_ERR_ASSOCINCOMPLETE:
  case SE_ERR_NOASSOC:
    return ERROR_NO_ASSOCIATION;
  case SE_ERR_DDETIMEOUT:
  case SE_ERR_DDEFAIL:
  case SE_ERR_DDEBUSY:
    return ERROR_DDE_FAIL;
  case SE_ERR_DLLNOTFOUND:
    return ERROR_DLL_NOT_FOUND;
  default:
    return ERROR_GEN_FAILURE;
  }
}

std::wstring SystemErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  if (text.empty()) text = L"Error " + std::to_wstring(error) + L".";
  return text;
}

std::optional<std::wstring> LaunchFailureText(const std::wstring& file, INT_PTR shellResult,
                                              DWORD lastError) {
  const DWORD error = ShellResultError(shellResult);
  if (error == ERROR_SUCCESS || lastError == ERROR_CANCELLED) return std::nullopt;
  const std::wstring reason = SystemErrorText(error);
  std::wstring text = FailureText(file, reason);
  if (text.size() > kBalloonTextLength) {
    // A deep path: its last part names the file well enough.
    const size_t slash = file.find_last_of(L"\\/");
    if (slash != std::wstring::npos) text = FailureText(file.substr(slash + 1), reason);
  }
  return text;
}

} // namespace trelvix
