#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>

namespace trelvix {

class TMenu;
class TMenuItem;

enum TBannerJustification : uint8_t { bjCenter = 0, bjTop = 1, bjBottom = 2 };
enum TMenus97Look : uint8_t { mlOffice97Look = 0, mlIE4Look = 1 };

// Item tags: 0 or more is the index of the item's image; -1 marks a top-level
// item of a menu bar; any other negative value (-2 by convention) means no
// image.
inline constexpr int kMenuBarTag = -1;
inline constexpr int kNoImageTag = -2;
// Image cells are this much wider and higher than the images.
inline constexpr int kCellMargin = 4;
// Items of a banner's first column start this far right of the band.
inline constexpr int kBannerGap = 2;

// The drawing states of a menu item: the low byte of the platform's item
// state, whose ODS_ flags have these values.
using TOwnerDrawState = unsigned;
inline constexpr TOwnerDrawState odSelected = 0x01;
inline constexpr TOwnerDrawState odGrayed = 0x02;
inline constexpr TOwnerDrawState odDisabled = 0x04;
inline constexpr TOwnerDrawState odChecked = 0x08;
inline constexpr TOwnerDrawState odFocused = 0x10;

// Draws an item in the host's place: true means it was drawn and the built-in
// drawing is skipped.
using TDrawMenuItemEvent =
    std::function<bool(TMenu* control, TMenuItem* item, RECT rect, TOwnerDrawState state)>;
// Changes the size the built-in measuring gave an item.
using TMeasureMenuItemEvent =
    std::function<void(TMenu* control, TMenuItem* item, int& height, int& width)>;

// Measuring and drawing requests as a component receives them from its
// procedures (the platform's WM_MEASUREITEM and WM_DRAWITEM, reflected).
inline constexpr UINT CN_DRAWITEM = 0xBC2B;
inline constexpr UINT CN_MEASUREITEM = 0xBC2C;

} // namespace trelvix
