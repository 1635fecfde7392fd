/*
 * Adds the PopupMenu property to the settings inherited from TCustomMenus97, by chaining a one-row
 * table to that class's map.
 */
#include "menus97/PopupMenus97.h"

#include "ui/forms/PropertySetters.h"

namespace trelvix {

namespace {
const TPropertyInfo kPopupMenus97Properties[] = {
    PropComponent<TPopupMenu, &TCustomPopupMenus97::SetPopupMenu>(L"PopupMenu"),
};
} // namespace

const TPropertyMap& TPopupMenus97::ClassProperties() {
  static const TPropertyMap map{&TCustomMenus97::ClassProperties(), kPopupMenus97Properties};
  return map;
}

} // namespace trelvix
