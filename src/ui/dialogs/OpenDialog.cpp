/*
 * Fills the platform's OPENFILENAMEW from the component's filter, filter index and file name,
 * shows the dialog through a replaceable function pointer, and reads the answer back into the same
 * members. The file name and filter index are written only after a confirmed choice. The property
 * table ties the three settings to their names.
 */
#include "ui/dialogs/OpenDialog.h"

#include "ui/dialogs/DialogOwner.h"
#include "ui/forms/PropertySetters.h"

#include <algorithm>
#include <cwchar>

namespace trelvix {

TOpenDialog::TGetOpenFileName TOpenDialog::GetOpenFileNameCall = &GetOpenFileNameW;

namespace {

// Room for the longest path the platform knows ("\\?\" paths).
constexpr size_t kFileNameCapacity = 32768;

// "a|b|c|d" as the platform wants it: "a\0b\0c\0d\0\0".
std::wstring PlatformFilter(const std::wstring& filter) {
  std::wstring result = filter;
  for (wchar_t& c : result)
    if (c == L'|') c = L'\0';
  result.push_back(L'\0');
  result.push_back(L'\0');
  return result;
}

} // namespace

bool TOpenDialog::Execute() {
  std::wstring buffer(kFileNameCapacity, L'\0');
  // copy writes no terminator, so at most 32767 characters go in and the zero fill of the buffer
  // ends the string.
  fileName_.copy(buffer.data(), std::min(fileName_.size(), kFileNameCapacity - 1));
  const std::wstring filter = PlatformFilter(filter_);
  OPENFILENAMEW data{};
  data.lStructSize = sizeof(data);
  data.hwndOwner = DialogOwner(*this);
  data.lpstrFilter = filter_.empty() ? nullptr : filter.c_str();
  data.nFilterIndex = static_cast<DWORD>(filterIndex_);
  data.lpstrFile = buffer.data();
  data.nMaxFile = static_cast<DWORD>(buffer.size());
  data.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
               OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameCall(&data)) return false;
  // The buffer still has 32768 characters here; cutting it at the first zero leaves just the path
  // for FileName.
  buffer.resize(wcsnlen(buffer.c_str(), buffer.size()));
  fileName_ = buffer;
  filterIndex_ = static_cast<int>(data.nFilterIndex);
  return true;
}

namespace {
const TPropertyInfo kOpenDialogProperties[] = {
    PropString<&TOpenDialog::SetFilter>(L"Filter"),
    PropInt<&TOpenDialog::SetFilterIndex>(L"FilterIndex"),
    PropString<&TOpenDialog::SetFileName>(L"FileName"),
};
} // namespace

const TPropertyMap& TOpenDialog::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kOpenDialogProperties};
  return map;
}

} // namespace trelvix
