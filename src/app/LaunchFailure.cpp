#include "app/LaunchFailure.h"

#include "ui/core/MiddleEllipsis.h"
#include "ui/system/SystemErrorText.h"

#include <shellapi.h>

namespace trelvix {

namespace {

// The longest name a balloon shows: one that reads at a glance and leaves the
// system's reason room in the balloon's text (255 characters) and on the
// screen (a long name without spaces makes one line as wide as itself).
constexpr size_t kBalloonNameLength = 60;

// The file as the balloon names it: the whole path when it is short, else
// its last part (which names the file well enough), shortened in the middle
// when that is still too long, so that its beginning and its extension show.
std::wstring BalloonName(const std::wstring& file) {
  if (file.size() <= kBalloonNameLength) return file;
  const size_t slash = file.find_last_of(L"\\/");
  const std::wstring_view last = slash == std::wstring::npos
                                     ? std::wstring_view(file)
                                     : std::wstring_view(file).substr(slash + 1);
  return MiddleEllipsis(last, kBalloonNameLength);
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

std::optional<std::wstring> LaunchFailureText(const std::wstring& file, INT_PTR shellResult,
                                              DWORD lastError) {
  const DWORD error = ShellResultError(shellResult);
  if (error == ERROR_SUCCESS || lastError == ERROR_CANCELLED) return std::nullopt;
  return L"Cannot open \u201C" + BalloonName(file) + L"\u201D.\n" + SystemErrorText(error);
}

} // namespace trelvix
