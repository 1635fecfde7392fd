#pragma once
// A form with a popup menu and a list of two one-coloured 16 x 16 images, for
// the tests of the Office 97 style menu components, with helpers that send a
// component measuring and drawing requests as the platform would.
#include "MemoryPicture.h"
#include "TestSupport.h"
#include "menus97/PopupMenus97.h"
#include "ui/forms/Form.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <string>

namespace trelvix::test {

using trelvix::testing::MemoryPicture;

inline constexpr COLORREF kRedImage = RGB(220, 0, 0);
inline constexpr COLORREF kBlueImage = RGB(0, 0, 220);

// A 16 x 16 icon of one colour, without transparent pixels.
inline UniqueHIcon SolidIcon(COLORREF colour) {
  ScopedGetDC screen(nullptr);
  UniqueHBitmap picture(CreateCompatibleBitmap(screen.get(), 16, 16));
  UniqueHBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  {
    ScopedSelectObject select(dc.get(), picture.get());
    RECT all{0, 0, 16, 16};
    UniqueHBrush brush(CreateSolidBrush(colour));
    FillRect(dc.get(), &all, brush.get());
  }
  {
    ScopedSelectObject select(dc.get(), mask.get());
    RECT all{0, 0, 16, 16};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  ICONINFO info{TRUE, 0, 0, mask.get(), picture.get()};
  return UniqueHIcon(CreateIconIndirect(&info));
}

inline COLORREF SystemColour(TColor colour) { return ColorToRGB(colour); }

// The size of text in a font, as a screen DC measures it.
inline SIZE TextSize(const TFont& settings, const std::wstring& text) {
  TFont font;
  font.Assign(settings);
  ScopedGetDC screen(nullptr);
  UniqueHDC dc(CreateCompatibleDC(screen.get()));
  ScopedSelectObject select(dc.get(), font.Handle());
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.data(), static_cast<int>(text.size()), &size);
  return size;
}

class Menus97Fixture : public ::testing::Test {
public:
  void SetUp() override {
    form_.reset(new TForm(nullptr));
    menu_ = new TPopupMenu(form_.get()); // the popup-list window exists from here on
    images_ = new TImageList(form_.get());
    ASSERT_EQ(images_->AddIcon(SolidIcon(kRedImage).get()), 0);
    ASSERT_EQ(images_->AddIcon(SolidIcon(kBlueImage).get()), 1);
  }
  void TearDown() override { form_.reset(); }

  // A popup styling component on the form, with the image list.
  TPopupMenus97* NewStyling(bool withImages = true) {
    auto* styling = new TPopupMenus97(form_.get());
    if (withImages) styling->SetImages(images_);
    return styling;
  }

  TMenuItem* Add(const std::wstring& caption, int tag = -2, TMenuItem* parent = nullptr) {
    auto* item = new TMenuItem(form_.get());
    item->SetCaption(caption);
    item->SetTag(tag);
    (parent ? parent : menu_->Items())->Add(item);
    return item;
  }

  // The size the component answers a measuring request for item with.
  static SIZE Measure(TCustomMenus97& styling, TMenuItem* item) {
    MEASUREITEMSTRUCT request{ODT_MENU, 0, item->Command(),
                              0,        0, reinterpret_cast<ULONG_PTR>(&styling)};
    TMessage message{CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&request), 0};
    styling.Dispatch(message);
    return SIZE{static_cast<LONG>(request.itemWidth), static_cast<LONG>(request.itemHeight)};
  }

  // Has the component draw item into picture at rect.
  static LRESULT Draw(TCustomMenus97& styling, TMenuItem* item, MemoryPicture& picture, RECT rect,
                      UINT state = 0) {
    DRAWITEMSTRUCT request{ODT_MENU,       0,     item->Command(),
                           ODA_DRAWENTIRE, state, nullptr,
                           picture.DC(),   rect,  reinterpret_cast<ULONG_PTR>(&styling)};
    TMessage message{CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&request), 0};
    styling.Dispatch(message);
    return message.Result;
  }

  TComponentPtr<TForm> form_;
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
};

} // namespace trelvix::test
