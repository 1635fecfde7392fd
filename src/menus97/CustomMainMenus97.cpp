#include "menus97/CustomMainMenus97.h"

#include "menus97/CustomMenuBar97.h"
#include "menus97/MenuHook.h"
#include "menus97/MenuSpeedButton.h"
#include "ui/forms/Application.h"
#include "ui/forms/Form.h"
#include "ui/graphics/Frame3D.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"

#include <algorithm>
#include <utility>

namespace trelvix {

namespace {

// A bar item's caption starts this far right of its cell.
constexpr int kBarTextIndent = 5;
// A tool-bar button is this many pixels wide per character of its caption.
constexpr int kButtonCharWidth = 6;
// Identifiers from here on are the platform's (system and MDI commands).
constexpr UINT kFirstPlatformId = 60000;

} // namespace

TCustomMainMenus97::TCustomMainMenus97(TComponent* owner) : TCustomMenus97(owner) {}

TCustomMainMenus97::~TCustomMainMenus97() {
  RemoveMenuHook();
  if (toolBar_) {
    if (ActiveMenuBar == toolBar_) ActiveMenuBar = nullptr;
    FreeToolBarControls();
    RemoveFreeNotification(toolBar_);
    toolBar_ = nullptr;
  }
}

TMainMenu* TCustomMainMenus97::MainMenu() const { return dynamic_cast<TMainMenu*>(AttachedMenu()); }

void TCustomMainMenus97::SetMainMenu(TMainMenu* value) { SetMenu(value); }

HWND TCustomMainMenus97::FormHandle() const {
  TForm* form = OwnerForm();
  return form && form->HandleAllocated() ? form->Handle() : nullptr;
}

void TCustomMainMenus97::RedrawMenuBar() const {
  if (HWND wnd = FormHandle()) DrawMenuBar(wnd);
}

void TCustomMainMenus97::SetHideMenuBar(bool value) {
  if (value == hideMenuBar_ || toolBar_) return;
  hideMenuBar_ = value;
  RedrawMenuBar();
}

void TCustomMainMenus97::SetToolBar(TCustomMenuBar97* value) {
  if (value == toolBar_) return;
  // The bar is watched, so that one freed first is not used afterwards.
  if (toolBar_) RemoveFreeNotification(toolBar_);
  toolBar_ = value;
  if (!value) return;
  FreeNotification(value);
  FreeToolBarControls();
  hideMenuBar_ = true;
  RedrawMenuBar();
}

void TCustomMainMenus97::Notification(TComponent* component, TOperation operation) {
  TCustomMenus97::Notification(component, operation);
  if (operation == TOperation::opRemove && component && component == toolBar_) {
    if (ActiveMenuBar == toolBar_) ActiveMenuBar = nullptr;
    toolBar_ = nullptr;
  }
}

void TCustomMainMenus97::FreeToolBarControls() {
  while (toolBar_ && toolBar_->ControlCount() > 0)
    toolBar_->Controls(toolBar_->ControlCount() - 1)->Free();
}

void TCustomMainMenus97::StyleChanged(TObject*) {
  if (!hideMenuBar_) RedrawMenuBar();
}

void TCustomMainMenus97::DrawBarItem(TMenuItem* item, RECT& rect, TOwnerDrawState state) {
  if (hideMenuBar_) return;
  TCanvas& canvas = Canvas();
  UseBrush();
  canvas.FillRect(rect);
  if (state & odSelected) {
    const auto light = static_cast<TColor>(Palette().LightEdge);
    const auto dark = static_cast<TColor>(Palette().DarkEdge);
    if (barPressed_)
      Frame3D(canvas, rect, dark, light, 1);
    else
      Frame3D(canvas, rect, light, dark, 1);
  }
  rect.left += Scaled(kBarTextIndent);
  UseFont(Font(), &TPalette::Text);
  DrawItemText(item, rect, item->Caption());
}

void TCustomMainMenus97::SyncToolBar() {
  TMenu* menu = AttachedMenu();
  const HMENU bar = menu->Handle();
  if (!CurrentMenuButton) {
    const int count = std::max(GetMenuItemCount(bar), 0);
    // Buttons are counted apart from bar positions: a position that is not
    // one of the menu's items (the system menu of a maximized MDI child)
    // gets none, and the buttons after it keep to the items' order.
    int made = 0;
    int x = 0;
    const TForm* form = OwnerForm();
    const UINT layoutDpi = form ? static_cast<UINT>(form->PixelsPerInch) : kDesignDpi;
    for (int position = 0; position < count; ++position) {
      MENUITEMINFOW info{sizeof(info)};
      info.fMask = MIIM_ID | MIIM_SUBMENU;
      if (!GetMenuItemInfoW(bar, position, TRUE, &info)) info.wID = 0;
      const UINT id = info.wID;
      if (id > 0 && id < kFirstPlatformId) {
        TMenuItem* found = menu->FindItem(id, fkCommand);
        const bool topLevel = found && found->Parent() && found->Parent()->HandleAllocated() &&
                              found->Parent()->Handle() == bar;
        if (!topLevel) {
          if (info.hSubMenu) {
            // Replacing the item would destroy its drop-down: only its kind
            // and data change.
            MENUITEMINFOW draw{sizeof(draw)};
            draw.fMask = MIIM_FTYPE | MIIM_DATA;
            draw.fType = MFT_OWNERDRAW;
            draw.dwItemData = reinterpret_cast<ULONG_PTR>(this);
            SetMenuItemInfoW(bar, position, TRUE, &draw);
          } else {
            ModifyMenuW(bar, id, MF_BYCOMMAND | MF_OWNERDRAW, id, reinterpret_cast<LPCWSTR>(this));
          }
        }
      }
      TMenuItem* item = FindCommandItem(LOWORD(id));
      if (!toolBar_ || !item) continue;
      TMenuSpeedButton* button = nullptr;
      if (made < toolBar_->ControlCount()) {
        button = dynamic_cast<TMenuSpeedButton*>(toolBar_->Controls(made));
      } else {
        button = new TMenuSpeedButton(toolBar_);
        button->SetFlat(true);
        button->SetAllowAllUp(true);
        button->SetGroupIndex(0);
        button->SetTargetWindow(FormHandle());
        button->SetParent(toolBar_);
      }
      ++made;
      if (!button) continue; // not one of ours
      const std::wstring& caption = item->Caption();
      // At the scale of the form's layout: a form that is scaled later takes
      // the buttons along with its other controls.
      const int width = ScaleToDpi(kButtonCharWidth * static_cast<int>(caption.size()), layoutDpi);
      button->SetVisible(true);
      button->SetBounds(x, button->Top(), width, button->Height());
      button->SetCaption(caption);
      // An item without sub-items drops nothing down: its button runs it.
      button->SetTag(item->Count() > 0 ? reinterpret_cast<INT_PTR>(item->Handle()) : 0);
      button->SetItemCommand(item->Command());
      button->SetHint(caption);
      x += width;
    }
    // The buttons beyond the items are kept for later, hidden.
    if (toolBar_)
      for (int i = made; i < toolBar_->ControlCount(); ++i)
        toolBar_->Controls(i)->SetVisible(false);
  }
  ConvertItems(menu->Items(), false);
}

bool TCustomMainMenus97::IsOnToolBar(const TControl* control) const {
  for (int i = 0; toolBar_ && i < toolBar_->ControlCount(); ++i)
    if (toolBar_->Controls(i) == control) return true;
  return false;
}

void TCustomMainMenus97::MenuLoopBegins() {
  barPressed_ = false;
  if (!toolBar_) return;
  InstallMenuHook();
  ActiveMenuBar = toolBar_;
  raisedAtLoopStart_ = nullptr;
  if (!CurrentMenuButton && toolBar_->ControlCount() > 0 && !toolBar_->MenuMode()) {
    CurrentMenuButton = dynamic_cast<TMenuSpeedButton*>(toolBar_->Controls(0));
    if (CurrentMenuButton) CurrentMenuButton->Perform(CM_MOUSEENTER);
    raisedAtLoopStart_ = CurrentMenuButton;
  }
}

void TCustomMainMenus97::MenuLoopEnds() {
  // Whoever installed the hook, this loop was the one it served: only one
  // menu loop runs on a thread at a time.
  RemoveMenuHook();
  if (toolBar_ && CurrentMenuButton && CurrentMenuButton->MenuDown()) {
    TMenuSpeedButton* button = CurrentMenuButton;
    button->MouseUp(mbLeft, 0, button->Left() + 1, button->Top() + 1);
    if (toolBar_->MenuMode()) button->Perform(CM_MOUSEENTER);
  }
  // A loop that no button started (the system menu, say) raised the first
  // button: it goes back to its flat look unless the bar's keyboard mode
  // highlights it or its own menu is about to drop.
  if (TMenuSpeedButton* raised = std::exchange(raisedAtLoopStart_, nullptr);
      raised && toolBar_ && !toolBar_->MenuMode() && IsOnToolBar(raised) && !raised->MenuDown())
    raised->Perform(CM_MOUSELEAVE);
  ActiveMenuBar = nullptr;
  CurrentMenuButton = nullptr;
}

void TCustomMainMenus97::FormWndProc(TMessage& message) {
  TMenu* menu = AttachedMenu();
  if (!menu) {
    TCustomMenus97::FormWndProc(message);
    return;
  }
  const bool menuMode = toolBar_ && toolBar_->MenuMode();
  switch (message.Msg) {
  case WM_WINDOWPOSCHANGING: {
    TForm* form = OwnerForm();
    if (form && form->FormStyle() == fsMDIForm && !(hideMenuBar_ && !toolBar_)) {
      PassOnToForm(message);
      SyncToolBar();
      return;
    }
    break;
  }
  case WM_NCCALCSIZE:
    PassOnToForm(message);
    // Only a window that has a menu bar has one to cover.
    if (hideMenuBar_ && Application && OwnerForm() == Application->MainForm() && message.LParam &&
        FormHandle() && GetMenu(FormHandle())) {
      auto* proposed = reinterpret_cast<RECT*>(message.LParam);
      proposed->top -= GetSystemMetrics(SM_CYMENU);
    }
    return;
  case WM_NCHITTEST:
    PassOnToForm(message);
    if (hideMenuBar_ && message.Result == HTMENU) message.Result = HTTRANSPARENT;
    return;
  case WM_GETDLGCODE:
    if (menuMode) {
      message.Result = DLGC_WANTARROWS;
      return;
    }
    break;
  case WM_KEYDOWN:
    if (menuMode && (message.WParam == VK_ESCAPE || message.WParam == VK_LEFT ||
                     message.WParam == VK_RIGHT || message.WParam == VK_DOWN)) {
      TMessage forwarded = message;
      toolBar_->WndProc(forwarded);
      message.Result = 0;
    }
    break;
  case WM_SYSCOMMAND:
    if (toolBar_ && (message.WParam & 0xFFF0) == SC_KEYMENU && message.LParam == 0) {
      toolBar_->WndProc(message);
      message.Result = 0;
      return;
    }
    break;
  case WM_INITMENUPOPUP:
    if (!hideMenuBar_ && !barPressed_ && HIWORD(message.LParam) == 0) {
      barPressed_ = true;
      RedrawMenuBar();
    }
    break;
  case WM_MENUSELECT: {
    const UINT flags = HIWORD(message.WParam);
    if (!hideMenuBar_ && reinterpret_cast<HMENU>(message.LParam) == menu->Handle() &&
        !(flags & MF_MOUSESELECT) && barPressed_) {
      barPressed_ = false;
      RedrawMenuBar();
    }
    if (hideMenuBar_ && message.LParam == 0 && flags == 0xFFFF && toolBar_) {
      message.Result = 0;
      return;
    }
    break;
  }
  case WM_ENTERMENULOOP:
    MenuLoopBegins();
    break;
  case WM_EXITMENULOOP:
    MenuLoopEnds();
    break;
  default:
    break;
  }
  TCustomMenus97::FormWndProc(message);
}

} // namespace trelvix
