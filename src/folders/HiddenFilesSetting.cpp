#include "folders/HiddenFilesSetting.h"

namespace trelvix {

namespace {

bool IsOne(const wchar_t* value) {
  DWORD data = 0;
  DWORD size = sizeof(data);
  return RegGetValueW(HKEY_CURRENT_USER, HiddenFilesSetting::kKey, value, RRF_RT_REG_DWORD, nullptr,
                      &data, &size) == ERROR_SUCCESS &&
         data == 1;
}

} // namespace

HiddenFilesSetting HiddenFilesSetting::OfCurrentUser() {
  return {IsOne(kHiddenValue), IsOne(kProtectedValue)};
}

bool HiddenFilesSetting::Shows(DWORD attributes) const {
  if (!(attributes & FILE_ATTRIBUTE_HIDDEN)) return true;
  if (!ShowHidden) return false;
  return ShowProtected || !(attributes & FILE_ATTRIBUTE_SYSTEM);
}

} // namespace trelvix
