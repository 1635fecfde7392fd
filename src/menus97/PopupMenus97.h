#pragma once
#include "menus97/CustomPopupMenus97.h"

namespace trelvix {

// The popup styling component as form descriptions name it: it publishes the
// settings of TCustomMenus97 and PopupMenu.
class TPopupMenus97 : public TCustomPopupMenus97 {
public:
  explicit TPopupMenus97(TComponent* owner) : TCustomPopupMenus97(owner) {}
  std::wstring_view ClassName() const override { return L"TPopupMenus97"; }

  static const TPropertyMap& ClassProperties();
  const TPropertyMap& Properties() const override { return ClassProperties(); }
};

} // namespace trelvix
