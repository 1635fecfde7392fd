// The main-menu styling: bar items, hiding the bar, the linked tool bar and
// its buttons, and what the form's procedure makes of the messages.
#include "MemoryPicture.h"
#include "MenuBar97Fixture.h"
#include "Menus97Fixture.h"
#include "ui/forms/Application.h"

#include <algorithm>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::MenuBarFixture;

using MainMenus97 = MenuBarFixture;

constexpr COLORREF kGround = RGB(1, 2, 3);

void SyncNow(HWND wnd) {
  SetWindowPos(wnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

TEST_F(MainMenus97, BarItemsAreFlatRaisedWhenSelectedAndSunkenWhileTheirMenuIsOpen) {
  Build(fsNormal, false);
  TMenuItem* file = menu_->Items()->Items(0);
  const COLORREF face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight),
                 dark = ColorToRGB(clBtnShadow), text = ColorToRGB(clWindowText);
  struct Case {
    const char* Name;
    UINT State;
    bool Pressed;
    bool Hidden;
    COLORREF TopLeft, BottomRight;
    int FirstTextColumn; // at least
  };
  const Case kCases[] = {
      {"normal", 0, false, false, face, face, 5},
      {"hidden", ODS_SELECTED, false, true, kGround, kGround, -1},
      {"selected", ODS_SELECTED, false, false, light, dark, 6},
      {"pressed", ODS_SELECTED, true, false, dark, light, 6},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    styling_->SetHideMenuBar(c.Hidden);
    if (c.Pressed && !styling_->BarPressed())
      SendMessageW(form_->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->Handle()), 0);
    EXPECT_EQ(styling_->BarPressed(), c.Pressed);
    MemoryPicture picture(60, 20, kGround);
    EXPECT_EQ(test::Menus97Fixture::Draw(*styling_, file, picture, RECT{0, 0, 60, 20}, c.State), 1);
    EXPECT_EQ(picture.At(0, 0), c.TopLeft);
    EXPECT_EQ(picture.At(59, 19), c.BottomRight);
    const int textPixels = picture.Count(RECT{0, 0, 60, 20}, text);
    if (c.Pressed) {
      // The selection back on the bar by keyboard: raised again.
      SendMessageW(form_->Handle(), WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP | MF_HILITE),
                   reinterpret_cast<LPARAM>(menu_->Handle()));
      EXPECT_FALSE(styling_->BarPressed());
    }
    if (c.FirstTextColumn < 0) {
      EXPECT_EQ(picture.Count(RECT{0, 0, 60, 20}, kGround), 60 * 20);
      continue;
    }
    EXPECT_GT(textPixels, 0);
    EXPECT_EQ(picture.Count(RECT{0, 0, c.FirstTextColumn, 20}, text), 0);
    // The highlight colours prepared for selected items are not used on the bar.
    EXPECT_EQ(picture.Count(RECT{0, 0, 60, 20}, ColorToRGB(clHighlight)), 0);
  }
}

TEST_F(MainMenus97, ALinkedToolBarKeepsTheBarHiddenAndUnlinkingOnlyDropsTheReference) {
  Build(fsNormal, false);
  AddButtons(); // controls the bar holds before it is linked
  ASSERT_EQ(bar_->ControlCount(), 3);
  struct Step {
    const char* Name;
    std::function<void()> Action;
    bool Hidden;
    bool Redrawn;
  };
  const Step kSteps[] = {
      {"hide", [&] { styling_->SetHideMenuBar(true); }, true, true},
      {"hide again", [&] { styling_->SetHideMenuBar(true); }, true, false},
      {"show", [&] { styling_->SetHideMenuBar(false); }, false, true},
      {"link", [&] { styling_->SetToolBar(bar_); }, true, true},
      {"show while linked", [&] { styling_->SetHideMenuBar(false); }, true, false},
      {"unlink", [&] { styling_->SetToolBar(nullptr); }, true, false},
      {"show unlinked", [&] { styling_->SetHideMenuBar(false); }, false, true},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.Name);
    form_->Noted.clear();
    step.Action();
    EXPECT_EQ(styling_->HideMenuBar(), step.Hidden);
    EXPECT_EQ(form_->CountOf(WM_NCCALCSIZE, TRUE) > 0, step.Redrawn);
  }
  EXPECT_EQ(bar_->ControlCount(), 0); // linking freed what the bar held
  EXPECT_EQ(styling_->ToolBar(), nullptr);
  // A linked bar that goes first is forgotten.
  styling_->SetToolBar(bar_);
  bar_->Free();
  EXPECT_EQ(styling_->ToolBar(), nullptr);
}

TEST_F(MainMenus97, AHiddenBarIsCoveredByTheMainFormsClientAreaAndLetsHitsThrough) {
  Build(fsNormal, false);
  const HWND wnd = form_->Handle();
  RECT item{};
  ASSERT_TRUE(GetMenuItemRect(wnd, menu_->Handle(), 0, &item));
  const POINT onBar{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  auto clientTop = [&] {
    RECT window{};
    GetWindowRect(wnd, &window);
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = window;
    SendMessageW(wnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&params.rgrc[0]));
    return params.rgrc[0].top;
  };
  auto hit = [&] { return SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)); };
  const LONG shownTop = clientTop();
  EXPECT_EQ(hit(), HTMENU);

  styling_->SetHideMenuBar(true);
  // Not the main form: the bar keeps its space, hits on it go through.
  EXPECT_EQ(clientTop(), shownTop);
  EXPECT_EQ(hit(), HTTRANSPARENT);

  TForm* previous = Application->MainForm();
  Application->SetMainForm(form_.get());
  EXPECT_EQ(clientTop(), shownTop - GetSystemMetrics(SM_CYMENU));
  Application->SetMainForm(previous);
  styling_->SetHideMenuBar(false);
  EXPECT_EQ(clientTop(), shownTop);
}

TEST_F(MainMenus97, OnAnMdiFormTheButtonsFollowTheTopLevelItems) {
  Build(fsMDIForm, true);
  auto layout = [&] {
    std::vector<std::tuple<std::wstring, int, int, bool>> buttons;
    for (int i = 0; i < bar_->ControlCount(); ++i) {
      TControl* button = bar_->Controls(i);
      buttons.emplace_back(button->Caption(), button->Left(), button->Width(), button->Visible());
    }
    return buttons;
  };
  using Layout = std::vector<std::tuple<std::wstring, int, int, bool>>;
  EXPECT_EQ(layout(),
            (Layout{{L"&File", 0, 30, true}, {L"&Edit", 30, 30, true}, {L"&Help", 60, 30, true}}));
  for (int i = 0; i < 3; ++i) {
    auto* button = Button(i);
    EXPECT_EQ(reinterpret_cast<HMENU>(button->Tag()), menu_->Items()->Items(i)->Handle());
    EXPECT_EQ(button->Hint(), menu_->Items()->Items(i)->Caption());
    EXPECT_EQ(button->TargetWindow(), form_->Handle());
    EXPECT_TRUE(button->Flat());
    EXPECT_TRUE(button->AllowAllUp());
  }
  // An item added: its button comes after the others.
  Add(L"&Window", menu_->Items());
  SyncNow(form_->Handle());
  EXPECT_EQ(layout(), (Layout{{L"&File", 0, 30, true},
                              {L"&Edit", 30, 30, true},
                              {L"&Help", 60, 30, true},
                              {L"&Window", 90, 42, true}}));
  // An item removed: the buttons move up, the spare one is hidden, not freed.
  menu_->Items()->Items(1)->Free();
  SyncNow(form_->Handle());
  EXPECT_EQ(layout(), (Layout{{L"&File", 0, 30, true},
                              {L"&Help", 30, 30, true},
                              {L"&Window", 60, 42, true},
                              {L"&Window", 90, 42, false}}));
  EXPECT_EQ(reinterpret_cast<HMENU>(Button(1)->Tag()), menu_->Items()->Items(1)->Handle());
  // A bar position that is none of the menu's items gets no button and is
  // drawn by the component; identifiers of the platform's range are left alone.
  const HMENU handle = menu_->Handle();
  ASSERT_TRUE(InsertMenuW(handle, 0, MF_BYPOSITION | MF_STRING, 59000, L"foreign"));
  ASSERT_TRUE(AppendMenuW(handle, MF_STRING, SC_CLOSE, L"close"));
  SyncNow(form_->Handle());
  EXPECT_EQ(layout(), (Layout{{L"&File", 0, 30, true},
                              {L"&Help", 30, 30, true},
                              {L"&Window", 60, 42, true},
                              {L"&Window", 90, 42, false}}));
  auto typeAt = [&](int position) {
    MENUITEMINFOW read{sizeof(read)};
    read.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(handle, position, TRUE, &read);
    return read.fType & MFT_OWNERDRAW;
  };
  EXPECT_TRUE(typeAt(0));
  EXPECT_FALSE(typeAt(GetMenuItemCount(handle) - 1));
  // The bar's items stay drawn by the component.
  MENUITEMINFOW info{sizeof(info)};
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfoW(menu_->Handle(), 0, TRUE, &info));
  EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
  EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(static_cast<TCustomMenus97*>(styling_)));
}

TEST_F(MainMenus97, TheButtonOfAnItemWithoutSubItemsRunsTheItem) {
  Build(fsMDIForm, true);
  TMenuItem* go = Add(L"&Go", menu_->Items());
  int clicks = 0;
  go->OnClick = [&](TObject* sender) { clicks += sender == go; };
  SyncNow(form_->Handle());
  ASSERT_EQ(bar_->ControlCount(), 4);
  TMenuSpeedButton* button = Button(3);
  EXPECT_EQ(button->Caption(), L"&Go");
  EXPECT_EQ(button->Tag(), 0); // no drop-down
  test::LoopSteps steps;       // ends a menu that should not be there
  steps.Then([] { EndMenu(); });
  form_->Noted.clear();
  button->MouseDown(mbLeft, 0, 0, 0);
  EXPECT_TRUE(test::PumpUntil([&] { return clicks > 0; }));
  test::PumpPending();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form_->CountOf(WM_ENTERMENULOOP, 0) + form_->CountOf(WM_ENTERMENULOOP, 1), 0);
  EXPECT_FALSE(button->MenuDown());
  EXPECT_FALSE(button->Pressed());
  // Its letter with Alt runs it too.
  SendMessageW(form_->Handle(), WM_SYSCHAR, 'g', 1 << 29);
  EXPECT_TRUE(test::PumpUntil([&] { return clicks == 2; }));
  // The buttons of the other items still drop their menus.
  EXPECT_EQ(reinterpret_cast<HMENU>(Button(0)->Tag()), menu_->Items()->Items(0)->Handle());
}

TEST_F(MainMenus97, OnAnOrdinaryFormNoButtonsAreMade) {
  SyncNow(form_->Handle());
  EXPECT_EQ(bar_->ControlCount(), 0);
}

TEST_F(MainMenus97, InKeyboardMenuModeTheFormHandsKeysToTheBar) {
  AddButtons();
  const HWND wnd = form_->Handle();
  form_->Noted.clear();
  // The menu key alone goes to the bar only: the hidden bar is not opened.
  EXPECT_EQ(SendMessageW(wnd, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
  EXPECT_TRUE(bar_->MenuMode());
  EXPECT_EQ(form_->CountOf(WM_SYSCOMMAND, SC_KEYMENU), 0);
  EXPECT_EQ(SendMessageW(wnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  EXPECT_EQ(form_->CountOf(WM_GETDLGCODE, 0), 0);
  struct Key {
    WPARAM Code;
    int Selected;
  };
  for (const Key& key : {Key{VK_RIGHT, 1}, Key{VK_ESCAPE, 1}, Key{VK_UP, 1}, Key{VK_LEFT, 0}}) {
    SCOPED_TRACE(key.Code);
    SendMessageW(wnd, WM_KEYDOWN, key.Code, 0);
    EXPECT_EQ(bar_->SelectedIndex(), key.Selected);
    EXPECT_EQ(form_->CountOf(WM_KEYDOWN, key.Code), 1); // the form's own procedure too
  }
  // The menu-closed notification of a hidden bar ends at the component.
  SendMessageW(wnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(form_->CountOf(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF)), 0);
  SendMessageW(wnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
  EXPECT_FALSE(bar_->MenuMode());
  // Out of the mode the keys are the form's alone.
  SendMessageW(wnd, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(bar_->SelectedIndex(), 0);
}

TEST_F(MainMenus97, AFormDropsTheMenuBarOfAMainMenuBeforeTheMenuGoes) {
  const HWND wnd = form_->Handle();
  const HMENU bar = menu_->Handle();
  ASSERT_EQ(GetMenu(wnd), bar);
  form_->WatchedMenu = bar;
  menu_->Free();
  EXPECT_TRUE(form_->MenuAliveAtDrop);
  EXPECT_EQ(GetMenu(wnd), nullptr);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_EQ(form_->Menu(), nullptr);
}

} // namespace
} // namespace trelvix
