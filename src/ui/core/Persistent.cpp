/*
 * Looks up published properties along the chain of class maps, which ends here with a null Base.
 */
#include "ui/core/Persistent.h"

namespace trelvix {

const TPropertyMap& TPersistent::ClassProperties() {
  static const TPropertyMap map{nullptr, {}};
  return map;
}

const TPropertyInfo* TPersistent::FindProperty(std::wstring_view name) const {
  for (const TPropertyMap* map = &Properties(); map; map = map->Base)
    for (const TPropertyInfo& info : map->Properties)
      if (name == info.Name) return &info;
  return nullptr;
}

} // namespace trelvix
