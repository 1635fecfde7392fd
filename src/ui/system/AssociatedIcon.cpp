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

UniqueHIcon GenericIcon() { return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))); }

} // namespace trelvix
