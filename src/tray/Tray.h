#pragma once
// kxTray: one icon in the taskbar notification area, on the window of the
// form that owns the component.
#include "tray/MsgComponent.h"
#include "tray/TrayIcon.h"
#include "tray/TrayResources.h"
#include "ui/core/Events.h"
#include "ui/core/Handles.h"

#include <shellapi.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace trelvix {

class TPopupMenu;

// The shell's callback message for the icon; LParam carries the mouse message.
inline constexpr UINT WM_TRAYNOTIFY = 0x278C;

// Shows one icon (ID 1) with a tip in the notification area, keeps it current
// when its properties change, and turns the shell's mouse notifications into
// events and a popup menu. The icon is added when loading ends (unless Active
// was set False) and removed when the component is destroyed; it is added
// again when the shell announces a new taskbar.
class TkxTray : public TkxMsgComponent {
public:
  explicit TkxTray(TComponent* owner);
  ~TkxTray() override;

  std::wstring_view ClassName() const override { return L"TkxTray"; }

  // The shell's notification-area call; tests put a recorder here.
  using TShellNotifyIcon = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);
  static TShellNotifyIcon ShellNotifyIcon;
  // The DPI the notification area draws at (the primary monitor's); tests
  // put another scale here.
  using TDpiQuery = UINT (*)();
  static TDpiQuery NotificationAreaDpi;

  static constexpr UINT kIconId = 1;
  static constexpr size_t kMaxTipLength = 63;
  static constexpr size_t kMaxBalloonTitleLength = 63;
  static constexpr size_t kMaxBalloonTextLength = 255;

  // When the shell refuses the icon (at logon it may not be ready yet), the
  // add is tried again after each of these delays, then only on a new
  // taskbar. Tests shorten them.
  static std::vector<std::chrono::milliseconds> AddRetryDelays;

  // At run time True only while the shell was handed an icon handle.
  bool Active() const;
  void SetActive(bool value);
  // A picture wins over the resource list.
  TkxTrayIcon& Icon() { return *FIcon; }
  void SetIcon(const TIcon& value);
  TkxTrayResources& IconResources() { return *FIconResources; }
  void SetIconResources(const TStringList& value);
  // The line of IconResources to show while there is no picture.
  int IconIndex() const { return FIconIndex; }
  void SetIconIndex(int value);
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* value);
  // At most 63 characters; follows the component's name until it is set.
  std::wstring Tip() const;
  void SetTip(const std::wstring& value);

  TNotifyEvent ShowMenu;        // right button pressed, before the menu
  TNotifyEvent SimpelFunction;  // left button pressed
  TNotifyEvent DefaultFunction; // left double click

  // The record last handed to the shell.
  const NOTIFYICONDATAW& IconData() const { return FIconData; }

  // Shows a balloon on the icon (texts cut to what the shell takes). False
  // when no icon is shown or the shell refuses it.
  bool ShowBalloon(const std::wstring& title, const std::wstring& text,
                   DWORD iconFlags = NIIF_ERROR);

  virtual void AddIcon();
  virtual void DeleteIcon();
  virtual void UpdateIcon();
  // Pops the popup menu (or another menu of its owner's, as it pops its own)
  // up at point (screen coordinates); nothing while a menu is being built or
  // is open.
  virtual void ShowPopup(POINT point, TPopupMenu* menu = nullptr);
  bool MenuBusy() const { return FMenuBusy; }
  // Refreshes the shown icon if the handle to show changed.
  virtual void IconChanged();
  // The icon to show: the picture's, else the named resource's at the
  // notification area's small-icon size, else 0.
  HICON GetIconHandle() const;

  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  void SetName(const std::wstring& name) override;
  // Registered messages arrive here; the shell's "TaskbarCreated" re-adds the icon.
  void DefaultHandler(TMessage& message) override;

  static const TMessageMap& ClassMessages();
  const TMessageMap& Messages() const override { return ClassMessages(); }
  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }

protected:
  void WMTrayNotify(TMessage& message);
  // The add retry's timer on the form's window.
  void WMTimer(TMessage& message);
  // The session ends (log off, shut down): the icon goes while the shell is
  // still there to take it away.
  void WMEndSession(TMessage& message);
  // The display's scale may have changed: the resource icon follows it.
  void WMScaleMayHaveChanged(TMessage& message);
  void DoSimpelFunction();
  void DoDefaultFunction();
  void DoShowMenu();

private:
  void SetTipFlag();
  void ScheduleAddRetry();
  void StopAddRetry();
  void PopupAt(POINT point, TPopupMenu* menu = nullptr);

  bool FActive = true;
  NOTIFYICONDATAW FIconData{}; // the first version's fields only (cbSize says so)
  std::unique_ptr<TkxTrayResources> FIconResources;
  int FIconIndex = 0;
  std::unique_ptr<TkxTrayIcon> FIcon;
  // The resource icon at the notification area's size. Kept, so that asking
  // again gives the same handle and the shell is not handed a new icon each
  // time; loaded again when the name or the size changes.
  struct SizedResourceIcon {
    std::wstring Name;
    int Size = 0;
    UniqueHIcon Handle;
  };
  mutable SizedResourceIcon FResourceIcon;
  TPopupMenu* FPopupMenu = nullptr; // not owned; cleared when it is destroyed
  bool FTipSet = false;
  size_t FAddRetries = 0; // retries made since the last refused add
  bool FRetryPending = false;
  bool FMenuBusy = false; // the menu is being built or is open
};

} // namespace trelvix
