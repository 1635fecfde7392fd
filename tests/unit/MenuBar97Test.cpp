// The menu bar of speed buttons, its keyboard menu mode and the menu hook,
// with real menu loops ended from inside.
#include "MenuBar97Fixture.h"
#include "ui/menus/OpenMenuWindows.h"

namespace trelvix {
namespace {

using test::LoopSteps;
using test::MenuBarFixture;
using test::PumpUntil;

using MenuBar97 = MenuBarFixture;

// Mouse input as the hardware would give it.
void SendMouse(DWORD flags, LONG x = 0, LONG y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = x;
  input.mi.dy = y;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(input));
}
void MoveMouse(POINT to) {
  // Absolute coordinates run from 0 to 65535 across the primary screen.
  SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
            MulDiv(to.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1),
            MulDiv(to.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1));
}
void Click() {
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  SendMouse(MOUSEEVENTF_LEFTUP);
}

// The menu windows that show on this thread.
int ShownMenuWindows() { return static_cast<int>(OpenMenuWindows().size()); }

void PostKeys(HWND wnd, std::initializer_list<WPARAM> keys) {
  for (WPARAM key : keys) PostMessageW(wnd, WM_KEYDOWN, key, 0);
}

// The styling component whose handling of the loop's end fails.
class TFailingMainMenus97 : public TMainMenus97 {
public:
  using TMainMenus97::TMainMenus97;
  void FormWndProc(TMessage& message) override {
    if (message.Msg == WM_EXITMENULOOP) throw Exception(L"loop end failed");
    TMainMenus97::FormWndProc(message);
  }
};

enum class LoopEnd { Closed, HandlerFails, StylingFreed, FormFreed };

TEST_F(MenuBar97, TheHookLivesOnlyWhileAButtonsMenuIsOpenWhateverEndsTheLoop) {
  for (LoopEnd end :
       {LoopEnd::Closed, LoopEnd::HandlerFails, LoopEnd::StylingFreed, LoopEnd::FormFreed}) {
    SCOPED_TRACE(static_cast<int>(end));
    Build(fsNormal, true);
    if (end == LoopEnd::HandlerFails) {
      styling_->Free();
      styling_ = new TFailingMainMenus97(form_.get());
      styling_->SetMainMenu(menu_);
      styling_->SetToolBar(bar_);
    }
    AddButtons();
    TMenuSpeedButton* file = Button(0);
    test::ReportedErrors().clear();
    bool hooked = false, pressed = false, current = false, active = false;
    LoopSteps steps;
    steps.Then([&] {
      hooked = MenuHookHandle() != nullptr;
      active = ActiveMenuBar == bar_;
      current = CurrentMenuButton == file;
      pressed = file->Pressed();
      if (end == LoopEnd::StylingFreed) {
        styling_->Free();
        EXPECT_EQ(MenuHookHandle(), nullptr);
      }
      if (end == LoopEnd::FormFreed) form_.reset();
      EndMenu();
    });
    file->MouseDown(mbLeft, 0, 0, 0);
    EXPECT_TRUE(steps.Done());
    EXPECT_TRUE(hooked);
    EXPECT_TRUE(active);
    EXPECT_TRUE(current);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(MenuHookHandle(), nullptr);
    EXPECT_EQ(ActiveMenuBar, nullptr);
    if (end == LoopEnd::Closed || end == LoopEnd::HandlerFails) {
      EXPECT_EQ(CurrentMenuButton, nullptr);
      EXPECT_FALSE(file->MenuDown());
      EXPECT_FALSE(file->Pressed());
    }
    if (end == LoopEnd::HandlerFails) {
      EXPECT_EQ(test::ReportedErrors(), std::vector<std::wstring>{L"loop end failed"});
    }
    if (end == LoopEnd::FormFreed) {
      EXPECT_EQ(CurrentMenuButton, nullptr);
    }
    form_.reset();
  }
}

TEST_F(MenuBar97, TheMenuKeyTogglesKeyboardModeInWhichLeftAndRightMoveTheHighlightRound) {
  AddButtons();
  struct Step {
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    bool Mode;
    int Selected;
  };
  const Step kSteps[] = {
      {WM_KEYDOWN, VK_RIGHT, 0, false, 0}, // not in the mode: not the bar's concern
      {WM_SYSCOMMAND, SC_KEYMENU, 0, true, 0},
      {WM_KEYDOWN, VK_RIGHT, 0, true, 1},
      {WM_KEYDOWN, VK_RIGHT, 0, true, 2},
      {WM_KEYDOWN, VK_RIGHT, 0, true, 0}, // round from the last
      {WM_KEYDOWN, VK_LEFT, 0, true, 2},  // round from the first
      {WM_KEYDOWN, VK_UP, 0, true, 2},
      {WM_KEYDOWN, VK_LEFT, 0, true, 1},
      {WM_SYSCOMMAND, SC_KEYMENU, 0, false, 1},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(testing::Message() << std::hex << step.Msg << " " << step.WParam);
    bar_->Perform(step.Msg, step.WParam, step.LParam);
    EXPECT_EQ(bar_->MenuMode(), step.Mode);
    EXPECT_EQ(bar_->SelectedIndex(), step.Selected);
    for (int i = 0; i < bar_->ControlCount(); ++i)
      EXPECT_EQ(Button(i)->MouseInControl(), step.Mode && i == step.Selected) << i;
    EXPECT_EQ(bar_->Perform(WM_GETDLGCODE), step.Mode ? DLGC_WANTARROWS : 0);
  }
  // The menu key with a character is the platform's: it opens that menu.
  HMENU dropped = nullptr;
  LoopSteps steps;
  steps.Then([&] {
    dropped = form_->LastDropDown;
    EndMenu();
  });
  bar_->Perform(WM_SYSCOMMAND, SC_KEYMENU, 'e');
  EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
  EXPECT_FALSE(bar_->MenuMode());
  EXPECT_EQ(dropped, menu_->Items()->Items(1)->Handle());

  bar_->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
  EXPECT_EQ(GetFocus(), bar_->Handle());
  // A button beyond the menu's items is hidden and passed over.
  Button(2)->SetVisible(false);
  bar_->Perform(WM_KEYDOWN, VK_LEFT);
  EXPECT_EQ(bar_->SelectedIndex(), 1);
}

TEST_F(MenuBar97, DownDropsTheHighlightedButtonsMenuRightBelowIt) {
  AddButtons();
  bar_->Perform(WM_SYSCOMMAND, SC_KEYMENU, 0);
  bar_->Perform(WM_KEYDOWN, VK_RIGHT);
  RECT shown{};
  HMENU dropped = nullptr;
  LoopSteps steps;
  steps.Then([&] {
    dropped = form_->LastDropDown;
    GetWindowRect(FindWindowW(L"#32768", nullptr), &shown);
    EndMenu();
  });
  SendMessageW(form_->Handle(), WM_KEYDOWN, VK_DOWN, 0); // the form hands it to the bar
  EXPECT_EQ(dropped, menu_->Items()->Items(1)->Handle());
  POINT corner{Button(1)->Left(), Button(1)->Top() + Button(1)->Height()};
  ClientToScreen(bar_->Handle(), &corner);
  EXPECT_EQ(shown.left, corner.x);
  EXPECT_EQ(shown.top, corner.y);
  // After the menu the mode goes on with the button highlighted again.
  EXPECT_TRUE(bar_->MenuMode());
  EXPECT_TRUE(Button(1)->MouseInControl());
  EXPECT_FALSE(Button(1)->MenuDown());
  // Enter drops it too; the bar asks the dialog navigation for it.
  MSG enter{bar_->Handle(), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_EQ(bar_->Perform(WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)),
            DLGC_WANTARROWS | DLGC_WANTMESSAGE);
  dropped = nullptr;
  form_->LastDropDown = nullptr;
  steps.Then([&] {
    dropped = form_->LastDropDown;
    EndMenu();
  });
  bar_->Perform(WM_KEYDOWN, VK_RETURN);
  EXPECT_EQ(dropped, menu_->Items()->Items(1)->Handle());
}

TEST_F(MenuBar97, InAMenuLoopLeftAndRightOpenTheNeighboursMenuGoingRound) {
  AddButtons();
  struct Case {
    WPARAM Key;
    int From;
    int To;
  };
  for (const Case& c : {Case{VK_RIGHT, 0, 1}, Case{VK_RIGHT, 2, 0}, Case{VK_LEFT, 0, 2}}) {
    SCOPED_TRACE(testing::Message() << c.Key << " from " << c.From);
    HMENU second = nullptr;
    TMenuSpeedButton* current = nullptr;
    LoopSteps steps;
    steps.Then([&] { PostMessageW(form_->Handle(), WM_KEYDOWN, c.Key, 0); });
    steps.Then([&] {
      second = form_->LastDropDown;
      current = CurrentMenuButton;
      EndMenu();
    });
    Button(c.From)->MouseDown(mbLeft, 0, 0, 0);
    EXPECT_FALSE(Button(c.From)->MenuDown());
    // The posted press opens the neighbour's menu in a loop of its own.
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !Button(c.To)->MenuDown(); }));
    EXPECT_EQ(second, menu_->Items()->Items(c.To)->Handle());
    EXPECT_EQ(current, Button(c.To));
    EXPECT_EQ(bar_->SelectedIndex(), c.To);
    EXPECT_EQ(MenuHookHandle(), nullptr);
  }
}

TEST_F(MenuBar97, TheMouseMovingOntoAnotherButtonSwitchesMenusAndAClickOnTheOpenOneClosesIt) {
  AddButtons();
  const POINT edit = ScreenCentre(Button(1));
  HMENU switched = nullptr;
  LoopSteps steps;
  steps.Then([&] {
    // Over its own button nothing happens.
    MoveMouse(ScreenCentre(Button(0)));
  });
  steps.Then([&] {
    EXPECT_EQ(CurrentMenuButton, Button(0));
    MoveMouse(edit);
  });
  steps.Then([&] {
    switched = form_->LastDropDown;
    // A click on the button whose menu is open.
    Click();
  });
  int stillOpen = 0;
  for (int i = 0; i < 5; ++i)
    steps.Then([&] {
      if (ActiveMenuBar) ++stillOpen;
      EndMenu();
    });
  Button(0)->MouseDown(mbLeft, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return steps.Done(); }));
  // The click closed the menu without opening it again.
  ASSERT_TRUE(PumpUntil([&] { return !Button(1)->MenuDown() && !ActiveMenuBar; }));
  test::PumpPending();
  EXPECT_EQ(stillOpen, 0);
  EXPECT_EQ(switched, menu_->Items()->Items(1)->Handle());
  EXPECT_EQ(form_->CountOf(WM_ENTERMENULOOP, 0) + form_->CountOf(WM_ENTERMENULOOP, 1), 2);
  EXPECT_EQ(MenuHookHandle(), nullptr);
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0); // no key left down
}

// File's third item, "Recent", opens a sub-menu of two files.
struct KeyCase {
  const char* What;
  std::vector<WPARAM> InSubMenu; // keys typed once the sub-menu shows
  int SubMenusAfter;             // sub-menus still shown after them
  int Button;                    // the button whose menu is open then
};

TEST_F(MenuBar97, LeftAndRightOpenAndCloseSubMenusAndSwitchButtonsOnlyWhereABarWould) {
  AddButtons();
  TMenuItem* recent = Add(L"&Recent", menu_->Items()->Items(0));
  Add(L"one.txt", recent);
  Add(L"two.txt", recent);
  const KeyCase kCases[] = {
      {"Left in the sub-menu closes it", {VK_LEFT}, 0, 0},
      {"Left in the top drop-down switches", {VK_LEFT, VK_LEFT}, 0, 2},
      {"Right on an item without a sub-menu switches", {VK_RIGHT}, 0, 1},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.What);
    const HWND wnd = form_->Handle();
    HMENU opened = nullptr;
    TMenuSpeedButton* beside = nullptr;
    int subMenus = -1, after = -1;
    TMenuSpeedButton* current = nullptr;
    LoopSteps steps;
    // Down to "Recent", then Right: its sub-menu opens, no button switch.
    steps.Then([&] { PostKeys(wnd, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}); });
    steps.Then([&] {
      opened = form_->LastDropDown;
      beside = CurrentMenuButton;
      subMenus = ShownMenuWindows() - 1;
      for (WPARAM key : c.InSubMenu) PostMessageW(wnd, WM_KEYDOWN, key, 0);
    });
    steps.Then([] {}); // a switch opens the next menu in a loop of its own
    steps.Then([&] {
      after = ShownMenuWindows() - 1;
      current = CurrentMenuButton;
      EndMenu();
    });
    Button(0)->MouseDown(mbLeft, 0, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ActiveMenuBar; }));
    EXPECT_EQ(opened, recent->Handle());
    EXPECT_EQ(beside, Button(0));
    EXPECT_EQ(subMenus, 1);
    EXPECT_EQ(after, c.SubMenusAfter);
    EXPECT_EQ(current, Button(c.Button));
    test::PumpPending();
  }
}

TEST_F(MenuBar97, AClickOnTheOpenMenusOwnButtonClosesItsSubMenusToo) {
  AddButtons();
  TMenuItem* recent = Add(L"&Recent", menu_->Items()->Items(0));
  Add(L"one.txt", recent);
  const HWND wnd = form_->Handle();
  int subMenus = -1, stillOpen = 0;
  LoopSteps steps;
  // Enter on "Recent" opens its sub-menu.
  steps.Then([&] { PostKeys(wnd, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); });
  steps.Then([&] {
    subMenus = ShownMenuWindows() - 1;
    MoveMouse(ScreenCentre(Button(0)));
  });
  steps.Then([&] { Click(); });
  for (int i = 0; i < 5; ++i)
    steps.Then([&] {
      if (ActiveMenuBar) ++stillOpen;
      EndMenu();
    });
  Button(0)->MouseDown(mbLeft, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ActiveMenuBar; }));
  test::PumpPending();
  EXPECT_EQ(subMenus, 1);
  EXPECT_EQ(stillOpen, 0); // one click closed it all
  EXPECT_EQ(ShownMenuWindows(), 0);
  EXPECT_FALSE(Button(0)->MenuDown());
  EXPECT_FALSE(Button(0)->Pressed());
  EXPECT_EQ(form_->CountOf(WM_ENTERMENULOOP, 0) + form_->CountOf(WM_ENTERMENULOOP, 1), 1);
}

TEST_F(MenuBar97, ALoopNoButtonStartedRaisesTheFirstButtonOnlyWhileItRuns) {
  AddButtons();
  bool raisedDuringLoop = false;
  LoopSteps steps;
  steps.Then([&] {
    raisedDuringLoop = Button(0)->MouseInControl();
    EndMenu();
  });
  // Alt+Space: the window's system menu.
  SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_KEYMENU, L' ');
  ASSERT_TRUE(PumpUntil([&] { return steps.Done() && !ActiveMenuBar; }));
  EXPECT_TRUE(raisedDuringLoop);
  EXPECT_FALSE(Button(0)->MouseInControl());
  EXPECT_EQ(CurrentMenuButton, nullptr);
  EXPECT_FALSE(bar_->MenuMode());
}

TEST_F(MenuBar97, AltWithAButtonsAcceleratorDropsItsMenu) {
  AddButtons();
  HMENU dropped = nullptr;
  LoopSteps steps;
  steps.Then([&] {
    dropped = form_->LastDropDown;
    EndMenu();
  });
  test::ReportedErrors().clear();
  SendMessageW(form_->Handle(), WM_SYSCHAR, 'h', 1 << 29);
  EXPECT_EQ(dropped, menu_->Items()->Items(2)->Handle());
  EXPECT_TRUE(test::ReportedErrors().empty());
  EXPECT_FALSE(bar_->MenuMode());
  // Typed in an MDI child, the character reaches the parent form's buttons.
  Build(fsMDIForm, true);
  TForm* previous = Application->MainForm();
  Application->SetMainForm(form_.get());
  auto* child = new TForm(form_.get());
  child->SetFormStyle(fsMDIChild);
  child->SetBounds(0, 0, 200, 100);
  const HWND childWnd = child->Handle();
  dropped = nullptr;
  steps.Then([&] {
    dropped = form_->LastDropDown;
    EndMenu();
  });
  SendMessageW(childWnd, WM_SYSCHAR, 'e', 1 << 29);
  Application->SetMainForm(previous);
  EXPECT_EQ(dropped, menu_->Items()->Items(1)->Handle());
  // A hidden button keeps its caption but takes no character.
  Button(2)->SetVisible(false);
  EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'h', 0), 0);
}

} // namespace
} // namespace trelvix
