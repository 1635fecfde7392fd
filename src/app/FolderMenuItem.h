#pragma once
#include "ui/menus/MenuItem.h"

#include <string>

namespace trelvix {

// A Desktop menu item that opens a folder's contents as its sub-menu: a
// folder, or a shortcut to one. Until the sub-menu opens for the first time
// it holds one disabled placeholder, so that the platform shows the sub-menu
// arrow without the folder being read.
class TFolderMenuItem : public TMenuItem {
public:
  // folder: the folder the sub-menu lists, followed by "\".
  TFolderMenuItem(TComponent* owner, std::wstring folder);

  std::wstring_view ClassName() const override { return L"TFolderMenuItem"; }

  const std::wstring& Folder() const { return folder_; }

private:
  std::wstring folder_;
};

} // namespace trelvix
