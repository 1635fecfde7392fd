#pragma once
#include "ui/graphics/Icon.h"

namespace trelvix {

class TkxTray;

// The tray component's picture. Assigning a picture tells the tray, which
// refreshes the shown icon if the handle to show changed; other changes of
// the picture tell it nothing.
class TkxTrayIcon : public TIcon {
public:
  explicit TkxTrayIcon(TkxTray* tray) : FTray(tray) {}
  std::wstring_view ClassName() const override { return L"TkxTrayIcon"; }

  void Assign(const TIcon& source) override;

private:
  TkxTray* FTray; // not owned
};

} // namespace trelvix
