/*
 * Creates the options dialog and the main form as the program does at startup, reads their stored
 * forms and checks the result both through the form's properties and through the window itself.
 * ScratchRegistryTest is the fixture of both tests. Asking for Handle gives a window without
 * showing it, so both tests can inspect a real window that stays hidden.
 */
#include "ScratchRegistry.h"
#include "TestSupport.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace trelvix {
namespace {

using StartupFormsTest = test::ScratchRegistryTest;

TEST_F(StartupFormsTest, OptionsFormIsCreatedHiddenAsADialogInTheMiddleOfTheScreen) {
  TComponentPtr<TOptions> options(new TOptions(Application));
  options->ReadForm();
  EXPECT_EQ(options->Name(), L"Options");
  EXPECT_EQ(options->Caption(), L"Trelvix Options");
  EXPECT_EQ(options->BorderStyle(), bsDialog);
  EXPECT_EQ(options->Position(), poScreenCenter);
  EXPECT_EQ(options->Font().Name(), L"MS Sans Serif");
  EXPECT_EQ(options->Font().Height(), -11);
  EXPECT_EQ(options->Font().Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(options->Font().Color(), clWindowText);
  EXPECT_EQ(options->Font().Style(), 0u);
  EXPECT_EQ(options->ComponentCount(), 38); // every component of the dialog, its dialogs last
  EXPECT_EQ(options->Components(36)->Name(), L"OpenDialog1");
  EXPECT_EQ(options->Components(37)->Name(), L"FolderDialog1");

  HWND wnd = options->Handle();
  EXPECT_FALSE(options->Visible());
  EXPECT_FALSE(IsWindowVisible(wnd));
  RECT client{};
  GetClientRect(wnd, &client);
  EXPECT_EQ(client.right - client.left, 362);
  EXPECT_EQ(client.bottom - client.top, 222);
  LONG style = GetWindowLongW(wnd, GWL_STYLE);
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  RECT window{};
  GetWindowRect(wnd, &window);
  // Halving whole numbers can lose a pixel: a window 369 wide on a screen 1920 wide starts at 775
  // and ends at 1144, which gives a middle of 959 against 960.
  EXPECT_LE(std::abs((window.left + window.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((window.top + window.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
}

// Whether the probe by class and caption can find wnd (other copies may exist).
bool ProbeFinds(HWND wnd) {
  // Each search goes on after the window found last, so another running copy does not hide wnd; a
  // null result ends the walk.
  for (HWND found = FindWindowExW(nullptr, nullptr, L"TForm1", L"Trelvix"); found;
       found = FindWindowExW(nullptr, found, L"TForm1", L"Trelvix"))
    if (found == wnd) return true;
  return false;
}

TEST_F(StartupFormsTest, MainWindowIsWhatALaterCopyProbesFor) {
  TComponentPtr<TForm1> form(new TForm1(Application));
  form->ReadForm();
  HWND wnd = form->Handle();
  EXPECT_TRUE(ProbeFinds(wnd));
  EXPECT_FALSE(IsWindowVisible(wnd));
  // Destroying the form must take its window along, or a later copy would still find it.
  form.reset();
  EXPECT_FALSE(ProbeFinds(wnd));
}

} // namespace
} // namespace trelvix
