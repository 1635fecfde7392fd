#include "folders/FolderMenuItem.h"

#include "folders/DesktopCaption.h"
#include "menus97/Menus97Types.h"

namespace trelvix {

TMenuItem* MakeNoticeItem(TComponent* owner, const std::wstring& caption) {
  auto* item = new TMenuItem(owner);
  item->SetCaption(doubleamp(caption));
  item->SetTag(kNoImageTag);
  item->SetEnabled(false);
  return item;
}

TFolderMenuItem::TFolderMenuItem(TComponent* owner, std::wstring folder)
    : TMenuItem(owner), folder_(std::move(folder)) {
  Add(MakeNoticeItem(nullptr, kEmptyFolderCaption));
}

} // namespace trelvix
