/*
 * Keeps three things in step: the list of pages, the tabs of the platform's control and the one
 * visible sheet. Sheets enter and leave through InsertControl and RemoveControl, which rebuild the
 * tabs. A click on a tab, a call from code and the loss of the active page all lead to
 * SetActivePage, which does the switching.
 */
#include "ui/controls/PageControl.h"

#include "ui/controls/TabSheet.h"
#include "ui/forms/PropertySetters.h"

#include <commctrl.h>

#include <algorithm>

namespace trelvix {

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  SetBounds(0, 0, 289, 193);
  SetTabStop(true);
}

void TPageControl::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.UsePlatformClass(WC_TABCONTROLW);
  // The dialog navigation reaches the controls of the pages through it.
  params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TPageControl::CreateWnd() {
  TWinControl::CreateWnd();
  // Pages may have been added before the window existed; their tabs are made now.
  UpdateTabs();
}

// TCM_INSERTITEMW or TCM_SETITEMW with the page's caption.
void TPageControl::SendTabCaption(UINT message, int index) {
  // A local copy, since pszText takes a writable pointer; it must outlive the SendMessageW call.
  std::wstring caption = pages_[index]->Caption();
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = caption.data();
  SendMessageW(Handle(), message, index, reinterpret_cast<LPARAM>(&item));
}

void TPageControl::UpdateTabs() {
  if (!HandleAllocated()) return;
  SendMessageW(Handle(), TCM_DELETEALLITEMS, 0, 0);
  for (int i = 0; i < PageCount(); ++i) SendTabCaption(TCM_INSERTITEMW, i);
  // Deleting the items also dropped the selection, so it is set again.
  if (activePage_) SendMessageW(Handle(), TCM_SETCURSEL, activePage_->PageIndex(), 0);
}

void TPageControl::InsertControl(TControl* control) {
  auto* page = dynamic_cast<TTabSheet*>(control);
  // Listed before the base call, so the sheet already counts as a page while that runs.
  if (page) pages_.push_back(page);
  TWinControl::InsertControl(control);
  if (!page) return;
  UpdateTabs();
  AlignControls();
  if (!activePage_) SetActivePage(page);
}

void TPageControl::RemoveControl(TControl* control) {
  const bool wasPage = std::erase(pages_, control) > 0;
  TWinControl::RemoveControl(control);
  if (!wasPage) return;
  if (activePage_ == control) {
    // Cleared first, so that SetActivePage has no previous page and leaves the removed sheet
    // alone.
    activePage_ = nullptr;
    if (!pages_.empty()) SetActivePage(pages_.front());
  }
  UpdateTabs();
}

RECT TPageControl::DisplayRect() {
  RECT rect = ClientRect();
  // FALSE asks for the conversion from the control's rectangle to the area inside the tabs.
  // Without a window the whole client area is returned.
  if (HandleAllocated())
    SendMessageW(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
  return rect;
}

void TPageControl::AlignControls() {
  TWinControl::AlignControls();
  if (!HandleAllocated()) return;
  const RECT area = DisplayRect();
  for (TTabSheet* page : pages_)
    page->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // A sheet of another page control is ignored; null is accepted and leaves no page active.
  if (page == activePage_ || (page && page->PageControl() != this)) return;
  // The focus is read before any page is hidden, since hiding may move it.
  const HWND focus = GetFocus();
  const bool focusOnOldPage =
      activePage_ && activePage_->HandleAllocated() && focus &&
      (focus == activePage_->Handle() || IsChild(activePage_->Handle(), focus));
  TTabSheet* previous = activePage_;
  activePage_ = page;
  if (page) page->SetVisible(true);
  if (previous) previous->SetVisible(false);
  // TCM_SETCURSEL sends no TCN_SELCHANGE, so this does not come back through CNNotify.
  if (HandleAllocated() && page) SendMessageW(Handle(), TCM_SETCURSEL, page->PageIndex(), 0);
  if (focusOnOldPage && page && page->HandleAllocated()) {
    // If the new page has no tab stop of its own, the focus goes to the tab control.
    HWND first = GetNextDlgTabItem(page->Handle(), nullptr, FALSE);
    ::SetFocus(first && IsChild(page->Handle(), first) ? first : Handle());
  }
}

void TPageControl::SelectNextPage(bool forward) {
  if (pages_.empty()) return;
  const int count = PageCount();
  const int current = activePage_ ? activePage_->PageIndex() : 0;
  // Adding count - 1 steps back without going negative: with 3 pages, back from 0 gives 2 % 3 = 2,
  // and forward from 2 gives 3 % 3 = 0.
  SetActivePage(pages_[(current + (forward ? 1 : count - 1)) % count]);
}

void TPageControl::PageCaptionChanged(TTabSheet* page) {
  const int index = page->PageIndex();
  if (HandleAllocated() && index >= 0) SendTabCaption(TCM_SETITEMW, index);
}

void TPageControl::CNNotify(TMessage& message) {
  const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
  if (header->code != TCN_SELCHANGE) return;
  // The tab control has already changed its selection by now, so the new index can be read from
  // it.
  const int index = static_cast<int>(SendMessageW(Handle(), TCM_GETCURSEL, 0, 0));
  if (index >= 0 && index < PageCount()) SetActivePage(pages_[index]);
}

const TMessageMap& TPageControl::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TPageControl::CNNotify>(CN_NOTIFY)};
  static const TMessageMap map{&TWinControl::ClassMessages(), handlers};
  return map;
}

namespace {
const TPropertyInfo kPageControlProperties[] = {
    PropComponent<TTabSheet, &TPageControl::SetActivePage>(L"ActivePage")};
} // namespace

const TPropertyMap& TPageControl::ClassProperties() {
  static const TPropertyMap map{&TWinControl::ClassProperties(), kPageControlProperties};
  return map;
}

} // namespace trelvix
