#include "ui/controls/ListView.h"

#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/ImageList.h"

#include <commctrl.h>

namespace trelvix {

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  SetBounds(0, 0, 250, 150);
  SetColor(clWindow);
  SetTabStop(true);
}

void TListView::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(WC_LISTVIEWW);
  // The images belong to the caller; sorting is the caller's.
  params.Style |=
      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TListView::CreateWnd() {
  TWinControl::CreateWnd();
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  if (smallImages_)
    SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(smallImages_->Handle()));
  FillColumns();
  FillItems();
}

void TListView::SetColumns(const std::vector<std::wstring>& headings) {
  headings_ = headings;
  FillColumns();
}

void TListView::SetColumnWidth(int width) {
  columnWidth_ = width;
  SizeColumns();
}

void TListView::SetSmallImages(TImageList* images) {
  smallImages_ = images;
  if (HandleAllocated())
    SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

void TListView::FillColumns() {
  if (!HandleAllocated()) return;
  while (SendMessageW(Handle(), LVM_DELETECOLUMN, 0, 0)) {}
  for (size_t index = 0; index < headings_.size(); ++index) {
    std::wstring heading = headings_[index];
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = heading.data();
    column.cx = columnWidth_;
    column.iSubItem = static_cast<int>(index);
    SendMessageW(Handle(), LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
  }
  SizeColumns();
}

void TListView::SizeColumns() {
  if (!HandleAllocated() || headings_.empty()) return;
  const int last = static_cast<int>(headings_.size()) - 1;
  for (int index = 0; index < last; ++index)
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, index, MAKELPARAM(columnWidth_, 0));
  SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, last, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}

void TListView::SetItems(std::vector<Item> items) {
  items_ = std::move(items);
  itemIndex_ = -1;
  FillItems();
  Change();
}

void TListView::FillItems() {
  if (!HandleAllocated()) return;
  filling_ = true;
  SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0);
  for (size_t row = 0; row < items_.size(); ++row) {
    Item& item = items_[row];
    LVITEMW entry{};
    entry.mask = LVIF_TEXT | LVIF_IMAGE;
    entry.iItem = static_cast<int>(row);
    entry.pszText = item.Caption.data();
    entry.iImage = item.ImageIndex;
    SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    for (size_t column = 0; column < item.SubItems.size(); ++column) {
      LVITEMW sub{};
      sub.iSubItem = static_cast<int>(column + 1);
      sub.pszText = item.SubItems[column].data();
      SendMessageW(Handle(), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
    }
  }
  filling_ = false;
  SizeColumns();
  SetItemIndex(itemIndex_);
}

int TListView::ItemIndex() const {
  if (!HandleAllocated()) return itemIndex_;
  return static_cast<int>(SendMessageW(const_cast<TListView*>(this)->Handle(), LVM_GETNEXTITEM,
                                       static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::SetItemIndex(int index) {
  if (index < -1 || index >= Count()) index = -1;
  itemIndex_ = index;
  if (!HandleAllocated()) return;
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(&state));
  if (index < 0) return;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(Handle(), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, index, FALSE);
}

void TListView::Change() {
  if (OnChange) OnChange(this);
}

void TListView::CNNotify(TMessage& message) {
  const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
  if (header->code == LVN_ITEMCHANGED) {
    const auto* changed = reinterpret_cast<const NMLISTVIEW*>(message.LParam);
    if (!filling_ && (changed->uChanged & LVIF_STATE) &&
        ((changed->uOldState ^ changed->uNewState) & LVIS_SELECTED))
      Change();
  } else if (header->code == LVN_KEYDOWN) {
    if (OnKeyDown) OnKeyDown(this, reinterpret_cast<const NMLVKEYDOWN*>(message.LParam)->wVKey);
  }
}

// The last column follows the width of the list.
void TListView::WMSize(TMessage& message) {
  TWinControl::WMSize(message);
  SizeColumns();
}

void TListView::WMDestroy(TMessage& message) {
  itemIndex_ = ItemIndex();
  TWinControl::WMDestroy(message);
}

void TListView::ChangeScale(UINT toDpi, UINT fromDpi) {
  TWinControl::ChangeScale(toDpi, fromDpi);
  SetColumnWidth(ScaleToDpi(columnWidth_, toDpi, fromDpi));
}

const TMessageMap& TListView::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TListView::CNNotify>(CN_NOTIFY),
      Handler<&TListView::WMSize>(WM_SIZE),
      Handler<&TListView::WMDestroy>(WM_DESTROY),
  };
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

namespace {
const TPropertyInfo kListViewProperties[] = {
    PropStrings<&TListView::SetColumns>(L"Columns"),
    PropInt<&TListView::SetColumnWidth>(L"ColumnWidth"),
};
} // namespace

const TPropertyMap& TListView::ClassProperties() {
  static const TPropertyMap map{&TWinControl::ClassProperties(), kListViewProperties};
  return map;
}

} // namespace trelvix
