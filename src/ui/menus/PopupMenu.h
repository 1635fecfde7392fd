#pragma once
#include "ui/menus/Menu.h"
#include "ui/system/MonitorLayout.h"

namespace trelvix {

// A context menu. Every popup menu of the process is tracked with the
// process's popup-list window (class "TPUtilWindow") as owner; that window
// exists while at least one popup menu exists and receives all their
// notifications.
class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  std::wstring_view ClassName() const override { return L"TPopupMenu"; }

  bool AutoPopup = true;
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;

  // Runs OnPopup, then shows the menu at the screen position and tracks it
  // until it closes. A chosen item's OnClick runs when its command arrives.
  // The menu opens inside the work area of the monitor that holds the
  // position, towards the middle of that work area (see PlaceMenuIn).
  virtual void Popup(int x, int y);

  // Replaceable for tests: the monitors the menu is placed on.
  MonitorLookup MonitorAt = &PlatformMonitorAt;

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }
};

} // namespace trelvix
