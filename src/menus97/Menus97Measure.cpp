// Item sizes of TCustomMenus97.
#include "menus97/CustomMenus97.h"

#include "ui/graphics/ImageList.h"
#include "ui/menus/Menu.h"
#include "ui/menus/MenuItem.h"

#include <algorithm>

namespace trelvix {

namespace {

// Text rows are this much taller than the text.
constexpr int kTextMargin = 4;

} // namespace

void TCustomMenus97::CNMeasureItem(TMessage& message) {
  if (!attachedMenu_) return;
  auto& request = *reinterpret_cast<MEASUREITEMSTRUCT*>(message.LParam);
  // A request gives no device context: text is measured in one of the
  // screen's, kept. Getting the menu window's and letting it go again at
  // each request was most of the measuring of a large menu.
  if (!measuringDc_) measuringDc_.reset(CreateCompatibleDC(nullptr));
  FollowDpi();
  ScopedCanvasHandle lent(canvas_, measuringDc_.get());
  AssignScaledFont(canvas_.Font(), font_);
  if (TMenuItem* item = FindCommandItem(LOWORD(request.itemID))) {
    int height = itemHeight_ != 0 ? itemHeight_ : CalcItemHeight(item);
    int width = itemWidth_ != 0 ? itemWidth_ : CalcItemWidth(item);
    MeasureItem(item, height, width);
    request.itemHeight = static_cast<UINT>(height);
    request.itemWidth = static_cast<UINT>(width);
  }
  message.Result = 1;
}

int TCustomMenus97::CalcItemHeight(TMenuItem* item) { return TextRowHeight(item->Caption()); }

int TCustomMenus97::TextRowHeight(std::wstring_view caption) {
  const int height = CellHeight();
  if (!canvas_.HandleAllocated()) return height;
  return std::max(height, canvas_.TextHeight(caption) + Scaled(kTextMargin));
}

TFont& TCustomMenus97::FontAtDpi() {
  FollowDpi();
  AssignScaledFont(fontAtDpi_, font_);
  return fontAtDpi_;
}

int TCustomMenus97::RowHeight() {
  if (itemHeight_ != 0) return itemHeight_;
  ScopedGetDC screen(nullptr);
  FollowDpi();
  ScopedCanvasHandle lent(canvas_, screen.get());
  AssignScaledFont(canvas_.Font(), font_);
  return TextRowHeight(L"Ag");
}

const TCustomMenus97::SiblingWidths& TCustomMenus97::WidthsOf(TMenuItem* parent) {
  // Worked out once for all children of a parent: the platform asks for each
  // item's size in turn, and every answer needs the widest of all siblings.
  if (siblingWidths_ && siblingWidths_->Parent == parent &&
      siblingWidths_->Revision == parent->Revision() &&
      siblingWidths_->FontRevision == fontRevision_)
    return *siblingWidths_;
  SiblingWidths widths{parent, parent->Revision(), fontRevision_, 0, 0, 0};
  for (int i = 0; i < parent->Count(); ++i) {
    const TMenuItem* child = parent->Items(i);
    const int caption = canvas_.TextWidth(child->Caption());
    const int shortCut =
        child->ShortCut() ? canvas_.TextWidth(ShortCutToText(child->ShortCut())) : 0;
    widths.Widest = std::max(widths.Widest, caption);
    if (shortCut > 0) widths.WidestWithShortCut = std::max(widths.WidestWithShortCut, caption);
    widths.WidestShortCut = std::max(widths.WidestShortCut, shortCut);
  }
  siblingWidths_ = widths;
  return *siblingWidths_;
}

int TCustomMenus97::AmpersandWidth() {
  if (!ampersandWidth_ || ampersandWidth_->first != fontRevision_)
    ampersandWidth_ = {fontRevision_, canvas_.TextWidth(L"&")};
  return ampersandWidth_->second;
}

int TCustomMenus97::CalcItemWidth(TMenuItem* item) {
  if (!canvas_.HandleAllocated()) return 0;
  int width = 0;
  const TMenuItem* list = nullptr;
  if (item->Tag() == kMenuBarTag) {
    width = canvas_.TextWidth(item->Caption());
  } else {
    int widest = 0, widestWithShortCut = 0, widestShortCut = 0;
    if (TMenuItem* parent = item->Parent()) {
      list = parent;
      const SiblingWidths& siblings = WidthsOf(parent);
      widest = siblings.Widest;
      widestWithShortCut = siblings.WidestWithShortCut;
      widestShortCut = siblings.WidestShortCut;
    } else {
      // A copy of a window-list entry: its own sizes, and those of its
      // sub-items (it has none).
      list = item;
      widest = widestWithShortCut = canvas_.TextWidth(item->Caption());
      widestShortCut = item->ShortCut() ? canvas_.TextWidth(ShortCutToText(item->ShortCut())) : 0;
    }
    const int cell = CellWidth();
    if (widestShortCut > 0 && widestWithShortCut + widestShortCut + cell > widest)
      width = widestWithShortCut + widestShortCut + 2 * cell;
    else
      width = widest + cell;
  }
  if (item->Caption().find(L'&') != std::wstring::npos) width -= AmpersandWidth();
  if (banner_ && list) {
    const TMenuItem* root = attachedMenu_->Items();
    const bool firstDropDown = root->Count() > 0 && list == root->Items(0);
    // A popup's banner runs down the popup itself, not its sub-menus.
    if (IsPopupFlavour() ? list == root : firstDropDown) width += Scaled(bannerWidth_);
  }
  return width;
}

} // namespace trelvix
