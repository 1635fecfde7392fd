#pragma once
#include <windows.h>

namespace trelvix {

// Explorer's choice, for the current user, of which files it shows: hidden
// items, and protected operating-system files (hidden and system both).
struct HiddenFilesSetting {
  // Below HKEY_CURRENT_USER; "Hidden" is 1 when hidden items show,
  // "ShowSuperHidden" 1 when protected files show as well.
  static constexpr wchar_t kKey[] =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
  static constexpr wchar_t kHiddenValue[] = L"Hidden";
  static constexpr wchar_t kProtectedValue[] = L"ShowSuperHidden";

  bool ShowHidden = false;
  bool ShowProtected = false;

  // As stored now; a value that is missing or not a number hides.
  static HiddenFilesSetting OfCurrentUser();

  // Whether Explorer shows a file or folder with these attributes: a hidden
  // one only with hidden items shown, a protected one only when both show.
  bool Shows(DWORD attributes) const;
};

} // namespace trelvix
