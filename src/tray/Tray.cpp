#include "tray/Tray.h"

#include "ui/forms/Form.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/Dpi.h"
#include "ui/menus/PopupMenu.h"

#include <algorithm>

namespace trelvix {

namespace {

// Broadcast by the shell to every top-level window when it has made a new
// taskbar, for example after a restart of the shell; icons must be added again.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

// The timer of the add retry, on the form's window.
constexpr UINT_PTR kAddRetryTimer = WM_TRAYNOTIFY;

// Copies text into a fixed field of the shell's record, cut to at most
// maxLength characters (never half of a surrogate pair), zero-filled.
template <size_t N>
void CopyField(wchar_t (&field)[N], const std::wstring& text, size_t maxLength) {
  static_assert(N > 0);
  size_t length = std::min({text.size(), maxLength, N - 1});
  if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
  std::fill(std::begin(field), std::end(field), L'\0');
  std::copy_n(text.begin(), length, field);
}

} // namespace

TkxTray::TShellNotifyIcon TkxTray::ShellNotifyIcon = &Shell_NotifyIconW;

TkxTray::TDpiQuery TkxTray::NotificationAreaDpi = [] {
  // The taskbar's notification area lives on the primary monitor.
  return DpiOfMonitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
};

// About a minute in all.
std::vector<std::chrono::milliseconds> TkxTray::AddRetryDelays = {
    std::chrono::seconds(2), std::chrono::seconds(4), std::chrono::seconds(8),
    std::chrono::seconds(16), std::chrono::seconds(30)};

TkxTray::TkxTray(TComponent* owner)
    : TkxMsgComponent(owner), FIconResources(std::make_unique<TkxTrayResources>(this)),
      FIcon(std::make_unique<TkxTrayIcon>(this)) {
  FIconResources->Add(L"MAINICON");
}

TkxTray::~TkxTray() {
  DeleteIcon();
  FIcon.reset();
  FIconResources.reset();
}

bool TkxTray::Active() const { return (Has(csDesigning) || FIconData.hIcon) ? FActive : false; }

void TkxTray::SetActive(bool value) {
  // While loading no icon is shown yet: the value is kept for the end of
  // loading, which adds the icon only when it is True.
  if (Has(csLoading) && !Has(csDesigning)) {
    FActive = value;
    return;
  }
  if (value == Active()) return;
  FActive = value;
  if (value)
    AddIcon();
  else
    DeleteIcon();
}

void TkxTray::SetIcon(const TIcon& value) {
  FIcon->Assign(value);
  UpdateIcon();
}

void TkxTray::SetIconResources(const TStringList& value) {
  FIconResources->Assign(value);
  UpdateIcon();
}

void TkxTray::SetIconIndex(int value) {
  if (value == FIconIndex) return;
  FIconIndex = value;
  if (!FIcon->Handle()) UpdateIcon(); // with a picture the index does not matter
}

void TkxTray::SetPopupMenu(TPopupMenu* value) {
  if (value == FPopupMenu) return;
  FPopupMenu = value;
  if (value) FreeNotification(value);
}

std::wstring TkxTray::Tip() const { return FIconData.szTip; }

void TkxTray::SetTip(const std::wstring& value) {
  FTipSet = true;
  CopyField(FIconData.szTip, value, kMaxTipLength);
  UpdateIcon();
}

void TkxTray::SetTipFlag() {
  if (FIconData.szTip[0])
    FIconData.uFlags |= NIF_TIP;
  else
    FIconData.uFlags &= ~NIF_TIP;
}

HICON TkxTray::GetIconHandle() const {
  if (HICON picture = FIcon->Handle()) return picture;
  if (FIconResources->Count() == 0) return nullptr;
  if (FIconIndex >= FIconResources->Count()) return nullptr;
  // A negative index raises the list's index error.
  const std::wstring& name = FIconResources->Strings(FIconIndex);
  const int size = SystemMetricForDpi(SM_CXSMICON, NotificationAreaDpi());
  if (FResourceIcon.Name != name || FResourceIcon.Size != size) {
    // Loaded before the old one goes, so that the two handles differ and the
    // change reaches the shell.
    FResourceIcon.Handle = LoadIconResourceAtSize(GetModuleHandleW(nullptr), name, size);
    FResourceIcon.Name = name;
    FResourceIcon.Size = size;
  }
  return FResourceIcon.Handle.get();
}

void TkxTray::AddIcon() {
  if (Has(csDesigning)) return;
  FIconData.cbSize = NOTIFYICONDATAW_V1_SIZE;
  if (!FWindowHandle && FForm) SetWindowHandle(FForm->Handle());
  FIconData.hWnd = FWindowHandle;
  FIconData.uID = kIconId;
  FIconData.uCallbackMessage = WM_TRAYNOTIFY;
  FIconData.hIcon = GetIconHandle();
  FIconData.uFlags = NIF_MESSAGE | NIF_ICON;
  SetTipFlag();
  if (!FIconData.hIcon || !FIconData.hWnd) return;
  if (ShellNotifyIcon(NIM_ADD, &FIconData)) {
    StopAddRetry();
    FAddRetries = 0;
  } else {
    ScheduleAddRetry();
  }
}

void TkxTray::ScheduleAddRetry() {
  if (FRetryPending || FAddRetries >= AddRetryDelays.size()) return;
  const auto delay = static_cast<UINT>(AddRetryDelays[FAddRetries].count());
  FRetryPending = SetTimer(FWindowHandle, kAddRetryTimer, delay, nullptr) != 0;
}

void TkxTray::StopAddRetry() {
  if (!FRetryPending) return;
  KillTimer(FWindowHandle, kAddRetryTimer);
  FRetryPending = false;
}

void TkxTray::WMTimer(TMessage& message) {
  if (message.WParam != kAddRetryTimer || !FRetryPending) return;
  StopAddRetry();
  ++FAddRetries;
  AddIcon();
}

void TkxTray::WMScaleMayHaveChanged(TMessage&) {
  // Only a shown resource icon has a size to follow; a picture is shown as
  // given, and a tray without an icon is not asked for one here.
  if (Active() && !FIcon->Handle()) IconChanged();
}

void TkxTray::WMEndSession(TMessage& message) {
  if (!message.WParam) return; // the session goes on
  DeleteIcon();
}

bool TkxTray::ShowBalloon(const std::wstring& title, const std::wstring& text, DWORD iconFlags) {
  if (Has(csDesigning) || !Active()) return false;
  // The balloon fields exist only in the record's later versions; the icon's
  // own record keeps its first version.
  NOTIFYICONDATAW balloon{};
  balloon.cbSize = sizeof balloon;
  balloon.hWnd = FIconData.hWnd;
  balloon.uID = FIconData.uID;
  balloon.uFlags = NIF_INFO;
  CopyField(balloon.szInfoTitle, title, kMaxBalloonTitleLength);
  CopyField(balloon.szInfo, text, kMaxBalloonTextLength);
  balloon.dwInfoFlags = iconFlags;
  return ShellNotifyIcon(NIM_MODIFY, &balloon) != FALSE;
}

void TkxTray::UpdateIcon() {
  if (Has(csDesigning) || !Active()) return;
  SetTipFlag();
  FIconData.hIcon = GetIconHandle();
  ShellNotifyIcon(NIM_MODIFY, &FIconData);
}

void TkxTray::DeleteIcon() {
  if (Has(csDesigning)) return;
  StopAddRetry(); // a retry must not bring back an icon taken away
  FIconData.uFlags = 0;
  ShellNotifyIcon(NIM_DELETE, &FIconData);
}

void TkxTray::IconChanged() {
  if (GetIconHandle() != FIconData.hIcon) UpdateIcon();
}

namespace {

// Set for the life of the object.
class BusyScope {
public:
  explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

private:
  bool& flag_;
};

} // namespace

void TkxTray::ShowPopup(POINT point, TPopupMenu* menu) {
  if (FMenuBusy) return;
  BusyScope busy(FMenuBusy);
  PopupAt(point, menu);
}

void TkxTray::PopupAt(POINT point, TPopupMenu* menu) {
  if (Has(csDesigning)) return;
  if (!menu) menu = FPopupMenu;
  if (!menu || !menu->AutoPopup) return;
  // Without the foreground the menu would not close when the user clicks
  // elsewhere.
  SetForegroundWindow(FWindowHandle);
  menu->PopupComponent = this;
  menu->Popup(point.x, point.y);
}

void TkxTray::Loaded() {
  TkxMsgComponent::Loaded();
  if (FActive) AddIcon();
}

void TkxTray::Notification(TComponent* component, TOperation operation) {
  TkxMsgComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component && component == FPopupMenu)
    SetPopupMenu(nullptr);
}

void TkxTray::SetName(const std::wstring& name) {
  TkxMsgComponent::SetName(name);
  if (!FTipSet) {
    SetTip(name);
    FTipSet = false;
  }
}

void TkxTray::DefaultHandler(TMessage& message) {
  const UINT taskbarCreated = TaskbarCreatedMessage();
  if (taskbarCreated && message.Msg == taskbarCreated && Active()) {
    // A new shell is a new chance: the retries start over if it refuses too.
    StopAddRetry();
    FAddRetries = 0;
    AddIcon();
  }
}

void TkxTray::WMTrayNotify(TMessage& message) {
  const auto mouseMessage = static_cast<UINT>(message.LParam);
  switch (mouseMessage) {
  case WM_LBUTTONDOWN:
    DoSimpelFunction();
    break;
  case WM_LBUTTONDBLCLK:
    DoDefaultFunction();
    break;
  case WM_RBUTTONDOWN:
    DoShowMenu();
    break;
  default:
    break;
  }
}

void TkxTray::DoSimpelFunction() {
  if (SimpelFunction) SimpelFunction(this);
}

void TkxTray::DoDefaultFunction() {
  if (DefaultFunction) DefaultFunction(this);
}

void TkxTray::DoShowMenu() {
  // The menu loop dispatches the notifications that come while the menu is
  // open (a rebuild can take a while too): a second right press would rebuild
  // the items on the screen under the user's pointer.
  if (FMenuBusy) return;
  BusyScope busy(FMenuBusy);
  if (ShowMenu) ShowMenu(this);
  POINT cursor{};
  GetCursorPos(&cursor);
  PopupAt(cursor);
}

const TMessageMap& TkxTray::ClassMessages() {
  static const TMessageHandler handlers[] = {
      Handler<&TkxTray::WMTrayNotify>(WM_TRAYNOTIFY),
      Handler<&TkxTray::WMTimer>(WM_TIMER),
      Handler<&TkxTray::WMEndSession>(WM_ENDSESSION),
      Handler<&TkxTray::WMScaleMayHaveChanged>(WM_SETTINGCHANGE),
      Handler<&TkxTray::WMScaleMayHaveChanged>(WM_DISPLAYCHANGE),
      Handler<&TkxTray::WMScaleMayHaveChanged>(kDpiChangedMessage)};
  static const TMessageMap map{&TkxMsgComponent::ClassMessages(), handlers};
  return map;
}

namespace {

void SetIconResourcesProperty(TPersistent& self, const TPropertyValue& value, TFormReader& reader) {
  detail::Expect(value, TPropertyValue::Kind::List, reader);
  TStringList names;
  names.Assign(value.Items);
  static_cast<TkxTray&>(self).SetIconResources(names);
}

const TPropertyInfo kTrayProperties[] = {
    PropBool<&TkxTray::SetActive>(L"Active"),
    PropIcon<&TkxTray::SetIcon>(L"Icon"),
    {L"IconResources", &SetIconResourcesProperty},
    PropInt<&TkxTray::SetIconIndex>(L"IconIndex"),
    PropComponent<TPopupMenu, &TkxTray::SetPopupMenu>(L"PopupMenu"),
    PropString<&TkxTray::SetTip>(L"Tip"),
    PropEvent<&TkxTray::ShowMenu>(L"ShowMenu"),
    PropEvent<&TkxTray::SimpelFunction>(L"SimpelFunction"),
    PropEvent<&TkxTray::DefaultFunction>(L"DefaultFunction"),
};

} // namespace

const TPropertyMap& TkxTray::ClassProperties() {
  static const TPropertyMap map{&TkxMsgComponent::ClassProperties(), kTrayProperties};
  return map;
}

} // namespace trelvix
