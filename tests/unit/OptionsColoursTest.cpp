// The options dialog in the app mode's palette, read off the screen: the parts
// Trelvix paints itself (the page, labels, link labels) turn dark when the
// mode is switched while the dialog is open, the common controls stay as the
// system draws them, and a switch back shows the light look again.
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/OptionsForm.h"
#include "dialogs/LinkLabel.h"
#include "ui/buttons/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/TabSheet.h"
#include "ui/forms/TitleBarMode.h"
#include "ui/graphics/Palette.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace trelvix {
namespace {

using test::ScratchRegistry;

class OptionsColours : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    RefreshPalettes();
    options_.reset(new TOptions(Application));
    options_->ReadForm();
    options_->Show();
    options_->PageControl1->SetActivePage(options_->About);
    test::PumpPending();
  }
  void TearDown() override { options_.reset(); }

  void SwitchAppMode(DWORD light) {
    ASSERT_TRUE(ScratchRegistry::SetDword(kPersonalizeKey, kAppsUseLightTheme, light));
    SendMessageW(options_->Handle(), WM_SETTINGCHANGE, 0,
                 reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    UpdateWindow(options_->Handle());
    test::PumpPending();
  }
  // The pixels of colour in a control's bounds on the About page.
  int PixelsOf(const TControl& control, COLORREF colour) {
    ScopedGetDC dc(options_->About->Handle());
    int count = 0;
    for (int y = control.Top(); y < control.Top() + control.Height(); ++y)
      for (int x = control.Left(); x < control.Left() + control.Width(); ++x)
        count += GetPixel(dc.get(), x, y) == colour;
    return count;
  }
  COLORREF PageAt(int x, int y) { return PixelOf(*options_->About, x, y); }
  static COLORREF PixelOf(TTabSheet& page, int x, int y) {
    ScopedGetDC dc(page.Handle());
    return GetPixel(dc.get(), x, y);
  }

  TComponentPtr<TOptions> options_;
};

TEST_F(OptionsColours, AnOpenDialogTakesADarkAppModeAtOnceAndLeavesTheCommonControlsAlone) {
  const TPalette light = PaletteOf(TColorScheme{});
  const TPalette dark = PaletteOf(TColorScheme{true, false});
  // The empty page below the links, and the middle of the Ok button.
  const POINT page{200, 150};
  const TButton& ok = *options_->Button1;
  const POINT button{ok.Left() + ok.Width() / 2, ok.Top() + 3};
  ASSERT_EQ(PageAt(page.x, page.y), light.Face);
  EXPECT_GT(PixelsOf(*options_->Label2, light.Text), 0);
  EXPECT_GT(PixelsOf(*options_->LinkLabel1, light.Link), 0);
  const COLORREF buttonFace = PageAt(button.x, button.y);

  SwitchAppMode(0);
  EXPECT_EQ(PageAt(page.x, page.y), dark.Face);
  EXPECT_GT(PixelsOf(*options_->Label2, dark.Text), 0);
  EXPECT_EQ(PixelsOf(*options_->Label2, light.Face), 0);
  EXPECT_GT(PixelsOf(*options_->LinkLabel1, dark.Link), 0);
  EXPECT_EQ(PixelsOf(*options_->LinkLabel1, light.Link), 0);
  EXPECT_EQ(PageAt(button.x, button.y), buttonFace);
  // The title bar is the window manager's: what it makes of the request is
  // recorded, whatever this system answers.
  std::printf("DwmSetWindowAttribute(DWMWA_USE_IMMERSIVE_DARK_MODE): 0x%08lX\n",
              static_cast<unsigned long>(SetTitleBarDark(options_->Handle(), true)));

  SwitchAppMode(1);
  EXPECT_EQ(PageAt(page.x, page.y), light.Face);
  EXPECT_GT(PixelsOf(*options_->Label2, light.Text), 0);
  EXPECT_GT(PixelsOf(*options_->LinkLabel1, light.Link), 0);
}

TEST_F(OptionsColours, TheFoldersPageTurnsDarkAroundItsList) {
  const TPalette light = PaletteOf(TColorScheme{});
  const TPalette dark = PaletteOf(TColorScheme{true, false});
  options_->PageControl1->SetActivePage(options_->Folders);
  test::PumpPending();
  // The page between the list and the buttons, below "Move down".
  const TButton& down = *options_->MoveDown;
  const POINT page{down.Left() - 4, down.Top() + down.Height() + 4};
  ASSERT_EQ(PixelOf(*options_->Folders, page.x, page.y), light.Face);
  SwitchAppMode(0);
  EXPECT_EQ(PixelOf(*options_->Folders, page.x, page.y), dark.Face);
  SwitchAppMode(1);
  EXPECT_EQ(PixelOf(*options_->Folders, page.x, page.y), light.Face);
}

} // namespace
} // namespace trelvix
