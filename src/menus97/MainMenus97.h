#pragma once
#include "menus97/CustomMainMenus97.h"

namespace trelvix {

// The main-menu styling component as form descriptions name it: it publishes
// the settings of TCustomMenus97, MainMenu, HideMenuBar and ToolBar.
class TMainMenus97 : public TCustomMainMenus97 {
public:
  explicit TMainMenus97(TComponent* owner) : TCustomMainMenus97(owner) {}
  std::wstring_view ClassName() const override { return L"TMainMenus97"; }

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }
};

} // namespace trelvix
