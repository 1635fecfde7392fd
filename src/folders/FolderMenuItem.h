#pragma once
#include "folders/FolderMenuContent.h"
#include "ui/menus/MenuItem.h"

#include <optional>
#include <string>

namespace trelvix {

// The caption of the one disabled item of a folder without entries.
inline constexpr wchar_t kEmptyFolderCaption[] = L"(Empty)";

// A disabled item without an image that only tells something.
TMenuItem* MakeNoticeItem(TComponent* owner, const std::wstring& caption);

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

  // What the sub-menu's items were made from; none before they are first
  // made, and while they are being made anew. It goes with the items: when
  // this item's parent is refilled, both are freed together.
  const std::optional<FolderMenuContent>& Shown() const { return shown_; }
  void SetShown(std::optional<FolderMenuContent> shown) { shown_ = std::move(shown); }

  // The opening whose listing the sub-menu waits for (it shows the waiting
  // item); 0 when it waits for none.
  unsigned WaitingFor() const { return waitingFor_; }
  void SetWaitingFor(unsigned opening) { waitingFor_ = opening; }

private:
  std::wstring folder_;
  std::optional<FolderMenuContent> shown_;
  unsigned waitingFor_ = 0;
};

} // namespace trelvix
