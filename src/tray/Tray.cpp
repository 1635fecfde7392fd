#include "tray/Tray.h"

#include "ui/forms/Form.h"
#include "ui/menus/PopupMenu.h"
#include "ui/forms/PropertySetters.h"

#include <algorithm>

namespace trelvix {

namespace {

// Broadcast by the shell to every top-level window when it has made a new
// taskbar, for example after a restart of the shell; icons must be added again.
UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

} // namespace

TkxTray::TShellNotifyIcon TkxTray::ShellNotifyIcon = &Shell_NotifyIconW;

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
  size_t length = std::min(value.size(), kMaxTipLength);
  // Never keep half of a surrogate pair.
  if (length < value.size() && length > 0 && IS_HIGH_SURROGATE(value[length - 1])) --length;
  FTipSet = true;
  std::fill(std::begin(FIconData.szTip), std::end(FIconData.szTip), L'\0');
  std::copy_n(value.begin(), length, FIconData.szTip);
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
  return LoadIconW(GetModuleHandleW(nullptr), FIconResources->Strings(FIconIndex).c_str());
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
  if (FIconData.hIcon && FIconData.hWnd) ShellNotifyIcon(NIM_ADD, &FIconData);
}

void TkxTray::UpdateIcon() {
  if (Has(csDesigning) || !Active()) return;
  SetTipFlag();
  FIconData.hIcon = GetIconHandle();
  ShellNotifyIcon(NIM_MODIFY, &FIconData);
}

void TkxTray::DeleteIcon() {
  if (Has(csDesigning)) return;
  FIconData.uFlags = 0;
  ShellNotifyIcon(NIM_DELETE, &FIconData);
}

void TkxTray::IconChanged() {
  if (GetIconHandle() != FIconData.hIcon) UpdateIcon();
}

void TkxTray::ShowPopup(POINT point) {
  if (Has(csDesigning)) return;
  if (!FPopupMenu || !FPopupMenu->AutoPopup) return;
  // Without the foreground the menu would not close when the user clicks
  // elsewhere.
  SetForegroundWindow(FWindowHandle);
  FPopupMenu->PopupComponent = this;
  FPopupMenu->Popup(point.x, point.y);
}

void TkxTray::Loaded() {
  TkxMsgComponent::Loaded();
  AddIcon();
}

void TkxTray::Notification(TComponent* component, TOperation operation) {
  TkxMsgComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component && component == FPopupMenu) SetPopupMenu(nullptr);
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
  if (taskbarCreated && message.Msg == taskbarCreated && Active()) AddIcon();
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
  if (ShowMenu) ShowMenu(this);
  POINT cursor{};
  GetCursorPos(&cursor);
  ShowPopup(cursor);
}

const TMessageMap& TkxTray::ClassMessages() {
  static const TMessageHandler handlers[] = {Handler<&TkxTray::WMTrayNotify>(WM_TRAYNOTIFY)};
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
