/*
 * Gives a new folder item one placeholder child, so it has a sub-menu from the start.
 */
#include "app/FolderMenuItem.h"

#include "app/DesktopFolderMenu.h"

namespace trelvix {

TFolderMenuItem::TFolderMenuItem(TComponent* owner, std::wstring folder)
    : TMenuItem(owner), folder_(std::move(folder)) {
  Add(MakeNoticeItem(nullptr, kEmptyFolderCaption));
}

} // namespace trelvix
