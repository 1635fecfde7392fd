// Item drawing of TCustomMenus97.
#include "menus97/CustomMenus97.h"

#include "ui/graphics/Frame3D.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/Menu.h"
#include "ui/menus/MenuItem.h"

namespace trelvix {

namespace {

// Images are drawn this far inside their cell; marks one pixel less.
constexpr int kImageInset = 2;
constexpr int kMarkInset = 1;
// Text starts this far after the image column.
constexpr int kTextGap = 7;
// DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX is left out, so an ampersand in a
// caption underlines the next character instead of being drawn.
constexpr UINT kTextFlags = DT_SINGLELINE | DT_VCENTER;
constexpr UINT kShortCutFlags = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;

// A caption of "-" alone counts too: it gives the line with empty text. An empty caption does not
// count.
bool IsTitledSeparator(const TMenuItem& item) { return item.Caption().starts_with(L'-'); }

} // namespace

void TCustomMenus97::CNDrawItem(TMessage& message) {
  if (!attachedMenu_) return;
  auto& request = *reinterpret_cast<DRAWITEMSTRUCT*>(message.LParam);
  const TOwnerDrawState state = request.itemState & 0xFF;
  {
    ScopedSaveDC saved(request.hDC);
    FollowDpi();
    ScopedCanvasHandle lent(canvas_, request.hDC);
    UseFont(font_, &TPalette::Text);
    UseBrush();
    // What an OnDrawItem handler finds; the built-in drawing sets its own.
    if (static_cast<int>(request.itemID) >= 0 && (state & odSelected)) {
      canvas_.Brush().SetColor(static_cast<TColor>(palette_.Highlight));
      canvas_.Font().SetColor(static_cast<TColor>(palette_.HighlightText));
    }
    if (TMenuItem* item = FindCommandItem(LOWORD(request.itemID)))
      DrawItem(item, request.rcItem, state);
    if (state & odFocused) DrawFocusRect(request.hDC, &request.rcItem);
  }
  message.Result = 1;
}

// The handler gets the full rectangle, banner band included. When it returns true the banner is
// skipped as well, and a pending banner calculation waits for the next item that is drawn here.
void TCustomMenus97::DrawItem(TMenuItem* item, const RECT& rect, TOwnerDrawState state) {
  RECT r = rect;
  if (OnDrawItem && OnDrawItem(attachedMenu_, item, rect, state)) return;
  // The band's height comes from the items' places on screen, so it is worked out while drawing,
  // not while measuring. Later items reuse the result until the flag is set again.
  if (banner_ && bannerPending_) {
    bannerPending_ = false;
    CalcBannerRect();
  }
  // Moves r.left past the band where the two meet. This has to come before the background is
  // filled, or the fill would cover the band.
  DrawBanner(item, rect, r);
  if (item->Tag() == kMenuBarTag)
    DrawBarItem(item, r, state);
  else
    DrawStandardItem(item, r, state);
}

void TCustomMenus97::DrawStandardItem(TMenuItem* item, RECT& r, TOwnerDrawState state) {
  const bool selected = (state & odSelected) != 0;
  const bool hasImage = item->Tag() >= 0 && images_;
  DrawItemBackground(item, r, selected);
  if (item->Enabled()) {
    if (selected && (item->Checked() || item->Tag() >= 0))
      DrawCellFrame(ImageCellRect(item, r, hasImage ? images_->Width() : checkMarkBitmap_.Width()),
                    true);
    TBitmap& mark = item->RadioItem() ? radioMarkBitmap_ : checkMarkBitmap_;
    if (!selected && item->Checked())
      DrawCellFrame(ImageCellRect(item, r, hasImage ? images_->Width() : mark.Width()), false);
    if (hasImage) {
      images_->Draw(canvas_, r.left + Scaled(kImageInset), r.top + Scaled(kImageInset),
                    item->Tag());
    } else if (item->Checked()) {
      const RECT glyph{0, 0, mark.Width(), mark.Height()};
      RECT at = glyph;
      OffsetRect(&at, r.left + Scaled(kMarkInset), r.top + Scaled(kMarkInset));
      canvas_.BrushCopy(at, mark, glyph, static_cast<TColor>(palette_.MarkClear));
    }
  }
  if (!item->Enabled() && hasImage) DrawDisabledImage(r, item->Tag());
  if (selected)
    UseFont(hiliteFont_, &TPalette::HighlightText);
  else
    UseFont(font_, &TPalette::Text);
  if (images_) r.left += images_->Width() + Scaled(kTextGap);
  const std::wstring& caption = item->Caption();
  DrawItemText(item, r, IsTitledSeparator(*item) ? caption.substr(1) : caption);
}

void TCustomMenus97::DrawItemBackground(TMenuItem* item, const RECT& r, bool selected) {
  if (IsTitledSeparator(*item)) {
    item->SetEnabled(false); // for good: it is a title, not a choice
    const int y = r.top + (r.bottom - r.top) / 2;
    canvas_.Pen().SetColor(static_cast<TColor>(palette_.DarkEdge));
    canvas_.MoveTo(r.left + 1, y);
    canvas_.LineTo(r.right - 1, y);
    canvas_.Pen().SetColor(static_cast<TColor>(palette_.LightEdge));
    canvas_.MoveTo(r.left + 1, y + 1);
    canvas_.LineTo(r.right - 1, y + 1);
  }
  if (!item->Enabled()) return;
  UseBrush();
  if (selected)
    canvas_.Brush().SetColor(
        static_cast<TColor>(palette_.ColorOf(hiliteBar_, &TPalette::Highlight)));
  canvas_.FillRect(r);
  UseBrush();
}

// The height is the calculated one, not that of r, so the cell can differ from the row when a
// fixed item height is set.
RECT TCustomMenus97::ImageCellRect(TMenuItem* item, const RECT& r, int imageWidth) {
  return RECT{r.left, r.top, r.left + imageWidth + Scaled(kCellMargin),
              r.top + CalcItemHeight(item)};
}

void TCustomMenus97::DrawCellFrame(const RECT& cell, bool raised) {
  if (menus97Look_ == mlIE4Look) return;
  RECT fill = cell;
  fill.right += 1;
  canvas_.FillRect(fill);
  RECT frame = cell;
  const auto light = static_cast<TColor>(palette_.LightEdge);
  const auto dark = static_cast<TColor>(palette_.DarkEdge);
  if (raised)
    Frame3D(canvas_, frame, light, dark, 1);
  else
    Frame3D(canvas_, frame, dark, light, 1);
}

void TCustomMenus97::DrawDisabledImage(const RECT& r, int index) {
  UniqueHBitmap picture;
  if (!images_->GetBitmap(index, picture)) return;
  DrawStateW(canvas_.Handle(), nullptr, nullptr, reinterpret_cast<LPARAM>(picture.get()), 0,
             r.left + Scaled(kMarkInset), r.top + Scaled(kMarkInset), images_->Width(),
             images_->Height(), DST_BITMAP | DSS_DISABLED);
}

void TCustomMenus97::DrawItemText(TMenuItem* item, RECT& r, const std::wstring& text) {
  if (item->Default()) canvas_.Font().SetStyle(fsBold);
  canvas_.Brush().SetStyle(bsClear);
  SetBkMode(canvas_.Handle(), TRANSPARENT);
  const std::wstring shortCut =
      item->ShortCut() ? ShortCutToText(item->ShortCut()) : std::wstring();
  const bool engraved = !item->Enabled() && palette_.EngravedDisabledText;
  if (engraved) {
    // Embossed: light one pixel right and down, shadow on top.
    OffsetRect(&r, 1, 1);
    canvas_.Font().SetColor(static_cast<TColor>(palette_.LightEdge));
  } else if (!item->Enabled()) {
    canvas_.Font().SetColor(static_cast<TColor>(palette_.DisabledText));
  }
  DrawTextW(canvas_.Handle(), text.c_str(), -1, &r, kTextFlags);
  if (item->ShortCut()) {
    r.right -= CellWidth();
    DrawTextW(canvas_.Handle(), shortCut.c_str(), -1, &r, kShortCutFlags);
  }
  if (engraved) {
    // The shadow pass uses the rectangle as the shortcut left it.
    canvas_.Font().SetColor(static_cast<TColor>(palette_.DisabledText));
    OffsetRect(&r, -1, -1);
    DrawTextW(canvas_.Handle(), text.c_str(), -1, &r, kTextFlags);
    if (item->ShortCut()) DrawTextW(canvas_.Handle(), shortCut.c_str(), -1, &r, kShortCutFlags);
  }
}

} // namespace trelvix
