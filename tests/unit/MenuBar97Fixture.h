#pragma once
// A shown form with a main menu of three drop-downs, a main-menu styling
// component and a menu bar of speed buttons standing in for the menu bar, and
// a way to act inside the menu loop that a button's press runs.
#include "TestSupport.h"
#include "menus97/CustomMenuBar97.h"
#include "menus97/MainMenus97.h"
#include "menus97/MenuHook.h"
#include "menus97/MenuSpeedButton.h"
#include "ui/forms/Form.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace trelvix::test {

// A form that notes the messages reaching its own procedure.
class TNotingForm : public TForm {
public:
  using TForm::TForm;
  void WndProc(TMessage& message) override {
    Noted.push_back(message);
    // The window's menu bar dropped: is the watched menu still there?
    if (message.Msg == WM_NCCALCSIZE && WatchedMenu && !GetMenu(Handle()))
      MenuAliveAtDrop = IsMenu(WatchedMenu) != FALSE;
    if (message.Msg == WM_INITMENUPOPUP && HIWORD(message.LParam) == 0)
      LastDropDown = reinterpret_cast<HMENU>(message.WParam);
    TForm::WndProc(message);
  }
  int CountOf(UINT msg, WPARAM wParam) const {
    int count = 0;
    for (const TMessage& message : Noted) count += message.Msg == msg && message.WParam == wParam;
    return count;
  }
  std::vector<TMessage> Noted;
  HMENU LastDropDown = nullptr;
  HMENU WatchedMenu = nullptr;
  bool MenuAliveAtDrop = false;
};

// Runs the next step on the GUI thread after a short while: inside a menu
// loop when one runs then. Steps queue up; each runs once.
class LoopSteps {
public:
  ~LoopSteps() {
    if (timer_) KillTimer(nullptr, timer_);
    Current() = nullptr;
  }
  void Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    Current() = this;
    if (!timer_) timer_ = SetTimer(nullptr, 0, kDelayMs, &Tick);
  }
  bool Done() const { return steps_.empty(); }

private:
  static constexpr UINT kDelayMs = 30;
  static LoopSteps*& Current() {
    static LoopSteps* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) noexcept {
    LoopSteps* self = Current();
    if (!self || self->steps_.empty()) return;
    auto step = std::move(self->steps_.front());
    self->steps_.erase(self->steps_.begin());
    if (self->steps_.empty()) {
      KillTimer(nullptr, self->timer_);
      self->timer_ = 0;
    }
    step();
  }
  std::vector<std::function<void()>> steps_;
  UINT_PTR timer_ = 0;
};

class MenuBarFixture : public ::testing::Test {
public:
  void SetUp() override { Build(fsNormal, true); }
  void TearDown() override {
    form_.reset();
    RemoveMenuHook();
  }

  // The form, its menu (File, Edit, Help with two items each), the styling
  // component bound to it and the bar linked as its tool bar.
  void Build(TFormStyle style, bool withBar) {
    form_.reset(new TNotingForm(nullptr));
    form_->SetFormStyle(style);
    form_->SetBounds(40, 40, 400, 200);
    menu_ = new TMainMenu(form_.get());
    for (const wchar_t* caption : {L"&File", L"&Edit", L"&Help"}) {
      TMenuItem* top = Add(caption, menu_->Items());
      Add(std::wstring(caption + 1) + L" one", top);
      Add(std::wstring(caption + 1) + L" two", top);
    }
    form_->SetMenu(menu_);
    styling_ = new TMainMenus97(form_.get());
    styling_->SetMainMenu(menu_);
    bar_ = new TCustomMenuBar97(form_.get());
    bar_->SetBounds(0, 0, 400, 22);
    bar_->SetParent(form_.get());
    if (withBar) styling_->SetToolBar(bar_);
    form_->Show();
    // Settled as a window the user has been looking at.
    PumpPending();
  }

  TMenuItem* Add(const std::wstring& caption, TMenuItem* parent) {
    auto* item = new TMenuItem(form_.get());
    item->SetCaption(caption);
    item->SetTag(parent == menu_->Items() ? -1 : -2);
    parent->Add(item);
    return item;
  }

  // Buttons for the top-level items, as the styling makes them on MDI forms.
  void AddButtons() {
    int x = 0;
    for (int i = 0; i < menu_->Items()->Count(); ++i) {
      TMenuItem* item = menu_->Items()->Items(i);
      auto* button = new TMenuSpeedButton(bar_);
      button->SetFlat(true);
      button->SetAllowAllUp(true);
      button->SetTargetWindow(form_->Handle());
      button->SetParent(bar_);
      const int width = 6 * static_cast<int>(item->Caption().size());
      button->SetBounds(x, 0, width, 22);
      button->SetCaption(item->Caption());
      button->SetTag(reinterpret_cast<INT_PTR>(item->Handle()));
      x += width;
    }
  }

  TMenuSpeedButton* Button(int index) const {
    return dynamic_cast<TMenuSpeedButton*>(bar_->Controls(index));
  }
  // The centre of a button in screen coordinates.
  POINT ScreenCentre(TControl* control) const {
    POINT point{control->Left() + control->Width() / 2, control->Top() + control->Height() / 2};
    ClientToScreen(bar_->Handle(), &point);
    return point;
  }

  TComponentPtr<TNotingForm> form_;
  TMainMenu* menu_ = nullptr;
  TMainMenus97* styling_ = nullptr;
  TCustomMenuBar97* bar_ = nullptr;
};

} // namespace trelvix::test
