// The settings of the Office 97 style menu components as form descriptions
// write them (the usable classes add their menu property).
#include "menus97/CustomMenus97.h"
#include "ui/forms/PropertySetters.h"
#include "ui/graphics/ImageList.h"

namespace trelvix {

namespace {
const TEnumName kJustifications[] = {
    {L"bjCenter", bjCenter}, {L"bjTop", bjTop}, {L"bjBottom", bjBottom}};
const TEnumName kLooks[] = {{L"mlOffice97Look", mlOffice97Look}, {L"mlIE4Look", mlIE4Look}};
const TEnumName kColorModes[] = {{L"cmAppMode", cmAppMode}, {L"cmWindowsMode", cmWindowsMode}};

const TPropertyInfo kMenus97Properties[] = {
    PropInt<&TCustomMenus97::SetBannerImage>(L"BannerImage"),
    PropEnum<&TCustomMenus97::SetBannerJustification, kJustifications>(L"BannerJustification"),
    PropInt<&TCustomMenus97::SetBannerWidth>(L"BannerWidth"),
    PropString<&TCustomMenus97::SetBannerText>(L"BannerText"),
    PropObject<&TCustomMenus97::BannerFont>(L"BannerFont"),
    PropColor<&TCustomMenus97::SetBannerColor>(L"BannerColor"),
    PropBool<&TCustomMenus97::SetBanner>(L"Banner"),
    PropInt<&TCustomMenus97::SetItemHeight>(L"ItemHeight"),
    PropInt<&TCustomMenus97::SetItemWidth>(L"ItemWidth"),
    PropComponent<TImageList, &TCustomMenus97::SetImages>(L"Images"),
    PropObject<&TCustomMenus97::Font>(L"Font"),
    PropObject<&TCustomMenus97::Brush>(L"Brush"),
    PropColor<&TCustomMenus97::SetHiliteBar>(L"HiliteBar"),
    PropObject<&TCustomMenus97::HiliteFont>(L"HiliteFont"),
    PropEnum<&TCustomMenus97::SetMenus97Look, kLooks>(L"Menus97Look"),
    PropEnum<&TCustomMenus97::SetColorMode, kColorModes>(L"ColorMode"),
};
} // namespace

// The map is built on the first call and links to the map of TComponent. Derived classes link to
// this one by address, so it has to stay a static object.
const TPropertyMap& TCustomMenus97::ClassProperties() {
  static const TPropertyMap map{&TComponent::ClassProperties(), kMenus97Properties};
  return map;
}

} // namespace trelvix
