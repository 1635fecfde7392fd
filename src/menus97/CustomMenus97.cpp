#include "menus97/CustomMenus97.h"

#include "menus97/MenuAccel.h"
#include "menus97/MenuMark.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/Menu.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

#include <algorithm>

namespace trelvix {

namespace {

// The measuring or drawing request that a styling procedure answered and
// is passing on down its chain (0: none); all menus run on the GUI thread.
LPARAM answeringRequest = 0;

// A window-list entry's text is read into a buffer of this many characters.
constexpr int kWindowListTextSize = 100;

// The components alive in the process. Item data is checked against it, so
// that an item converted by a component that is gone (Destroy does not give
// items back) is not taken for a live one. Lives as long as the process.
std::vector<TCustomMenus97*>& LiveComponents() {
  static auto* live = new std::vector<TCustomMenus97*>;
  return *live;
}

UINT BreakFlags(TMenuBreak value) {
  switch (value) {
  case mbBreak:
    return MF_MENUBREAK;
  case mbBarBreak:
    return MF_MENUBARBREAK;
  default:
    return 0;
  }
}

} // namespace

TCustomMenus97::TCustomMenus97(TComponent* owner)
    : TComponent(owner), hiliteBar_(clHighlight), checkCellWidth_(GetSystemMetrics(SM_CXMENUCHECK)),
      checkCellHeight_(GetSystemMetrics(SM_CYMENUCHECK)) {
  if (TForm* form = OwnerForm())
    formSubclass_.Install(form->Handle(), [this](TMessage& message) { FormWndProc(message); });
  brush_.SetColor(clBtnFace);
  hiliteFont_.SetColor(clHighlightText);
  bannerFont_.SetName(L"Arial");
  bannerFont_.SetSize(12);
  palette_ = CurrentPalette(colorMode_);
  LoadMarks();
  windowItemCopies_.reserve(5);
  font_.OnChange = [this](TObject* sender) { FontChanged(sender); };
  hiliteFont_.OnChange = [this](TObject* sender) { StyleChanged(sender); };
  brush_.OnChange = [this](TObject* sender) { StyleChanged(sender); };
  // Known as live only once nothing above can fail any more.
  LiveComponents().push_back(this);
}

TCustomMenus97::~TCustomMenus97() {
  ClearWindowItems();
  formSubclass_.Remove();
  OnDrawItem = nullptr;
  OnMeasureItem = nullptr;
  font_.OnChange = nullptr;
  hiliteFont_.OnChange = nullptr;
  brush_.OnChange = nullptr;
  attachedMenu_ = nullptr; // its items are left as they are
  std::erase(LiveComponents(), this);
}

TCustomMenus97* TCustomMenus97::FromItemData(ULONG_PTR data) {
  if (!data) return nullptr;
  for (TCustomMenus97* component : LiveComponents())
    if (reinterpret_cast<ULONG_PTR>(component) == data) return component;
  return nullptr;
}

TForm* TCustomMenus97::OwnerForm() const { return dynamic_cast<TForm*>(Owner()); }

HWND TCustomMenus97::MenuWindowHandle() const {
  if (!attachedMenu_) return nullptr;
  if (dynamic_cast<TPopupMenu*>(attachedMenu_))
    return Application ? Application->Handle() : nullptr;
  if (auto* form = dynamic_cast<TForm*>(attachedMenu_->Owner())) return form->Handle();
  return nullptr;
}

void TCustomMenus97::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove || !component) return;
  if (component == attachedMenu_) {
    attachedMenu_ = nullptr;
    siblingWidths_.reset();
    commandIndex_ = {};
  }
  if (component == images_) images_ = nullptr; // the cell size stays
}

void TCustomMenus97::SetImages(TImageList* value) {
  if (value == images_) return;
  // The list may belong to another form, or be freed while the menus live:
  // its removal is watched so that no drawing reaches a freed list.
  if (images_) RemoveFreeNotification(images_);
  images_ = value;
  if (!value) return;
  FreeNotification(value);
  checkCellWidth_ = value->Width() + kCellMargin;
  checkCellHeight_ = value->Height() + kCellMargin;
}

void TCustomMenus97::SetMenus97Look(TMenus97Look value) {
  if (value == menus97Look_) return;
  menus97Look_ = value;
  if (IsMainMenuFlavour())
    if (TForm* form = OwnerForm()) DrawMenuBar(form->Handle());
}

void TCustomMenus97::SetColorMode(TColorMode value) {
  colorMode_ = value;
  UsePalette(CurrentPalette(value));
}

void TCustomMenus97::UsePalette(const TPalette& palette) {
  if (palette == palette_) return;
  const bool sameMarks = palette.Kind == palette_.Kind && palette.MarkInk == palette_.MarkInk &&
                         palette.MarkBoard == palette_.MarkBoard &&
                         palette.MarkClear == palette_.MarkClear;
  palette_ = palette;
  if (!sameMarks) LoadMarks();
}

void TCustomMenus97::PaintMenuBackground(HMENU menu) {
  if (!menu || !IsMenu(menu)) return;
  MENUINFO info{sizeof(info)};
  info.fMask = MIM_BACKGROUND;
  if (palette_.Kind == TPaletteKind::Light) {
    // Left alone unless a dark look gave it a brush before.
    if (!menuBackground_ || !GetMenuInfo(menu, &info) || info.hbrBack != menuBackground_.get())
      return;
    info.hbrBack = nullptr;
    SetMenuInfo(menu, &info);
    return;
  }
  LOGBRUSH kept{};
  if (!menuBackground_ || !GetObjectW(menuBackground_.get(), sizeof(kept), &kept) ||
      kept.lbColor != palette_.Face) {
    if (menuBackground_) replacedBackgrounds_.push_back(std::move(menuBackground_));
    menuBackground_.reset(CreateSolidBrush(palette_.Face));
  }
  info.hbrBack = menuBackground_.get();
  SetMenuInfo(menu, &info);
}

void TCustomMenus97::SetMenu(TMenu* value) {
  if (value == attachedMenu_) return;
  if (attachedMenu_) {
    ConvertAttachedItems(true);
    RemoveFreeNotification(attachedMenu_);
  }
  attachedMenu_ = value;
  if (!value) return;
  FreeNotification(value);
  ConvertAttachedItems(false);
}

void TCustomMenus97::ConvertAttachedItems(bool restore) {
  if (!attachedMenu_) return;
  // Widths worked out before belong to the items as they were.
  siblingWidths_.reset();
  ConvertItems(attachedMenu_->Items(), restore);
}

void TCustomMenus97::ConvertItems(TMenuItem* item, bool restore) {
  if (!item || !attachedMenu_) return;
  const HMENU menu = attachedMenu_->Handle();
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    ConvertItems(child, restore);
    if (child->Caption() == L"-") continue; // the platform's own separator
    const UINT flags =
        (child->Enabled() ? 0 : MF_DISABLED | MF_GRAYED) | BreakFlags(child->Break());
    const UINT command = child->Command();
    // An item converted already is left as it is: changing it again would
    // cost a new measuring of its menu, and its state holds the platform's
    // marks of a menu on screen (the highlight, the open sub-menu), which
    // the platform needs to close that sub-menu.
    if (!restore && IsConverted(menu, command, flags)) continue;
    if (child->Count() > 0) {
      // Replacing an item that opens a sub-menu would destroy the sub-menu,
      // which its item still owns: only the item's type and data change.
      MENUITEMINFOW info{sizeof(info)};
      info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
      info.fType =
          (restore ? MFT_STRING : MFT_OWNERDRAW) | (flags & (MF_MENUBREAK | MF_MENUBARBREAK));
      info.fState = child->Enabled() ? 0 : MFS_DISABLED;
      info.dwItemData = restore ? 0 : reinterpret_cast<ULONG_PTR>(this);
      std::wstring caption = child->Caption();
      if (restore) {
        info.fMask |= MIIM_STRING;
        info.dwTypeData = caption.data();
      }
      SetMenuItemInfoW(menu, command, FALSE, &info);
    } else if (restore) {
      ModifyMenuW(menu, command, MF_BYCOMMAND | flags, command, child->Caption().c_str());
    } else {
      ModifyMenuW(menu, command, MF_BYCOMMAND | flags | MF_OWNERDRAW, command,
                  reinterpret_cast<LPCWSTR>(this));
    }
  }
}

bool TCustomMenus97::IsConverted(HMENU menu, UINT command, UINT flags) const {
  MENUITEMINFOW info{sizeof(info)};
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA;
  if (!GetMenuItemInfoW(menu, command, FALSE, &info)) return false;
  const UINT breaks = MFT_MENUBREAK | MFT_MENUBARBREAK;
  return (info.fType & MFT_OWNERDRAW) && info.dwItemData == reinterpret_cast<ULONG_PTR>(this) &&
         (info.fType & breaks) == (flags & breaks) &&
         ((info.fState & MFS_DISABLED) != 0) == ((flags & MF_DISABLED) != 0);
}

TMenuItem* TCustomMenus97::FindCommandItem(WORD command) {
  if (!attachedMenu_) return nullptr;
  // An index of the commands, made again whenever the menu changed: every
  // request looks an item up, and a walk of the whole menu each time would
  // make a menu of n items cost n squared.
  TMenuItem* root = attachedMenu_->Items();
  if (commandIndex_.Root != root || commandIndex_.Revision != root->Revision() ||
      commandIndex_.Items.empty()) {
    commandIndex_.Root = root;
    commandIndex_.Revision = root->Revision();
    commandIndex_.Items.clear();
    auto add = [this](auto& self, TMenuItem* item) -> void {
      for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        commandIndex_.Items.emplace(child->Command(), child);
        self(self, child);
      }
    };
    add(add, root);
  }
  if (auto found = commandIndex_.Items.find(command); found != commandIndex_.Items.end())
    return found->second;
  TForm* form = OwnerForm();
  if (form && form->WindowMenu() && form->FormStyle() == fsMDIForm)
    for (TMenuItem* copy : windowItemCopies_)
      if (copy->HelpContext() == command) return copy;
  return nullptr;
}

void TCustomMenus97::InitItemTags(TMenuItem* item, int level) {
  if (!item) return;
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    InitItemTags(child, level + 1);
    if (child->Tag() == 0)
      child->SetTag(level == 0 && !IsPopupFlavour() ? kMenuBarTag : kNoImageTag);
  }
}

void TCustomMenus97::InitTags() {
  if (attachedMenu_) InitItemTags(attachedMenu_->Items(), 0);
}

void TCustomMenus97::MeasureItem(TMenuItem* item, int& height, int& width) {
  if (OnMeasureItem) OnMeasureItem(attachedMenu_, item, height, width);
}

void TCustomMenus97::StyleChanged(TObject*) {}
void TCustomMenus97::DrawBarItem(TMenuItem*, RECT&, TOwnerDrawState) {}
void TCustomMenus97::Reserved() {}

void TCustomMenus97::FontChanged(TObject* sender) {
  ++fontRevision_; // every measured width goes with the font
  StyleChanged(sender);
}

void TCustomMenus97::ClearWindowItems() {
  for (TMenuItem* copy : windowItemCopies_) copy->Free();
  windowItemCopies_.clear();
}

void TCustomMenus97::PassOnToForm(TMessage& message) { formSubclass_.CallPrevious(message); }

TCustomMenus97::ItemRequestRoute::ItemRequestRoute(TMessage& message, bool active)
    : outer_(answeringRequest) {
  if (!active) return;
  ULONG_PTR data = 0;
  if (message.Msg == WM_DRAWITEM) {
    const auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(message.LParam);
    if (request && request->CtlType == ODT_MENU) data = request->itemData;
  } else if (message.Msg == WM_MEASUREITEM && message.WParam == 0) {
    const auto* request = reinterpret_cast<const MEASUREITEMSTRUCT*>(message.LParam);
    if (request) data = request->itemData;
  }
  // The request record lives until the first procedure returns, so no other
  // request has its address meanwhile.
  if (!data || message.LParam == outer_) return;
  TCustomMenus97* component = FromItemData(data);
  if (!component) return;
  answeringRequest = message.LParam;
  try {
    component->Dispatch(message);
  } catch (...) {
    // No destructor runs for this route: a mark left behind would silence
    // the next request whose record lies at the same address.
    answeringRequest = outer_;
    throw;
  }
  answered_ = true;
}

TCustomMenus97::ItemRequestRoute::~ItemRequestRoute() {
  if (answered_) answeringRequest = outer_;
}

void TCustomMenus97::AssignLook(TCustomMenus97& source) {
  SetBannerImage(source.BannerImage());
  SetBannerJustification(source.BannerJustification());
  SetBannerWidth(source.BannerWidth());
  SetBannerFont(source.BannerFont());
  SetBannerColor(source.BannerColor());
  SetBanner(source.Banner());
  SetItemHeight(source.ItemHeight());
  SetItemWidth(source.ItemWidth());
  SetImages(source.Images());
  SetFont(source.Font());
  SetBrush(source.Brush());
  SetHiliteBar(source.HiliteBar());
  SetHiliteFont(source.HiliteFont());
  SetMenus97Look(source.Menus97Look());
  SetColorMode(source.ColorMode());
}

void TCustomMenus97::MenuOpening(HMENU menu) {
  // A mode or high contrast switched since the last menu shows in this one.
  UsePalette(RefreshPalette(colorMode_));
  PaintMenuBackground(menu);
  if (banner_) bannerPending_ = true;
  itemAreaOrigins_.clear(); // a new window, maybe elsewhere
}

void TCustomMenus97::SetFixedDpi(UINT dpi) {
  fixedDpi_ = dpi;
  FollowDpi();
}

void TCustomMenus97::FollowDpi() {
  UINT dpi = fixedDpi_;
  if (!dpi) dpi = IsMainMenuFlavour() ? DpiOfWindow(MenuWindowHandle()) : DpiAtCursor();
  if (dpi == dpi_) return;
  dpi_ = dpi;
  ++fontRevision_; // measured text widths are the old scale's
  bannerPicture_.Bitmap.reset();
  LoadMarks();
}

void TCustomMenus97::LoadMarks() {
  // The resources' pictures at 96 dpi in the light look; elsewhere painted at
  // the scale, since a stretched 17-pixel glyph has uneven strokes, or in the
  // palette's colours.
  if (dpi_ == kDesignDpi && palette_.Kind == TPaletteKind::Light) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    radioMarkBitmap_.LoadFromResourceName(module, L"RadioMark");
    checkMarkBitmap_.LoadFromResourceName(module, L"CheckMark");
    return;
  }
  const TMenuMarkColours colours{palette_.MarkInk, palette_.MarkBoard, palette_.MarkClear};
  PaintMenuMark(radioMarkBitmap_, TMenuMarkKind::Radio, dpi_, colours);
  PaintMenuMark(checkMarkBitmap_, TMenuMarkKind::Check, dpi_, colours);
}

void TCustomMenus97::AssignScaledFont(TFont& target, const TFont& source) const {
  target.Assign(source);
  target.SetHeight(Scaled(source.Height()));
}

void TCustomMenus97::UseFont(const TFont& source, COLORREF TPalette::*role) {
  AssignScaledFont(canvas_.Font(), source);
  canvas_.Font().SetColor(static_cast<TColor>(palette_.ColorOf(source.Color(), role)));
}

void TCustomMenus97::UseBrush(COLORREF TPalette::*role) {
  canvas_.Brush().Assign(brush_);
  canvas_.Brush().SetColor(static_cast<TColor>(palette_.ColorOf(brush_.Color(), role)));
}

int TCustomMenus97::CellWidth() const {
  // An image list's pictures are at the screen's scale already; the check
  // cell came from the system's metrics at the system's DPI.
  if (images_) return images_->Width() + Scaled(kCellMargin);
  return ScaleToDpi(checkCellWidth_, dpi_, SystemDpi());
}

int TCustomMenus97::CellHeight() const {
  if (images_) return images_->Height() + Scaled(kCellMargin);
  return ScaleToDpi(checkCellHeight_, dpi_, SystemDpi());
}

void TCustomMenus97::MenuLoopEnded() {
  replacedBackgrounds_.clear();
  bannerPicture_.Bitmap.reset();
  itemAreaOrigins_.clear();
}

bool TCustomMenus97::HandleMenuMessage(TMessage& message) {
  switch (message.Msg) {
  case WM_MENUCHAR:
    return AnswerMenuChar(message);
  case WM_EXITMENULOOP:
    MenuLoopEnded();
    return false;
  default:
    return false;
  }
}

void TCustomMenus97::FormWndProc(TMessage& message) {
  const ItemRequestRoute route(message, attachedMenu_ != nullptr); // until it is passed on
  if (attachedMenu_) {
    switch (message.Msg) {
    case WM_INITMENUPOPUP:
      CopyWindowList(message);
      MenuOpening(reinterpret_cast<HMENU>(message.WParam));
      break;
    case WM_ENTERMENULOOP:
      windowListCopied_ = false;
      break;
    case CM_MENUCHANGED:
      ConvertAttachedItems(false);
      break;
    default:
      if (HandleMenuMessage(message)) return;
      break;
    }
  }
  PassOnToForm(message);
}

void TCustomMenus97::CopyWindowList(TMessage& message) {
  const auto menu = reinterpret_cast<HMENU>(message.WParam);
  TForm* form = OwnerForm();
  if (windowListCopied_ || !form || !form->WindowMenu() ||
      !attachedMenu_->FindItem(message.WParam, fkHandle) || form->FormStyle() != fsMDIForm ||
      !form->WindowMenu()->HandleAllocated() || form->WindowMenu()->Handle() != menu)
    return;
  const int count = GetMenuItemCount(menu);
  // The platform appends the window list after the menu's own items and a
  // separator.
  for (int position = form->WindowMenu()->Count() + 1; position < count; ++position) {
    wchar_t text[kWindowListTextSize] = {};
    MENUITEMINFOW info{sizeof(info)};
    info.fMask = MIIM_STATE | MIIM_TYPE;
    info.dwTypeData = text;
    info.cch = kWindowListTextSize;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info)) continue;
    auto* copy = new TMenuItem(nullptr);
    const std::wstring_view whole(text);
    if (auto tab = whole.find(L'\t'); tab != std::wstring_view::npos) {
      copy->SetCaption(std::wstring(whole.substr(0, tab)));
      copy->SetShortCut(TextToShortCut(whole.substr(tab + 1)));
    } else {
      copy->SetCaption(std::wstring(whole));
    }
    copy->SetChecked((info.fState & MFS_CHECKED) != 0);
    copy->SetDefault((info.fState & MFS_DEFAULT) != 0);
    copy->SetTag(kNoImageTag);
    MENUITEMINFOW id{sizeof(id)};
    id.fMask = MIIM_ID;
    GetMenuItemInfoW(menu, position, TRUE, &id);
    copy->SetHelpContext(static_cast<int>(id.wID));
    bool known = false;
    for (TMenuItem* existing : windowItemCopies_)
      if (existing->HelpContext() == copy->HelpContext()) {
        existing->SetChecked(copy->Checked());
        known = true;
      }
    if (known)
      copy->Free();
    else
      windowItemCopies_.insert(windowItemCopies_.begin(), copy);
    ModifyMenuW(menu, id.wID, MF_BYCOMMAND | MF_OWNERDRAW, id.wID, reinterpret_cast<LPCWSTR>(this));
  }
  windowListCopied_ = true;
}

int TCustomMenus97::FindAccelIndex(TMessage& message) {
  if (Has(csDesigning) || !attachedMenu_) return -1;
  const auto key = static_cast<wchar_t>(LOWORD(message.WParam));
  TMenuItem* open = OpenMenuItem(*attachedMenu_, reinterpret_cast<HMENU>(message.LParam));
  if (!open) return -1;
  for (int i = 0; i < open->Count(); ++i) {
    TMenuItem* child = open->Items(i);
    if (child->Enabled() && IsAccel(key, child->Caption())) return child->MenuIndex();
  }
  return -1;
}

bool TCustomMenus97::AnswerMenuChar(TMessage& message) {
  if (const int index = FindAccelIndex(message); index >= 0) {
    message.Result = MAKELRESULT(index, MNC_EXECUTE);
    return true;
  }
  if (Has(csDesigning) || !attachedMenu_) return false;
  const auto menu = reinterpret_cast<HMENU>(message.LParam);
  TMenuItem* open = OpenMenuItem(*attachedMenu_, menu);
  if (!open) return false;
  if (auto answer = FirstLetterAnswer(*open, static_cast<wchar_t>(LOWORD(message.WParam)),
                                      HighlightedPosition(menu))) {
    message.Result = *answer;
    return true;
  }
  return false;
}

const TMessageMap& TCustomMenus97::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TCustomMenus97::WMDrawItem>(WM_DRAWITEM),
      Handler<&TCustomMenus97::WMMeasureItem>(WM_MEASUREITEM),
      Handler<&TCustomMenus97::CNDrawItem>(CN_DRAWITEM),
      Handler<&TCustomMenus97::CNMeasureItem>(CN_MEASUREITEM),
  };
  static const TMessageMap map{&TComponent::ClassMessages(), handlers};
  return map;
}

} // namespace trelvix
