#pragma once
// What the platform menu holds at a position, read with GetMenuItemInfoW.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace trelvix::test {

struct PlatformItem {
  UINT Type = 0;
  UINT State = 0;
  UINT Id = 0;
  HMENU SubMenu = nullptr;
  ULONG_PTR Data = 0;
  std::wstring Text; // empty for an owner-drawn item
};

inline PlatformItem ReadItem(HMENU menu, int position) {
  wchar_t text[256] = {};
  MENUITEMINFOW info{sizeof(info)};
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 255;
  EXPECT_TRUE(GetMenuItemInfoW(menu, position, TRUE, &info));
  return {info.fType,      info.fState,
          info.wID,        info.hSubMenu,
          info.dwItemData, (info.fType & MFT_OWNERDRAW) ? std::wstring() : std::wstring(text)};
}

} // namespace trelvix::test
