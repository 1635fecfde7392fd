#include "ui/system/AssociatedIcon.h"

#include <shellapi.h>

#include <algorithm>
#include <vector>

namespace trelvix {

UniqueHIcon AssociatedIcon(const std::wstring& path) {
  // The shell writes the path of the icon's source back into the buffer,
  // assuming room for MAX_PATH characters.
  std::vector<wchar_t> buffer(std::max<size_t>(path.size() + 1, MAX_PATH), L'\0');
  std::copy(path.begin(), path.end(), buffer.begin());
  WORD index = 0;
  return UniqueHIcon(ExtractAssociatedIconW(GetModuleHandleW(nullptr), buffer.data(), &index));
}

UniqueHIcon ShellFileIcon(const std::wstring& path) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON))
    return UniqueHIcon();
  return UniqueHIcon(info.hIcon);
}

UniqueHIcon KindIcon(const std::wstring& name, DWORD attributes) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(name.c_str(), attributes, &info, sizeof(info),
                      SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
    return UniqueHIcon();
  return UniqueHIcon(info.hIcon);
}

UniqueHIcon ShellIcon(const std::wstring& path) {
  if (UniqueHIcon icon = AssociatedIcon(path)) return icon;
  return ShellFileIcon(path);
}

UniqueHIcon IconAt(const std::wstring& file, int index) {
  HICON small = nullptr; // left null when the file has no icon there
  ExtractIconExW(file.c_str(), index, nullptr, &small, 1);
  return UniqueHIcon(small);
}

UniqueHIcon GenericIcon() { return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))); }

} // namespace trelvix
