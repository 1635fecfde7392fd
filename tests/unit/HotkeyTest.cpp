/*
 * Follows the menu hotkey from text to registered key: it is parsed and written back, turned into
 * the hotkey control's value and back, loaded from and saved to the registry, registered by the
 * main form and edited in the options dialog. The dialog tests mostly store a text, load it into
 * the global LauncherSettings, show the dialog and press Ok, then compare the registry, the
 * dialog's caption and the registrations. LauncherSettings and Form1 outlive a test, so the
 * fixtures reset them. Some tests register real keys with the system, others replace the form's
 * RegisterHotKeyCall and only record.
 */
#include "app/Hotkey.h"
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "ui/controls/HotKey.h"
#include "ui/controls/Label.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchRegistry;

// An empty Key has two meanings, told apart by Understood: "None" is understood and means no
// hotkey, while "Hyper+D" is not understood.
struct TextCase {
  const wchar_t* Stored;
  std::optional<Hotkey> Key; // when understood
  bool Understood;
  // Null where Stored is not understood, which skips the checks of writing back.
  const wchar_t* Written; // the text the key is stored as
};

// The written form is fixed whatever was read: modifiers come in the order Ctrl, Alt, Shift, Win,
// so "Win+Shift+Alt+Ctrl+Z" is written as "Ctrl+Alt+Shift+Win+Z", and "None" in either case
// becomes the empty text.
TEST(HotkeyText, TextAndKeyGoRoundTrip) {
  // clang-format off
  const TextCase cases[] = {
      {L"Ctrl+Alt+D", Hotkey{MOD_CONTROL | MOD_ALT, 'D'}, true, L"Ctrl+Alt+D"},
      {L"Shift+F12", Hotkey{MOD_SHIFT, VK_F12}, true, L"Shift+F12"},
      {L"F1", Hotkey{0, VK_F1}, true, L"F1"},
      {L"Ctrl+F24", Hotkey{MOD_CONTROL, VK_F24}, true, L"Ctrl+F24"},
      {L"Win+Space", Hotkey{MOD_WIN, VK_SPACE}, true, L"Win+Space"},
      {L"Ctrl+Alt+7", Hotkey{MOD_CONTROL | MOD_ALT, '7'}, true, L"Ctrl+Alt+7"},
      {L"Alt+PageDown", Hotkey{MOD_ALT, VK_NEXT}, true, L"Alt+PageDown"},
      {L"Win+Shift+Alt+Ctrl+Z", Hotkey{MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN, 'Z'}, true, L"Ctrl+Alt+Shift+Win+Z"},
      {L" ctrl + alt + d ", Hotkey{MOD_CONTROL | MOD_ALT, 'D'}, true, L"Ctrl+Alt+D"},
      {L"Ctrl+#172", Hotkey{MOD_CONTROL, 172}, true, L"Ctrl+#172"},
      {L"", std::nullopt, true, L""},
      {L"None", std::nullopt, true, L""},
      {L"none", std::nullopt, true, L""},
      {L"Ctrl+", std::nullopt, false, nullptr},
      {L"Ctrl+Alt", std::nullopt, false, nullptr},
      {L"Ctrl+Ctrl+D", std::nullopt, false, nullptr},
      {L"Hyper+D", std::nullopt, false, nullptr},
      {L"D+Ctrl", std::nullopt, false, nullptr},
      {L"Ctrl+Alt+DD", std::nullopt, false, nullptr},
      {L"F0", std::nullopt, false, nullptr},
      {L"F25", std::nullopt, false, nullptr},
      {L"F01", std::nullopt, false, nullptr},
      {L"Ctrl+#0", std::nullopt, false, nullptr},
      {L"Ctrl+#999999999999", std::nullopt, false, nullptr},
      {L"+", std::nullopt, false, nullptr},
      {L"Ctrl+Alt+\u00c4", std::nullopt, false, nullptr},
  };
  // clang-format on
  for (const TextCase& c : cases) {
    // PrintToString puts quotes around the text, so the empty case and the one with outer spaces
    // can be recognised in a failure.
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Stored)));
    const HotkeyReading reading = ParseHotkey(c.Stored);
    EXPECT_EQ(reading.Understood, c.Understood);
    EXPECT_EQ(reading.Key, c.Key);
    if (c.Written) {
      EXPECT_EQ(HotkeyText(reading.Key), c.Written);
      // What is written has to be readable again, also for no hotkey: nullopt gives "", and ""
      // gives nullopt.
      EXPECT_EQ(ParseHotkey(HotkeyText(reading.Key)).Key, c.Key);
    }
  }
}

TEST(HotkeyText, TheHotkeyControlsValueGoesRoundTrip) {
  // None of these keys has the Win modifier, because the control's value has no flag for it and
  // the round trip would lose it.
  const std::optional<Hotkey> keys[] = {std::nullopt, Hotkey{MOD_CONTROL | MOD_ALT, 'D'},
                                        Hotkey{MOD_SHIFT, VK_HOME}, Hotkey{MOD_ALT, VK_F5}};
  for (const auto& key : keys) {
    SCOPED_TRACE(::testing::PrintToString(HotkeyText(key)));
    EXPECT_EQ(HotkeyOfControlValue(ControlValueOf(key)), key);
  }
  // The virtual key is in the low byte and the modifiers in the high byte, with other bits than
  // MOD_ has: Ctrl+Alt is 2 | 1 = 3 for RegisterHotKey but 2 | 4 = 6 for the control, so the value
  // is 0x0644. Bits copied unchanged would turn Alt into Shift.
  EXPECT_EQ(ControlValueOf(Hotkey{MOD_CONTROL | MOD_ALT, 'D'}),
            MAKEWORD('D', HOTKEYF_CONTROL | HOTKEYF_ALT));
  // Home is told from the number pad's 7 by the extended flag.
  EXPECT_EQ(HIBYTE(ControlValueOf(Hotkey{0, VK_HOME})), HOTKEYF_EXT);
  EXPECT_EQ(ControlValueOf(std::nullopt), 0);
}

class HotkeySettingTest : public test::ScratchRegistryTest {
protected:
  void TearDown() override { LauncherSettings = TLauncherSettings(); }
};

// LoadHotkey returns the message for the user, empty when there is nothing to report, and puts the
// key into MenuHotkey. One settings object goes through all the steps, so each read starts with
// what the one before left.
TEST_F(HotkeySettingTest, AStoredValueIsReadWithTheSameToleranceAsTheOthers) {
  TLauncherSettings settings;
  EXPECT_EQ(settings.LoadHotkey(), L""); // no key at all: none, nothing to say
  EXPECT_EQ(settings.MenuHotkey, std::nullopt);

  ASSERT_TRUE(ScratchRegistry::SetString(kLauncherSettingsKey, L"Hotkey", L"Ctrl+Alt+D"));
  EXPECT_EQ(settings.LoadHotkey(), L"");
  EXPECT_EQ(settings.MenuHotkey, (Hotkey{MOD_CONTROL | MOD_ALT, 'D'}));

  ASSERT_TRUE(ScratchRegistry::SetString(kLauncherSettingsKey, L"Hotkey", L"Ctrl+Banana"));
  const std::wstring garbage = settings.LoadHotkey();
  EXPECT_NE(garbage.find(L"\"Ctrl+Banana\""), std::wstring::npos) << garbage;
  // The read before this one left Ctrl+Alt+D here, so an empty key shows that a text not
  // understood clears the old hotkey instead of keeping it.
  EXPECT_EQ(settings.MenuHotkey, std::nullopt);

  // Now the registry type is wrong, not the text, and the message has to name the value and say
  // so.
  const DWORD number = 0x44;
  ASSERT_TRUE(
      ScratchRegistry::SetRaw(kLauncherSettingsKey, L"Hotkey", REG_DWORD, &number, sizeof(number)));
  const std::wstring wrongType = settings.LoadHotkey();
  EXPECT_NE(wrongType.find(L"Invalid data type for 'Hotkey'"), std::wstring::npos) << wrongType;
  EXPECT_EQ(settings.MenuHotkey, std::nullopt);
}

TEST_F(HotkeySettingTest, AHotkeyIsStoredAsReadableTextBesideTheOtherSettings) {
  TLauncherSettings settings;
  settings.SaveHotkey(Hotkey{MOD_CONTROL | MOD_SHIFT, VK_F9});
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), L"Ctrl+Shift+F9");
  EXPECT_EQ(settings.MenuHotkey, (Hotkey{MOD_CONTROL | MOD_SHIFT, VK_F9}));
  // No hotkey is stored as an empty string, which ParseHotkey reads as none without a complaint.
  settings.SaveHotkey(std::nullopt);
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), L"");
  EXPECT_EQ(settings.MenuHotkey, std::nullopt);
}

// A window of this test that holds a hotkey, as another program would.
class HeldHotkey {
public:
  // The system gives a key combination to one window at a time, so while this window has it the
  // form's own RegisterHotKey fails. The id 7 counts only together with this window.
  explicit HeldHotkey(Hotkey key)
      : window_(
            CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr)) {
    held_ = RegisterHotKey(window_.get(), 7, key.Modifiers, key.Key) != FALSE;
  }
  // This body runs before window_ is destroyed, so the window still exists when its key is given
  // back. Only a key that was really registered is unregistered.
  ~HeldHotkey() {
    if (held_) UnregisterHotKey(window_.get(), 7);
  }
  // False when something else on the machine already has the key; tests check this first, since
  // their result would otherwise mean nothing.
  bool Held() const { return held_; }

private:
  UniqueHwnd window_;
  bool held_ = false;
};

class HotkeyRegistrationTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    // The base fixture's setup comes first, so it is done before the forms are made and read.
    ScratchRegistryTest::SetUp();
    form_.reset(new TForm1(Application));
    form_->ReadForm();
    Form1 = form_.get();
    options_.reset(new TOptions(Application));
    options_->ReadForm();
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the dialog goes first, and Form1 is cleared before
    // the form it points to is destroyed.
    options_.reset();
    Form1 = nullptr;
    form_.reset();
    LauncherSettings = TLauncherSettings();
  }
  TComponentPtr<TForm1> form_;
  TComponentPtr<TOptions> options_;
};

TEST_F(HotkeyRegistrationTest, AKeyAnotherProgramHoldsIsReportedAndTheRestWorks) {
  const Hotkey taken{MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F11};
  HeldHotkey other(taken);
  ASSERT_TRUE(other.Held());
  // ApplyHotkey returns the reason for a failure, or an empty text on success; HotkeyProblem gives
  // the result of the latest call, so the next success clears it.
  const std::wstring problem = form_->ApplyHotkey(taken);
  EXPECT_NE(problem.find(L"Ctrl+Alt+Shift+F11 is in use"), std::wstring::npos) << problem;
  EXPECT_EQ(form_->HotkeyProblem(), problem);
  // A free key works afterwards, and so do the commands of the main window.
  EXPECT_EQ(form_->ApplyHotkey(Hotkey{MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F10}), L"");
  EXPECT_EQ(form_->HotkeyProblem(), L"");
  form_->PostCommand(TrelvixCommand::Options);
  MSG msg{};
  // Both ends of the filter are the same message, so only the posted command is looked for. It is
  // removed but not dispatched, so the command itself does not run.
  EXPECT_TRUE(PeekMessageW(&msg, form_->Handle(), WM_APP + 0x40, WM_APP + 0x40, PM_REMOVE));
  EXPECT_EQ(form_->ApplyHotkey(std::nullopt), L"");
  // The key is free again once the form lets it go.
  HeldHotkey after(Hotkey{MOD_CONTROL | MOD_ALT | MOD_SHIFT, VK_F10});
  // Registering the same key from another window succeeds only if applying nullopt really
  // unregistered it.
  EXPECT_TRUE(after.Held());
}

TEST_F(HotkeyRegistrationTest, OkStoresTheChosenKeyAndATakenOneShowsOnTheGeneralPage) {
  const Hotkey taken{MOD_CONTROL | MOD_ALT, VK_F11};
  HeldHotkey other(taken);
  ASSERT_TRUE(other.Held());
  options_->Show();
  EXPECT_EQ(options_->HotKey1->HotKey(), 0); // none by default
  options_->HotKey1->SetHotKey(ControlValueOf(taken));
  options_->OkClick(nullptr);
  // The choice is stored even though registering it failed; only closing the dialog depends on the
  // registration.
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), L"Ctrl+Alt+F11");
  EXPECT_TRUE(options_->Visible()); // left open, with the reason on the page
  EXPECT_NE(options_->HotkeyState->Caption().find(L"in use"), std::wstring::npos);

  options_->HotKey1->SetHotKey(ControlValueOf(Hotkey{MOD_CONTROL | MOD_ALT, VK_F12}));
  options_->OkClick(nullptr);
  EXPECT_FALSE(options_->Visible());
  EXPECT_EQ(options_->HotkeyState->Caption(), L"");
  EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), L"Ctrl+Alt+F12");
  // This test registers with the system itself, so the key is let go before the form is torn down.
  form_->ApplyHotkey(std::nullopt);
}

// What Ok stores for a stored hotkey, with the field left as the dialog
// showed it or changed: a key the field cannot show (the Win key) is kept
// while the field still shows what it was given.
TEST_F(HotkeyRegistrationTest, OkKeepsAStoredHotkeyTheFieldCannotShowUnlessTheFieldChanged) {
  struct Case {
    const wchar_t* Stored;
    // Empty means the field was left alone, which differs from WORD(0), a field the user emptied:
    // with "Win+Space" stored, the first keeps the hotkey and the second stores none.
    std::optional<WORD> Typed; // the field's new value, if the user changed it
    const wchar_t* Kept;
    UINT Modifiers; // of the key registered after Ok
  };
  const Case cases[] = {
      {L"Win+Space", std::nullopt, L"Win+Space", MOD_WIN},
      {L"Ctrl+Win+D", std::nullopt, L"Ctrl+Win+D", MOD_CONTROL | MOD_WIN},
      {L"Ctrl+Alt+D", std::nullopt, L"Ctrl+Alt+D", MOD_CONTROL | MOD_ALT},
      {L"Win+Space", ControlValueOf(Hotkey{MOD_CONTROL | MOD_ALT, VK_F12}), L"Ctrl+Alt+F12",
       MOD_CONTROL | MOD_ALT},
      {L"Win+Space", WORD(0), L"", 0},
  };
  std::vector<UINT> registered;
  // Records the modifiers and reports success without asking the system, so the result does not
  // depend on which keys other programs hold.
  form_->RegisterHotKeyCall = [&](HWND, int, UINT modifiers, UINT) {
    registered.push_back(modifiers);
    return TRUE;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Stored)));
    ASSERT_TRUE(ScratchRegistry::SetString(kLauncherSettingsKey, L"Hotkey", c.Stored));
    // An empty answer shows that the text was understood, so a later failure concerns the dialog
    // and not the parsing.
    ASSERT_EQ(LauncherSettings.LoadHotkey(), L"");
    registered.clear();
    options_->Show();
    if (c.Typed) options_->HotKey1->SetHotKey(*c.Typed);
    options_->OkClick(nullptr);
    EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), c.Kept);
    EXPECT_FALSE(options_->Visible());
    // The first character is zero for the empty text. Otherwise exactly one registration is
    // expected since the list was cleared, with Win still in it for a kept key: Ctrl+Win+D gives 2
    // | 8 = 10.
    if (*c.Kept)
      EXPECT_EQ(registered, std::vector<UINT>{c.Modifiers});
    else
      EXPECT_TRUE(registered.empty());
  }
}

// A key without Ctrl, Alt or Win would be taken from all typing (Shift alone
// only makes a capital or a selection); only the function keys may go
// without. Such a stored key is not registered, at start or on Ok, and the
// page says why.
TEST_F(HotkeyRegistrationTest, AHotkeyWithoutCtrlAltOrWinIsRefusedUnlessItIsAFunctionKey) {
  struct Case {
    const wchar_t* Stored;
    bool Refused;
  };
  const Case cases[] = {
      {L"Space", true},  {L"A", true},          {L"Shift+A", true},    {L"PageDown", true},
      {L"Num5", true},   {L"F9", false},        {L"Shift+F12", false}, {L"Ctrl+Space", false},
      {L"Alt+A", false}, {L"Win+Space", false},
  };
  int registrations = 0;
  form_->RegisterHotKeyCall = [&](HWND, int, UINT, UINT) {
    ++registrations;
    return TRUE;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.Stored)));
    ASSERT_TRUE(ScratchRegistry::SetString(kLauncherSettingsKey, L"Hotkey", c.Stored));
    // Even "Space" and "A" load without a message: the parser accepts them, and the refusal comes
    // only when the key is to be registered.
    ASSERT_EQ(LauncherSettings.LoadHotkey(), L"");
    registrations = 0;
    form_->RegisterStoredHotkey(); // as at start
    EXPECT_EQ(registrations, c.Refused ? 0 : 1);
    options_->Show();
    EXPECT_EQ(options_->HotkeyState->Caption(), form_->HotkeyProblem());
    options_->OkClick(nullptr);
    // The count runs on from the start: one registration by RegisterStoredHotkey and one more by
    // Ok make 2, while a refused key never reaches the call and stays at 0.
    EXPECT_EQ(registrations, c.Refused ? 0 : 2);
    const std::wstring said = options_->HotkeyState->Caption();
    if (c.Refused) {
      EXPECT_NE(said.find(std::wstring(c.Stored) + L" needs Ctrl, Alt or Win"), std::wstring::npos)
          << said;
      EXPECT_TRUE(options_->Visible()); // left open, with the reason on the page
      // Ok left the dialog open, so it is closed here and the next case shows it anew.
      options_->Hide();
    } else {
      EXPECT_EQ(said, L"");
      EXPECT_FALSE(options_->Visible());
    }
    // Ok leaves the stored text as it was, even for a refused key.
    EXPECT_EQ(ScratchRegistry::GetString(kLauncherSettingsKey, L"Hotkey"), c.Stored);
  }
}

TEST_F(HotkeyRegistrationTest, BackspaceAloneEmptiesTheFieldToNone) {
  options_->Show();
  options_->HotKey1->SetHotKey(ControlValueOf(Hotkey{MOD_CONTROL | MOD_ALT, 'D'}));
  // Sent straight to the control's window, so it is handled before the call returns and needs
  // neither focus nor a message loop. The field holds Ctrl+Alt+D first, so that 0 is a real
  // change.
  SendMessageW(options_->HotKey1->Handle(), WM_KEYDOWN, VK_BACK, 0);
  EXPECT_EQ(options_->HotKey1->HotKey(), 0);
  options_->Hide();
}

} // namespace
} // namespace trelvix
