/*
 * Adds the main-menu settings to the base component's property table, tying each published name to
 * the setter that applies it.
 */
#include "menus97/MainMenus97.h"

#include "menus97/CustomMenuBar97.h"
#include "ui/forms/PropertySetters.h"
#include "ui/menus/MainMenu.h"

namespace trelvix {

namespace {
const TPropertyInfo kMainMenus97Properties[] = {
    PropComponent<TMainMenu, &TCustomMainMenus97::SetMainMenu>(L"MainMenu"),
    PropBool<&TCustomMainMenus97::SetHideMenuBar>(L"HideMenuBar"),
    PropComponent<TCustomMenuBar97, &TCustomMainMenus97::SetToolBar>(L"ToolBar"),
};
} // namespace

const TPropertyMap& TMainMenus97::ClassProperties() {
  // Built once, on the first call; linking the base map keeps the inherited settings published
  // too.
  static const TPropertyMap map{&TCustomMenus97::ClassProperties(), kMainMenus97Properties};
  return map;
}

} // namespace trelvix
