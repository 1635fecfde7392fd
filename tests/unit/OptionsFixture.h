#pragma once
// The options dialog read from its embedded description, with
// HKEY_CURRENT_USER redirected, shown and driven as the user does: presses
// on its buttons and keys as the message loop hands them to the form.
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LauncherSettings.h"
#include "app/OptionsForm.h"
#include "ui/forms/Application.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace trelvix::test {

class OptionsFixture : public ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ReportedErrors().clear();
    options_.reset(new TOptions(Application));
    options_->ReadForm();
  }
  void TearDown() override {
    options_.reset();
    LauncherSettings = TLauncherSettings();
  }

  // Shows the dialog as "Options" does: shown, then focused.
  void Open() {
    options_->Show();
    options_->SetFocus();
    PumpPending();
  }
  // A press as the user makes it: the platform's click on the button window.
  static void Press(TWinControl* button) {
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    PumpPending();
  }
  // A key as the message loop hands it to the form, with modifier keys held.
  bool Key(UINT message, WPARAM key, std::initializer_list<int> held = {}) {
    BYTE state[256];
    GetKeyboardState(state);
    for (int modifier : held) state[modifier] = 0x80;
    SetKeyboardState(state);
    MSG msg{GetFocus(), message, key, message == WM_SYSCHAR ? (1 << 29) : 0};
    const bool handled = options_->HandleDialogMessage(msg);
    for (int modifier : held) state[modifier] = 0;
    SetKeyboardState(state);
    PumpPending();
    return handled;
  }
  bool KeyDown(WPARAM key, std::initializer_list<int> held = {}) {
    return Key(WM_KEYDOWN, key, held);
  }
  static TWinControl* FocusedControl() { return TWinControl::FromHandle(GetFocus()); }
  bool Shown() const { return options_->Visible() && IsWindowVisible(options_->Handle()); }

  TComponentPtr<TOptions> options_;
};

} // namespace trelvix::test
