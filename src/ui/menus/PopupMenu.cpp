#include "ui/menus/PopupMenu.h"

#include "ui/forms/Application.h"
#include "ui/forms/PropertySetters.h"
#include "ui/menus/PopupList.h"

#include <algorithm>

namespace trelvix {

namespace {

constexpr wchar_t kPopupListClass[] = L"TPUtilWindow";

struct PopupListState {
  HWND Window = nullptr;
  std::vector<TPopupMenu*> Menus;
};

// Lives as long as the process: menus are freed at the very end.
PopupListState& State() {
  static PopupListState* state = new PopupListState;
  return *state;
}

TMenuItem* FindInPopupMenus(UINT_PTR value, TFindItemKind kind) {
  for (TPopupMenu* menu : State().Menus)
    if (TMenuItem* item = menu->FindItem(value, kind)) return item;
  return nullptr;
}

void HandlePopupListMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
  case WM_COMMAND:
    // Menus may be freed by a click handler: look the command up again each time.
    for (size_t i = 0; i < State().Menus.size(); ++i)
      if (State().Menus[i]->DispatchCommand(LOWORD(wParam))) return;
    break;
  case WM_MENUSELECT: {
    const UINT flags = HIWORD(wParam);
    TMenuItem* item = nullptr;
    if (flags == 0xFFFF && lParam == 0) {
      item = nullptr; // the menu closed
    } else if (flags & MF_POPUP) {
      HMENU menu = reinterpret_cast<HMENU>(lParam);
      HMENU sub = menu ? GetSubMenu(menu, LOWORD(wParam)) : nullptr;
      item = FindInPopupMenus(reinterpret_cast<UINT_PTR>(sub), fkHandle);
    } else {
      item = FindInPopupMenus(LOWORD(wParam), fkCommand);
    }
    if (Application) Application->SetHint(item ? item->Hint() : std::wstring());
    break;
  }
  default:
    break;
  }
}

LRESULT CALLBACK PopupListWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  try {
    HandlePopupListMessage(msg, wParam, lParam);
  } catch (...) {
    HandleCurrentException();
    return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

void CreatePopupListWindow() {
  HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{sizeof(wc)};
  if (!GetClassInfoExW(module, kPopupListClass, &wc)) {
    wc = WNDCLASSEXW{sizeof(wc)};
    wc.lpfnWndProc = &PopupListWndProc;
    wc.hInstance = module;
    wc.lpszClassName = kPopupListClass;
    RegisterClassExW(&wc);
  }
  // A hidden top-level window, so that it can be found by class.
  State().Window = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupListClass, L"", WS_POPUP, 0, 0, 0, 0,
                                   nullptr, nullptr, module, nullptr);
}

} // namespace

void PopupList::Add(TPopupMenu* menu) {
  if (State().Menus.empty() && !State().Window) CreatePopupListWindow();
  State().Menus.push_back(menu);
}

void PopupList::Remove(TPopupMenu* menu) {
  std::erase(State().Menus, menu);
  if (State().Menus.empty() && State().Window) {
    DestroyWindow(State().Window);
    State().Window = nullptr;
  }
}

HWND PopupList::Window() { return State().Window; }
const std::vector<TPopupMenu*>& PopupList::Menus() { return State().Menus; }

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) { PopupList::Add(this); }

TPopupMenu::~TPopupMenu() { PopupList::Remove(this); }

void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  HWND owner = PopupList::Window();
  // The platform keeps a menu on its monitor but lets it run under the
  // taskbar; opening it towards the middle of the work area keeps it clear.
  const MenuPlacement place = PlaceMenuIn(MonitorAt({x, y}).Work, {x, y});
  TrackPopupMenu(Handle(), place.AlignFlags | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, place.Point.x,
                 place.Point.y, 0, owner, nullptr);
  // A menu opened from a notification icon otherwise may not open the next
  // time: the platform wants some message for the owner after tracking.
  PostMessageW(owner, WM_NULL, 0, 0);
}

namespace {
const TPropertyInfo kPopupMenuProperties[] = {
    PropField<&TPopupMenu::AutoPopup>(L"AutoPopup"),
    PropEvent<&TPopupMenu::OnPopup>(L"OnPopup"),
};
} // namespace

const TPropertyMap& TPopupMenu::ClassProperties() {
  static const TPropertyMap map{&TMenu::ClassProperties(), kPopupMenuProperties};
  return map;
}

} // namespace trelvix
