#include "menus97/CustomPopupMenus97.h"

#include "ui/forms/Application.h"
#include "ui/menus/MenuItem.h"

namespace trelvix {

namespace {

constexpr wchar_t kPopupListClass[] = L"TPUtilWindow";
// Caption and hint of the probe's item; the hint comes back through the
// application's when the popup list knows the probe's command.
constexpr wchar_t kProbeText[] = L"TPUtilWindow";
// Class names are read into a buffer of this size (so cut to one less).
constexpr int kClassNameBuffer = 50;

// The popup-list window and the number of components subclassing it, shared
// by the process from the first component's creation to the last one's end.
struct PopupListShared {
  HWND Handle = nullptr;
  int StyleCount = 0;
};
PopupListShared& Shared() {
  static PopupListShared shared;
  return shared;
}

bool IsPopupListClass(HWND wnd) {
  wchar_t name[kClassNameBuffer] = {};
  GetClassNameW(wnd, name, kClassNameBuffer);
  return std::wstring_view(name) == kPopupListClass;
}

} // namespace

HWND TCustomPopupMenus97::PopupListHandle() { return Shared().Handle; }
int TCustomPopupMenus97::PopupStyleCount() { return Shared().StyleCount; }

TCustomPopupMenus97::TCustomPopupMenus97(TComponent* owner) : TCustomMenus97(owner) {
  // Only the first component of the process searches; the others subclass
  // the window it found, on top of it.
  PopupListShared& shared = Shared();
  ++shared.StyleCount;
  try {
    const bool found = shared.StyleCount > 1 || FindPopupList();
    // The window goes with the last popup menu of the process.
    if (!found || !IsWindow(shared.Handle)) {
      --shared.StyleCount;
      return;
    }
    popupListSubclass_.Install(shared.Handle,
                               [this](TMessage& message) { PopupListWndProc(message); });
  } catch (...) {
    --shared.StyleCount;
    throw;
  }
}

TCustomPopupMenus97::~TCustomPopupMenus97() {
  if (popupListSubclass_.Installed()) {
    --Shared().StyleCount;
    popupListSubclass_.Remove();
  }
}

TPopupMenu* TCustomPopupMenus97::PopupMenu() const {
  return dynamic_cast<TPopupMenu*>(AttachedMenu());
}

bool TCustomPopupMenus97::FindPopupList() {
  // A probe only the popup list knows: its procedure answers a selection of
  // the probe's command by setting the application's hint to the item's.
  auto* probe = new TPopupMenu(this);
  auto* item = new TMenuItem(this);
  struct ProbeGuard {
    TPopupMenu* Menu;
    TMenuItem* Item;
    ~ProbeGuard() {
      Menu->Free();
      Item->Free();
    }
  } guard{probe, item};
  probe->SetName(L"TPUtilPopup");
  item->SetName(L"TPUtilItem");
  item->SetCaption(kProbeText);
  item->SetHint(kProbeText);
  probe->Items()->Add(item);

  PopupListShared& shared = Shared();
  shared.Handle = FindWindowW(kPopupListClass, L"");
  DWORD ownProcess = 0;
  if (Application) GetWindowThreadProcessId(Application->Handle(), &ownProcess);
  const WORD command = item->Command();
  for (; shared.Handle; shared.Handle = GetWindow(shared.Handle, GW_HWNDNEXT)) {
    if (!Application || !IsPopupListClass(shared.Handle)) continue;
    DWORD process = 0;
    GetWindowThreadProcessId(shared.Handle, &process);
    if (process != ownProcess) continue;
    Application->SetHint(L"");
    SendMessageW(shared.Handle, WM_MENUSELECT, MAKEWPARAM(command, 0), command);
    if (Application->Hint() == kProbeText) {
      Application->SetHint(L"");
      return true;
    }
  }
  return false;
}

void TCustomPopupMenus97::PopupListWndProc(TMessage& message) {
  const ItemRequestRoute route(message, AttachedMenu() != nullptr); // until it is passed on
  if (AttachedMenu()) {
    switch (message.Msg) {
    case WM_INITMENU:
    case CM_MENUCHANGED:
      ConvertAttachedItems(false);
      break;
    case WM_INITMENUPOPUP:
      ConvertAttachedItems(false);
      MenuOpening(reinterpret_cast<HMENU>(message.WParam));
      break;
    default:
      if (HandleMenuMessage(message)) return;
      break;
    }
  }
  popupListSubclass_.CallPrevious(message);
}

void TCustomPopupMenus97::CalcBannerRect() {
  if (!AttachedMenu()) return;
  const HMENU menu = AttachedMenu()->Handle();
  const HWND window = MenuWindowHandle();
  RECT r{};
  GetMenuItemRect(window, menu, 0, &r);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    RECT item{};
    if (GetMenuItemRect(window, menu, i, &item) && item.bottom > r.bottom) r.bottom = item.bottom;
  }
  const int left = r.left + Scaled(BannerWidth()) + Scaled(kBannerGap);
  r.left = left;
  OffsetRect(&r, -left, -r.top);
  r.right = r.left + Scaled(BannerWidth());
  SetBannerRect(r);
}

} // namespace trelvix
