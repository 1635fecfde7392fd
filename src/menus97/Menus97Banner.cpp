// The banner of TCustomMenus97: a band down the left edge of a dropped-down
// menu with its text turned to read upwards.
#include "menus97/CustomMenus97.h"

#include "ui/menus/Menu.h"
#include "ui/menus/MenuItem.h"

namespace trelvix {

namespace {

// Tenths of a degree: the text runs upwards.
constexpr int kUpwards = 900;
// The square kept free at the bottom of the band is the band's width plus this.
constexpr int kImageSquareMargin = 4;

} // namespace

void TCustomMenus97::CalcBannerRect() {
  if (!attachedMenu_ || attachedMenu_->Items()->Count() == 0) return;
  TMenuItem* first = attachedMenu_->Items()->Items(0);
  if (!first->HandleAllocated()) return;
  const HMENU menu = first->Handle();
  const HWND window = MenuWindowHandle();
  RECT firstRect{};
  GetMenuItemRect(window, menu, 0, &firstRect);
  LONG bottom = firstRect.bottom;
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    RECT item{};
    if (GetMenuItemRect(window, menu, i, &item) && item.bottom > bottom) bottom = item.bottom;
  }
  bannerRect_ = RECT{0, 0, Scaled(bannerWidth_), bottom - firstRect.top};
}

POINT TCustomMenus97::ItemAreaOrigin(TMenuItem* item, const RECT& itemRect) {
  // The band's coordinates count from the menu's first item; the drawing
  // request's from the menu window, whose items need not start at its corner
  // (Wine leaves a margin). The item's place in its menu, relative to the
  // first item, gives the first item's place in the window, once per menu
  // window.
  TMenuItem* parent = item->Parent();
  if (!parent || !parent->HandleAllocated()) return POINT{0, 0};
  const HMENU menu = parent->Handle();
  for (const auto& [known, origin] : itemAreaOrigins_)
    if (known == menu) return origin;
  RECT first{}, own{};
  if (!GetMenuItemRect(MenuWindowHandle(), menu, 0, &first) ||
      !GetMenuItemRect(MenuWindowHandle(), menu, item->MenuIndex(), &own) || IsRectEmpty(&first))
    return POINT{0, 0}; // not laid out on screen
  const POINT origin{itemRect.left - (own.left - first.left), itemRect.top - (own.top - first.top)};
  itemAreaOrigins_.emplace_back(menu, origin);
  return origin;
}

void TCustomMenus97::DrawBanner(TMenuItem* item, const RECT& itemRect, RECT& r) {
  if (!banner_) return;
  const TMenuItem* root = attachedMenu_->Items();
  const bool firstDropDown = root->Count() > 0 && item->Parent() == root->Items(0);
  // A popup's banner runs down the popup itself, not its sub-menus.
  if (!(IsPopupFlavour() ? item->Parent() == root : firstDropDown)) return;
  const POINT origin = ItemAreaOrigin(item, itemRect);
  if (r.left == bannerRect_.left + origin.x) r.left += Scaled(bannerWidth_) + Scaled(kBannerGap);
  const int width = bannerRect_.right - bannerRect_.left;
  const int height = bannerRect_.bottom - bannerRect_.top;
  if (width <= 0 || height <= 0) return;
  canvas_.Draw(bannerRect_.left + origin.x, bannerRect_.top + origin.y,
               BannerBitmap(width, height));
}

TBitmap& TCustomMenus97::BannerBitmap(int width, int height) {
  // The band looks the same at every drawing until its size or its settings
  // change: it is drawn once and copied to the menu at each item.
  BannerPicture& picture = bannerPicture_;
  const COLORREF band = palette_.ColorOf(bannerColor_, &TPalette::BannerFace);
  const COLORREF ink = palette_.ColorOf(bannerFont_.Color(), &TPalette::BannerText);
  const bool current = picture.Bitmap && picture.Width == width && picture.Height == height &&
                       picture.Text == bannerText_ && picture.Font.SameAs(bannerFont_) &&
                       picture.Color == band && picture.TextColor == ink &&
                       picture.Justification == bannerJustification_ &&
                       picture.ImageSquare == (bannerImage_ >= 0);
  if (!current) {
    picture.Width = width;
    picture.Height = height;
    picture.Text = bannerText_;
    picture.Font.Assign(bannerFont_);
    picture.Color = band;
    picture.TextColor = ink;
    picture.Justification = bannerJustification_;
    picture.ImageSquare = bannerImage_ >= 0;
    picture.Bitmap.reset();
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(width, height);
    picture.Bitmap = std::move(bitmap);
    RenderBanner(picture);
  }
  return *picture.Bitmap;
}

void TCustomMenus97::RenderBanner(BannerPicture& picture) {
  TCanvas& canvas = picture.Bitmap->Canvas();
  RECT t{0, 0, picture.Width, picture.Height};
  canvas.Brush().SetColor(static_cast<TColor>(picture.Color));
  canvas.FillRect(t);
  canvas.Font().SetColor(static_cast<TColor>(picture.TextColor));
  const HDC dc = canvas.Handle(); // the canvas's own font and text colour are selected now
  LOGFONTW logFont{};
  GetObjectW(picture.Font.Handle(), sizeof(logFont), &logFont);
  logFont.lfHeight = Scaled(logFont.lfHeight);
  logFont.lfEscapement = kUpwards;
  logFont.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  UniqueHFont turned(CreateFontIndirectW(&logFont));
  ScopedSelectObject selected(dc, turned.get()); // put back before the font goes
  if (picture.ImageSquare) t.bottom -= picture.Width + Scaled(kImageSquareMargin);
  SetBkMode(dc, TRANSPARENT);
  const SIZE text = canvas.TextExtent(picture.Text); // along the text, across it
  const int x = t.left + (t.right - t.left - text.cy) / 2;
  int y = t.bottom - 1;
  switch (picture.Justification) {
  case bjCenter:
    y = t.bottom - 1 - (t.bottom - t.top - text.cx) / 2;
    break;
  case bjTop:
    y = t.top + text.cx + 1;
    break;
  case bjBottom:
    break;
  }
  canvas.TextOut(x, y, picture.Text);
}

} // namespace trelvix
