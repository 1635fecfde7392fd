#include "folders/FolderMenuItem.h"

#include "folders/DesktopFolderMenu.h"

namespace trelvix {

TFolderMenuItem::TFolderMenuItem(TComponent* owner, std::wstring folder)
    : TMenuItem(owner), folder_(std::move(folder)) {
  Add(MakeNoticeItem(nullptr, kEmptyFolderCaption));
}

} // namespace trelvix
