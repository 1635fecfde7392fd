// The tray icon component on a real form window: the shell calls are recorded
// through the component's seam; one test talks to Wine's own notification area.
#include "tray/Tray.h"

#include "PopupListSpy.h"
#include "TestSupport.h"
#include "ui/forms/Form.h"
#include "ui/forms/FormReader.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace trelvix;

namespace {

// One recorded call to the shell. The record is copied whole, but its hIcon is still the tray's
// handle, so an icon's size must be read while the tray that owns it is alive.
struct ShellCall {
  DWORD Message;
  NOTIFYICONDATAW Data;
};

// Shared by the recorder and the tests. Clearing the list or recording another call can invalidate
// a reference into it, so a record that must outlive either is copied first.
std::vector<ShellCall>& ShellCalls() {
  static std::vector<ShellCall> calls;
  return calls;
}

// How many of the next adds the shell refuses, as at logon before it is ready.
int g_refusedAdds = 0;

// Stands in for the shell behind TkxTray::ShellNotifyIcon. A refused add is recorded too, so
// counting NIM_ADD counts attempts: with g_refusedAdds at 1, the first add is recorded and fails,
// the second is recorded and succeeds.
BOOL WINAPI RecordShellCall(DWORD message, NOTIFYICONDATAW* data) {
  ShellCalls().push_back({message, *data});
  if (message == NIM_ADD && g_refusedAdds > 0) {
    --g_refusedAdds;
    return FALSE;
  }
  return TRUE;
}

size_t CountOf(DWORD message) {
  size_t count = 0;
  for (const ShellCall& call : ShellCalls()) count += call.Message == message;
  return count;
}

using Lines = std::vector<std::wstring>;

std::vector<std::wstring>& Log() {
  static std::vector<std::wstring> log;
  return log;
}

// The icon is copied because LoadIconW returns a shared system icon, which must not be destroyed
// by whoever holds it.
void GivePicture(TIcon& icon) { icon.SetHandle(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION))); }

// The notification area's scale as the tests set it.
UINT g_areaDpi = 96;
// Reads the variable at each call, so a test can change the scale under a living tray and then
// send the message that makes the tray look again.
UINT AreaDpi() { return g_areaDpi; }

// An icon's width and height in pixels (0 x 0 for none).
SIZE IconSize(HICON icon) {
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return SIZE{};
  // GetIconInfo creates both bitmaps for the caller, who must delete them; the wrappers do so on
  // return.
  UniqueHBitmap colour(info.hbmColor), mask(info.hbmMask);
  BITMAP picture{};
  // A monochrome icon has no colour bitmap, so its mask is measured: a 16 x 16 icon has a mask of
  // 16 x 32, and half of 32 gives the height.
  GetObjectW(colour ? colour.get() : mask.get(), sizeof picture, &picture);
  // A monochrome icon's mask holds the AND and XOR halves one above the other.
  return SIZE{picture.bmWidth, colour ? picture.bmHeight : picture.bmHeight / 2};
}

// The program's icon as the tray hands it over at 96 dpi: 16 x 16.
bool IsMainIconAt96(HICON icon) {
  const SIZE size = IconSize(icon);
  return size.cx == 16 && size.cy == 16;
}

// Imitates the shell's callback, with the icon's id in wParam and the mouse message in lParam. It
// is sent, not posted, so the handlers have run when it returns and the log can be checked at
// once.
LRESULT Notify(HWND wnd, UINT mouseMessage) {
  return SendMessageW(wnd, WM_TRAYNOTIFY, TkxTray::kIconId, mouseMessage);
}

// Gives each test a fresh form and replaces the tray's two static hooks, the shell call and the
// scale query, with the recorder and g_areaDpi. The hooks are shared by all trays in the process,
// so they must be put back for tests outside this fixture.
class Tray : public testing::Test {
protected:
  void SetUp() override {
    saved_ = TkxTray::ShellNotifyIcon;
    TkxTray::ShellNotifyIcon = &RecordShellCall;
    ShellCalls().clear();
    Log().clear();
    form_.reset(new TForm(nullptr));
    // A tray without a picture takes its icon from this resource. Stopping here names the cause,
    // where the icon checks would just report wrong handles.
    ASSERT_NE(LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"), nullptr)
        << "the program icon resource is missing";
    savedDpi_ = TkxTray::NotificationAreaDpi;
    g_areaDpi = 96;
    TkxTray::NotificationAreaDpi = &AreaDpi;
  }
  // The form must go before the hooks are restored: a tray it still owns sends NIM_DELETE as it is
  // destroyed, and that call would otherwise reach the real shell.
  void TearDown() override {
    form_.reset(); // its trays remove their icons through the recorder
    TkxTray::ShellNotifyIcon = saved_;
    TkxTray::NotificationAreaDpi = savedDpi_;
  }

  // A tray on the form as the form reader makes it: named, set up, loaded.
  TkxTray* LoadedTray(const std::function<void(TkxTray&)>& setup = {},
                      const std::wstring& name = L"kxTray1", TComponent* owner = nullptr) {
    // The owner frees the tray, so a test may drop the returned pointer or call Free earlier.
    // Setup runs between SetLoading and Loaded, where property changes send nothing to the shell;
    // the single add comes from Loaded.
    auto* tray = new TkxTray(owner ? owner : form_.get());
    tray->SetLoading();
    tray->SetName(name);
    if (setup) setup(*tray);
    tray->Loaded();
    return tray;
  }
  // Makes the three events write to the log. A sender other than this tray is logged as "?", so
  // comparing the log also checks the sender. The handlers keep the tray's address and must not
  // outlive it.
  void Logging(TkxTray& tray) {
    tray.SimpelFunction = [&tray](TObject* sender) {
      Log().push_back(sender == &tray ? L"simpel" : L"?");
    };
    tray.DefaultFunction = [&tray](TObject* sender) {
      Log().push_back(sender == &tray ? L"default" : L"?");
    };
    tray.ShowMenu = [&tray](TObject* sender) {
      Log().push_back(sender == &tray ? L"showmenu" : L"?");
    };
  }

  TComponentPtr<TForm> form_;
  TkxTray::TShellNotifyIcon saved_ = nullptr;
  TkxTray::TDpiQuery savedDpi_ = nullptr;
};

} // namespace

TEST_F(Tray, LoadingHooksTheFormAndAddsTheIcon) {
  // The tip field of the older record holds 64 characters with its terminator, so 63 of these 70
  // remain.
  const std::wstring seventy(70, L'x');
  struct Case {
    const wchar_t* Name;
    const std::wstring* Tip; // none: not assigned
    std::wstring Shown;
    UINT Flags;
  };
  const std::wstring empty, trelvix = L"Trelvix";
  // An empty tip leaves NIF_TIP out of the flags, while a tip never assigned takes the tray's name
  // and keeps the flag.
  const Case cases[] = {
      {L"tip follows the name", nullptr, L"kxTray1", NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {L"empty tip", &empty, L"", NIF_MESSAGE | NIF_ICON},
      {L"tip", &trelvix, L"Trelvix", NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {L"long tip", &seventy, std::wstring(63, L'x'), NIF_MESSAGE | NIF_ICON | NIF_TIP},
  };
  const HWND wnd = form_->Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShellCalls().clear();
    TkxTray* tray = LoadedTray([&](TkxTray& t) {
      if (c.Tip) t.SetTip(*c.Tip);
    });
    ASSERT_EQ(ShellCalls().size(), 1u);
    const ShellCall& add = ShellCalls()[0];
    EXPECT_EQ(add.Message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.Data.cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));
    EXPECT_EQ(add.Data.hWnd, wnd);
    EXPECT_EQ(add.Data.uID, 1u);
    EXPECT_EQ(add.Data.uFlags, c.Flags);
    EXPECT_EQ(add.Data.uCallbackMessage, 0x278Cu);
    EXPECT_TRUE(IsMainIconAt96(add.Data.hIcon));
    EXPECT_EQ(std::wstring(add.Data.szTip), c.Shown);
    EXPECT_EQ(tray->Tip(), c.Shown);
    EXPECT_TRUE(tray->Active());
    EXPECT_EQ(tray->WindowHandle(), wnd);
    // The form's window procedure has been replaced by the shared one that passes messages to
    // components. Later rounds check this after an earlier tray on the same window has been freed.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC)), &MsgCmpWndProc);
    // Frees the tray within its round, so that the next round's add is the single call in the
    // list. The delete sent here is dropped by the clear at the top of the loop.
    tray->Free();
  }
}

TEST_F(Tray, TheTipFollowsTheNameUntilItIsSet) {
  TkxTray* tray = LoadedTray();
  ShellCalls().clear();
  tray->SetName(L"Renamed");
  EXPECT_EQ(tray->Tip(), L"Renamed");
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(std::wstring(ShellCalls()[0].Data.szTip), L"Renamed");
  // The name has 64 characters and the tip keeps 63, so the two now differ. The next rename must
  // still carry over, which rules out deciding by comparing the tip with the name.
  tray->SetName(std::wstring(64, L'n'));
  EXPECT_EQ(tray->Tip(), std::wstring(63, L'n'));
  tray->SetName(L"Again");
  EXPECT_EQ(tray->Tip(), L"Again");

  // An explicit tip ends the link to the name, and later renames leave it alone.
  tray->SetTip(L"Fixed");
  tray->SetName(L"Later");
  EXPECT_EQ(tray->Tip(), L"Fixed");
}

// Designing is set before loading, so that Loaded already knows to add no icon and hook no window.
// Active and the tip still behave as stored values that can be edited.
TEST_F(Tray, AtDesignTimeTheShellAndTheWindowAreLeftAlone) {
  auto* tray = new TkxTray(form_.get());
  tray->SetDesigning(true);
  tray->SetLoading();
  tray->SetName(L"kxTray1");
  tray->Loaded();
  EXPECT_TRUE(tray->Active()); // the stored value
  EXPECT_EQ(tray->WindowHandle(), nullptr);
  EXPECT_EQ(tray->Tip(), L"kxTray1");
  tray->SetName(L"kxTray2"); // dropping and renaming still name the tip
  EXPECT_EQ(tray->Tip(), L"kxTray2");
  tray->SetActive(false);
  EXPECT_FALSE(tray->Active());
  tray->SetActive(true);
  tray->ShowPopup(POINT{10, 10});
  tray->Free();
  // Checked after Free, so it also covers the delete that a tray sends at destruction outside
  // design time.
  EXPECT_TRUE(ShellCalls().empty());
}

TEST_F(Tray, TheIconShownIsThePictureElseTheChosenResource) {
  struct Case {
    const wchar_t* Name;
    bool Picture;
    std::vector<std::wstring> Names;
    int Index;
    bool ExpectMain;
  };
  // A picture wins whatever the names and index say. Without one, the index picks a line: index 1
  // in a list of one name gives no icon, and so does a name that matches no resource.
  const Case cases[] = {
      {L"picture wins", true, {L"MAINICON"}, 0, false},
      {L"picture, no names", true, {}, 5, false},
      {L"no names", false, {}, 0, false},
      {L"first name", false, {L"MAINICON"}, 0, true},
      {L"index past the end", false, {L"MAINICON"}, 1, false},
      {L"no such resource", false, {L"NOSUCHICON"}, 0, false},
      {L"second name", false, {L"NOSUCHICON", L"MAINICON"}, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Loaded is not called here; the choice of icon is asked for directly and depends on the
    // properties alone.
    auto* tray = new TkxTray(form_.get());
    if (c.Picture) GivePicture(tray->Icon());
    TStringList names;
    names.Assign(c.Names);
    tray->SetIconResources(names);
    tray->SetIconIndex(c.Index);
    if (c.Picture)
      EXPECT_EQ(tray->GetIconHandle(), tray->Icon().Handle());
    else if (c.ExpectMain)
      EXPECT_TRUE(IsMainIconAt96(tray->GetIconHandle()));
    else
      EXPECT_EQ(tray->GetIconHandle(), nullptr);
    // Asked again, the same handle: the shell is not handed a new icon each time.
    EXPECT_EQ(tray->GetIconHandle(), tray->GetIconHandle());
    tray->Free();
  }

  // An index past the end quietly gives no icon, but a negative one raises the list's own error.
  // The message is compared too, which is why the exception is caught here.
  auto* negative = new TkxTray(form_.get());
  negative->SetIconIndex(-1);
  try {
    negative->GetIconHandle();
    ADD_FAILURE() << "a negative index must raise the list's index error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), L"List index out of bounds (-1)");
  }
  GivePicture(negative->Icon()); // with a picture the index is not looked at
  EXPECT_EQ(negative->GetIconHandle(), negative->Icon().Handle());
}

TEST_F(Tray, IconIndexMattersOnlyWhileThereIsNoPicture) {
  TkxTray* pictured = LoadedTray([](TkxTray& t) { GivePicture(t.Icon()); });
  ShellCalls().clear();
  pictured->SetIconIndex(3);
  EXPECT_TRUE(ShellCalls().empty());
  pictured->Free();

  // The list starts with one line, so this adds a second and makes index 1 valid. Both lines name
  // the same resource, yet the change of index is still sent.
  TkxTray* tray = LoadedTray([](TkxTray& t) { t.IconResources().Add(L"MAINICON"); });
  ShellCalls().clear();
  tray->SetIconIndex(1);
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_TRUE(IsMainIconAt96(ShellCalls()[0].Data.hIcon));
  tray->SetIconIndex(1); // unchanged
  EXPECT_EQ(ShellCalls().size(), 1u);
  // Past the end: the shell is handed no icon, and the tray reads inactive.
  tray->SetIconIndex(2);
  ASSERT_EQ(ShellCalls().size(), 2u);
  EXPECT_EQ(ShellCalls()[1].Data.hIcon, nullptr);
  EXPECT_FALSE(tray->Active());
  // Back on a valid line, but the tray went inactive when its icon was lost, and an inactive tray
  // sends no change. It takes SetActive(true) to show the icon again.
  tray->SetIconIndex(0);
  EXPECT_EQ(ShellCalls().size(), 2u);
}

TEST_F(Tray, ReplacingANameRefreshesOnlyWhenTheIconHandleChanges) {
  TkxTray* tray = LoadedTray();
  ShellCalls().clear();
  tray->IconResources().Put(0, L"MAINICON"); // the same name: the kept handle
  tray->IconResources().Add(L"OTHER");
  tray->IconResources().Put(1, L"NOSUCHICON"); // not the chosen line
  EXPECT_TRUE(ShellCalls().empty());
  tray->IconResources().Put(0, L"NOSUCHICON");
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(ShellCalls()[0].Data.hIcon, nullptr);
}

// Fixes the number of calls as well as their content: both carry the same handle, so a change that
// dropped one of them would show up in the count alone.
TEST_F(Tray, AssigningAPictureMayReachTheShellTwice) {
  TkxTray* tray = LoadedTray();
  ShellCalls().clear();
  TIcon picture;
  GivePicture(picture);
  tray->SetIcon(picture);
  ASSERT_EQ(ShellCalls().size(), 2u); // once from the picture, once from the setter
  for (const ShellCall& call : ShellCalls()) {
    EXPECT_EQ(call.Message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(call.Data.hIcon, tray->Icon().Handle());
  }
  EXPECT_NE(tray->Icon().Handle(), picture.Handle()); // the tray keeps a copy

  // Assigning straight to the picture tells the tray; other changes do not.
  ShellCalls().clear();
  TIcon another;
  GivePicture(another);
  tray->Icon().Assign(another);
  EXPECT_EQ(ShellCalls().size(), 1u);
  // SetHandle puts a new icon into the picture without telling the tray, so the count stays at the
  // one call made by Assign.
  tray->Icon().SetHandle(CopyIcon(another.Handle()));
  EXPECT_EQ(ShellCalls().size(), 1u);
}

TEST_F(Tray, ActiveRemovesTheIconAndAddsItAgain) {
  TkxTray* tray = LoadedTray([](TkxTray& t) { t.SetTip(L"Trelvix"); });
  ShellCalls().clear();
  tray->SetActive(true); // shown already
  EXPECT_TRUE(ShellCalls().empty());

  tray->SetActive(false);
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_DELETE));
  // A delete needs just the window and the id to find the icon, so no other field is flagged as
  // valid.
  EXPECT_EQ(ShellCalls()[0].Data.uFlags, 0u);
  EXPECT_EQ(ShellCalls()[0].Data.hWnd, form_->Handle());
  EXPECT_FALSE(tray->Active());
  tray->SetTip(L""); // not sent while inactive

  tray->SetActive(true);
  ASSERT_EQ(ShellCalls().size(), 2u);
  EXPECT_EQ(ShellCalls()[1].Message, static_cast<DWORD>(NIM_ADD));
  // The tip emptied while the icon was away was kept in the record, so the new add goes out
  // without NIF_TIP.
  EXPECT_EQ(ShellCalls()[1].Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON));
  EXPECT_TRUE(IsMainIconAt96(ShellCalls()[1].Data.hIcon));
  EXPECT_TRUE(tray->Active());
}

// Properties arrive one at a time while a form is read. The tray holds back until Loaded, so that
// the shell gets one add with the final values instead of a series of changes.
TEST_F(Tray, WhileLoadingActiveReadsFalseAndTheEndOfLoadingAddsTheIcon) {
  auto* tray = new TkxTray(form_.get());
  tray->SetLoading();
  tray->SetName(L"kxTray1");
  EXPECT_FALSE(tray->Active());
  tray->SetTip(L"Trelvix");
  EXPECT_TRUE(ShellCalls().empty());
  EXPECT_EQ(tray->WindowHandle(), nullptr);
  tray->Loaded();
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_TRUE(tray->Active());
}

TEST_F(Tray, InactiveMeansNoIconWhetherSetWhileLoadingOrWhileAnAddIsRetried) {
  // The delays are static and outlast the test, so they are saved here and put back at the end.
  const auto savedDelays = TkxTray::AddRetryDelays;
  // Two retries, one millisecond apart, so that a retry left running would fall well inside the
  // 100 ms wait below.
  TkxTray::AddRetryDelays = {std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
  struct Case {
    const char* What;
    bool WhileLoading;
    int RefusedAdds;
    size_t AddsBefore; // adds sent before Active goes False
  };
  // In the first row no add is ever sent before Active is set True. In the second, Loaded sends
  // one that is refused, and SetActive(false) must cancel the retry, so the count stays at 1 and
  // becomes 2 on the final SetActive(true).
  const Case kCases[] = {
      {"stored False in the form", true, 0, 0},
      {"set False while the refused add waits for its retry", false, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    ShellCalls().clear();
    g_refusedAdds = c.RefusedAdds;
    TkxTray* tray = LoadedTray([&](TkxTray& t) {
      if (c.WhileLoading) t.SetActive(false);
    });
    EXPECT_EQ(CountOf(NIM_ADD), c.AddsBefore);
    if (!c.WhileLoading) tray->SetActive(false);
    // The condition never holds, so this pumps messages for the full 100 ms; its result, false,
    // means nothing here.
    test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(CountOf(NIM_ADD), c.AddsBefore); // no retry, no add at the end of loading
    EXPECT_FALSE(tray->Active());
    // True again adds it.
    g_refusedAdds = 0;
    tray->SetActive(true);
    EXPECT_EQ(CountOf(NIM_ADD), c.AddsBefore + 1);
    EXPECT_TRUE(tray->Active());
    tray->Free();
  }
  TkxTray::AddRetryDelays = savedDelays;
}

// With an empty list there is no resource to fall back on once the picture is cleared.
TEST_F(Tray, ClearingThePictureWithNoNamesLeavesTheShellWithoutAnIcon) {
  TkxTray* tray = LoadedTray([](TkxTray& t) {
    GivePicture(t.Icon());
    t.SetIconResources(TStringList());
  });
  ASSERT_EQ(ShellCalls().size(), 1u);
  ShellCalls().clear();

  tray->SetIcon(TIcon());
  // One call, where assigning a picture to an active tray makes two: after the first has sent a
  // null icon the tray reads inactive, and an inactive tray sends no change.
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(ShellCalls()[0].Data.hIcon, nullptr);
  EXPECT_FALSE(tray->Active());

  tray->SetTip(L"not sent");
  tray->SetActive(true); // no icon to add
  EXPECT_FALSE(tray->Active());
  TIcon picture;
  GivePicture(picture);
  tray->SetIcon(picture);
  // A new picture does not bring the icon back by itself; the tray stays inactive until
  // SetActive(true) adds it.
  EXPECT_EQ(ShellCalls().size(), 1u);
  tray->SetActive(true);
  ASSERT_EQ(ShellCalls().size(), 2u);
  EXPECT_EQ(ShellCalls()[1].Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(ShellCalls()[1].Data.hIcon, tray->Icon().Handle());
  // The tip set while no icon was shown was stored, and it travels with the next add.
  EXPECT_EQ(std::wstring(ShellCalls()[1].Data.szTip), L"not sent");
}

TEST_F(Tray, MouseNotificationsFireTheEventsInOrder) {
  TkxTray* tray = LoadedTray([this](TkxTray& t) { Logging(t); });
  const HWND wnd = form_->Handle();
  for (UINT mouse : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                     WM_MOUSEMOVE, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_RBUTTONDBLCLK})
    Notify(wnd, mouse);
  // Each of the two button presses gives "simpel" and the double click gives "default". Releases,
  // movement, the middle button and the right button's release or double click give nothing.
  EXPECT_EQ(Log(), (Lines{L"simpel", L"simpel", L"default"}));

  // A right press: ShowMenu, then the menu's OnPopup, then the menu at the cursor.
  auto* menu = new TPopupMenu(form_.get());
  menu->OnPopup = [](TObject*) { Log().push_back(L"onpopup"); };
  menu->Items()->Add(new TMenuItem(form_.get()));
  menu->Items()->Items(0)->SetCaption(L"Exit");
  tray->SetPopupMenu(menu);
  Log().clear();
  SetCursorPos(200, 150);
  POINT cursor{};
  // The position is read back because the system may confine the cursor to the screen; the menu is
  // compared with where the cursor really is.
  GetCursorPos(&cursor);
  // The spy has to exist before the press, since the menu opens and closes while Notify is still
  // running.
  test::PopupListSpy spy;
  Notify(wnd, WM_RBUTTONDOWN);
  EXPECT_EQ(Log(), (Lines{L"showmenu", L"onpopup"}));
  EXPECT_EQ(spy.MenusShown, 1);
  EXPECT_TRUE(spy.MenuWindowVisible);
  EXPECT_EQ(spy.MenuOrigin.x, cursor.x);
  EXPECT_EQ(spy.MenuOrigin.y, cursor.y);
  EXPECT_EQ(menu->PopupComponent, tray);
}

// A press that arrives during OnPopup or the menu's own message loop would otherwise open a second
// menu inside the first. The test makes both happen during one opening and expects a single menu.
TEST_F(Tray, RightPressesWhileTheMenuIsBuiltOrTrackedAreIgnored) {
  TkxTray* tray = LoadedTray([this](TkxTray& t) { Logging(t); });
  const HWND wnd = form_->Handle();
  auto* menu = new TPopupMenu(form_.get());
  menu->Items()->Add(new TMenuItem(form_.get()));
  menu->Items()->Items(0)->SetCaption(L"Exit");
  int builds = 0;
  menu->OnPopup = [&](TObject*) {
    Log().push_back(L"onpopup");
    // The counter spans both openings. The first makes it 1 and sends the extra presses; any later
    // call returns here, so even a tray that let a press through would not recurse without end.
    if (++builds > 1) return;
    // One press arrives while the menu is built, one while it is tracked.
    Notify(wnd, WM_RBUTTONDOWN);
    // This press is posted, so it waits in the queue until the message loop of the open menu takes
    // it out.
    PostMessageW(wnd, WM_TRAYNOTIFY, TkxTray::kIconId, WM_RBUTTONDOWN);
  };
  tray->SetPopupMenu(menu);
  Log().clear();
  {
    test::PopupListSpy spy;
    Notify(wnd, WM_RBUTTONDOWN);
    // Delivers a posted press that the menu's loop may have left in the queue, so that it counts
    // in the checks below and not in the second opening.
    test::PumpPending();
    EXPECT_EQ(Log(), (Lines{L"showmenu", L"onpopup"}));
    EXPECT_EQ(spy.MenusShown, 1);
  }
  // Once the menu is closed, the next press opens it again.
  Log().clear();
  // A new spy, after the first has gone out of scope, counts menus from zero.
  test::PopupListSpy spy;
  Notify(wnd, WM_RBUTTONDOWN);
  EXPECT_EQ(Log(), (Lines{L"showmenu", L"onpopup"}));
  EXPECT_EQ(spy.MenusShown, 1);
}

// ShowMenu comes before the check of AutoPopup, so it still fires. The menu is left entirely
// alone: no OnPopup, no window and no PopupComponent.
TEST_F(Tray, WithAutoPopupOffARightPressFiresShowMenuOnly) {
  TkxTray* tray = LoadedTray([this](TkxTray& t) { Logging(t); });
  auto* menu = new TPopupMenu(form_.get());
  menu->AutoPopup = false;
  menu->OnPopup = [](TObject*) { Log().push_back(L"onpopup"); };
  tray->SetPopupMenu(menu);
  test::PopupListSpy spy;
  Notify(form_->Handle(), WM_RBUTTONDOWN);
  EXPECT_EQ(Log(), (Lines{L"showmenu"}));
  EXPECT_FALSE(spy.Saw(WM_INITMENUPOPUP));
  EXPECT_EQ(menu->PopupComponent, nullptr);
}

// The menu belongs to the form and can be freed before the tray. The tray must drop its pointer
// then, or the next right press would use a destroyed object.
TEST_F(Tray, ADestroyedMenuIsForgotten) {
  TkxTray* tray = LoadedTray([this](TkxTray& t) { Logging(t); });
  auto* menu = new TPopupMenu(form_.get());
  menu->OnPopup = [](TObject*) { Log().push_back(L"onpopup"); };
  tray->SetPopupMenu(menu);
  menu->Free();
  EXPECT_EQ(tray->PopupMenu(), nullptr);
  Notify(form_->Handle(), WM_RBUTTONDOWN);
  EXPECT_EQ(Log(), (Lines{L"showmenu"}));
}

TEST_F(Tray, ANewTaskbarGetsTheIconAgainWhileActive) {
  TkxTray* tray = LoadedTray([](TkxTray& t) { t.SetTip(L"Trelvix"); });
  // A copy, not a reference, because the list is cleared on the next line.
  const ShellCall first = ShellCalls().at(0);
  ShellCalls().clear();
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  // Registered messages start at 0xC000, and a failed registration gives 0. Without this check, a
  // failure would send message 0 and look like a fault of the tray.
  ASSERT_GE(taskbarCreated, 0xC000u);

  SendMessageW(form_->Handle(), taskbarCreated, 0, 0);
  ASSERT_EQ(ShellCalls().size(), 1u);
  const ShellCall& again = ShellCalls()[0];
  EXPECT_EQ(again.Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(again.Data.hWnd, first.Data.hWnd);
  EXPECT_EQ(again.Data.uID, first.Data.uID);
  EXPECT_EQ(again.Data.uFlags, first.Data.uFlags);
  EXPECT_EQ(again.Data.hIcon, first.Data.hIcon);
  EXPECT_EQ(std::wstring(again.Data.szTip), L"Trelvix");

  // Switched off by its user, it stays off.
  tray->SetActive(false);
  // Clears away the delete that SetActive(false) has just sent.
  ShellCalls().clear();
  SendMessageW(form_->Handle(), taskbarCreated, 0, 0);
  EXPECT_TRUE(ShellCalls().empty());
}

// The first part creates a tray at each scale; the second changes the scale under one living tray.
TEST_F(Tray, TheResourceIconIsHandedOverAtTheSmallIconSizeOfTheNotificationAreasScale) {
  struct Case {
    UINT Dpi;
    int Size; // the system's small-icon size at that scale
  };
  // The sizes grow with the scale from 16 pixels at 96 dpi: 16 * 120 / 96 is 20, 16 * 144 / 96 is
  // 24 and 16 * 192 / 96 is 32.
  const Case cases[] = {{96, 16}, {120, 20}, {144, 24}, {192, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Dpi);
    g_areaDpi = c.Dpi;
    ShellCalls().clear();
    TkxTray* tray = LoadedTray();
    ASSERT_EQ(ShellCalls().size(), 1u);
    const SIZE size = IconSize(ShellCalls()[0].Data.hIcon);
    EXPECT_EQ(size.cx, c.Size);
    EXPECT_EQ(size.cy, c.Size);
    tray->Free();
  }

  // A change of scale reaches the shell with the next settings change or
  // display change, and a new taskbar gets the icon at the scale of the day.
  g_areaDpi = 96;
  TkxTray* tray = LoadedTray();
  const HWND wnd = form_->Handle();
  ShellCalls().clear();
  SendMessageW(wnd, WM_SETTINGCHANGE, 0, 0);
  EXPECT_TRUE(ShellCalls().empty()) << "the same scale: nothing to tell";
  g_areaDpi = 144;
  SendMessageW(wnd, WM_SETTINGCHANGE, 0, 0);
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(IconSize(ShellCalls()[0].Data.hIcon).cx, 24);
  g_areaDpi = 192;
  // The message is just the occasion to look again. Its colour depth and screen size say nothing
  // of the scale, which comes from the query.
  SendMessageW(wnd, WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  ASSERT_EQ(ShellCalls().size(), 2u);
  EXPECT_EQ(IconSize(ShellCalls()[1].Data.hIcon).cx, 32);
  g_areaDpi = 96;
  SendMessageW(wnd, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  ASSERT_EQ(ShellCalls().size(), 3u);
  EXPECT_EQ(ShellCalls()[2].Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(IconSize(ShellCalls()[2].Data.hIcon).cx, 16);
  // The tray's own record must hold the handle just sent, since later changes are built from that
  // record.
  EXPECT_EQ(tray->IconData().hIcon, ShellCalls()[2].Data.hIcon);
}

TEST_F(Tray, AChangeOfScaleAsksNothingOfATrayThatShowsNoResourceIcon) {
  test::ReportedErrors().clear();
  // Switched off, and its index names no line (asking for an icon would raise).
  TkxTray* negative = LoadedTray();
  negative->SetActive(false);
  // Set after the tray is switched off: while it is active, a new index makes it ask for the icon
  // at once, and -1 would raise here.
  negative->SetIconIndex(-1);
  // A picture is shown as given, whatever the scale.
  TkxTray* pictured = LoadedTray([](TkxTray& t) { GivePicture(t.Icon()); });
  ShellCalls().clear();
  g_areaDpi = 144;
  SendMessageW(form_->Handle(), WM_SETTINGCHANGE, 0, 0);
  EXPECT_TRUE(ShellCalls().empty());
  // An exception raised while the message is handled would be collected in this list through the
  // application, not thrown at the test, so an empty list of shell calls alone would not prove
  // that nothing went wrong.
  EXPECT_TRUE(test::ReportedErrors().empty());
  EXPECT_EQ(pictured->IconData().hIcon, pictured->Icon().Handle());
}

TEST_F(Tray, ARefusedAddIsTriedAgainAFewTimesThenOnANewTaskbar) {
  const auto savedDelays = TkxTray::AddRetryDelays;
  TkxTray::AddRetryDelays = {std::chrono::milliseconds(1), std::chrono::milliseconds(1),
                             std::chrono::milliseconds(1)};
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

  // Refused once: the first retry gets it in, and that is the end of it.
  g_refusedAdds = 1;
  TkxTray* tray = LoadedTray();
  // The first add is refused and its retry succeeds, which makes two. The pump gives up after its
  // default of five seconds if the retry never comes.
  EXPECT_TRUE(test::PumpUntil([] { return CountOf(NIM_ADD) == 2; }));
  // Two further retries were configured; the wait shows that success has cancelled them.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(CountOf(NIM_ADD), 2u);
  tray->Free();

  // Refused every time: one add and three retries, then nothing until the
  // shell announces a new taskbar.
  ShellCalls().clear();
  // Far more refusals than the four attempts expected, so every one of them fails.
  g_refusedAdds = 1000;
  LoadedTray();
  EXPECT_TRUE(test::PumpUntil([] { return CountOf(NIM_ADD) == 4; }));
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(CountOf(NIM_ADD), 4u);
  g_refusedAdds = 0;
  SendMessageW(form_->Handle(), taskbarCreated, 0, 0);
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  // The four earlier attempts and the one for the new taskbar. That one succeeds because refusals
  // were switched off, and so it starts no retries.
  EXPECT_EQ(CountOf(NIM_ADD), 5u);
  TkxTray::AddRetryDelays = savedDelays;
}

TEST_F(Tray, TheEndOfTheSessionTakesTheIconAway) {
  LoadedTray();
  ShellCalls().clear();
  // A wParam of FALSE says that the session is not ending after all, so the icon must stay.
  SendMessageW(form_->Handle(), WM_ENDSESSION, FALSE, 0); // the session goes on
  EXPECT_TRUE(ShellCalls().empty());
  SendMessageW(form_->Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(ShellCalls()[0].Data.uID, 1u);
}

TEST_F(Tray, ABalloonGoesToTheShownIconCutToWhatTheShellTakes) {
  TkxTray* tray = LoadedTray();
  ShellCalls().clear();
  // A character outside the Basic Multilingual Plane across the cut is not split.
  const std::wstring title = std::wstring(62, L't') + L"\U0001F600";
  const std::wstring text(300, L'x');
  EXPECT_TRUE(tray->ShowBalloon(title, text));
  ASSERT_EQ(ShellCalls().size(), 1u);
  const NOTIFYICONDATAW& balloon = ShellCalls()[0].Data;
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_MODIFY));
  // A balloon needs the full-size record, while the icon itself is added with the older, smaller
  // one. The balloon therefore goes out in a record of its own.
  EXPECT_EQ(balloon.cbSize, sizeof(NOTIFYICONDATAW));
  EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
  EXPECT_EQ(balloon.hWnd, form_->Handle());
  EXPECT_EQ(balloon.uID, 1u);
  EXPECT_EQ(std::wstring(balloon.szInfoTitle), std::wstring(62, L't'));
  // The text field holds 256 characters with its terminator, so 255 of the 300 are kept.
  EXPECT_EQ(std::wstring(balloon.szInfo), std::wstring(255, L'x'));
  EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_ERROR));
  // The icon's own record is untouched.
  EXPECT_EQ(tray->IconData().cbSize, static_cast<DWORD>(NOTIFYICONDATAW_V1_SIZE));

  // No icon shown, no balloon.
  tray->SetActive(false);
  ShellCalls().clear();
  EXPECT_FALSE(tray->ShowBalloon(L"Trelvix", L"text"));
  EXPECT_TRUE(ShellCalls().empty());
}

TEST_F(Tray, DestroyingTheTrayRemovesTheIconAndStopsListening) {
  TkxTray* tray = LoadedTray([this](TkxTray& t) { Logging(t); });
  const HWND wnd = form_->Handle();
  // A new listener is appended, so the last entry is this tray's. The index is taken before Free
  // so that the same entry can be looked at afterwards.
  const int entry = MsgCmpList().Count() - 1;
  ASSERT_EQ(MsgCmpList().Items(entry).Component, tray);
  ShellCalls().clear();
  tray->Free();
  ASSERT_EQ(ShellCalls().size(), 1u);
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_EQ(ShellCalls()[0].Data.hWnd, wnd);
  EXPECT_EQ(ShellCalls()[0].Data.uID, 1u);
  EXPECT_EQ(ShellCalls()[0].Data.uFlags, 0u);
  // The entry stays in the list with its component emptied, which keeps the index valid; messages
  // must skip such an entry.
  EXPECT_EQ(MsgCmpList().Items(entry).Component, nullptr);
  Notify(wnd, WM_LBUTTONDOWN); // still goes through to the form
  EXPECT_TRUE(Log().empty());
}

// An owner that is not a form gives no window to attach to, so Loaded sends no add. The count at
// the end covers the tray's whole life and holds just the delete.
TEST_F(Tray, WithoutAFormThereIsNoWindowAndNoIcon) {
  TComponentPtr<TComponent> loose(new TComponent(nullptr));
  TkxTray* tray = LoadedTray({}, L"kxTray1", loose.get());
  EXPECT_EQ(tray->Form(), nullptr);
  EXPECT_EQ(tray->WindowHandle(), nullptr);
  EXPECT_EQ(tray->IconData().hWnd, nullptr);
  loose.reset();
  ASSERT_EQ(ShellCalls().size(), 1u); // the delete at destruction
  EXPECT_EQ(ShellCalls()[0].Message, static_cast<DWORD>(NIM_DELETE));
}

// The shell tells icons apart by window and id. Both trays use the form's window and the same id,
// so a notification cannot be matched to one of them and is passed to both, in the order of their
// creation.
TEST_F(Tray, TwoTraysOnOneFormAddressTheSameIconAndBothHearIt) {
  TkxTray* one = LoadedTray(
      [](TkxTray& t) { t.SimpelFunction = [](TObject*) { Log().push_back(L"one"); }; }, L"one");
  TkxTray* two = LoadedTray(
      [](TkxTray& t) { t.SimpelFunction = [](TObject*) { Log().push_back(L"two"); }; }, L"two");
  ASSERT_EQ(ShellCalls().size(), 2u);
  EXPECT_EQ(ShellCalls()[0].Data.hWnd, ShellCalls()[1].Data.hWnd);
  EXPECT_EQ(ShellCalls()[0].Data.uID, ShellCalls()[1].Data.uID);
  Notify(form_->Handle(), WM_LBUTTONDOWN);
  EXPECT_EQ(Log(), (Lines{L"one", L"two"}));
  (void)one;
  (void)two;
}

namespace {

// A form for the reader to fill. FindMethod turns the handler names in the description into
// functions that write to the log, and leaves other names to TForm.
class TTrayForm : public TForm {
public:
  using TForm::TForm;
  std::wstring_view ClassName() const override { return L"TTrayForm"; }
  TNotifyEvent FindMethod(std::wstring_view name) override {
    if (name == L"LeftPress") return [](TObject*) { Log().push_back(L"left press"); };
    if (name == L"DoubleClick") return [](TObject*) { Log().push_back(L"double click"); };
    return TForm::FindMethod(name);
  }
};

// The names after SimpelFunction and DefaultFunction must match those in TTrayForm::FindMethod,
// and PopupMenu1 those of the menu object above the tray.
constexpr char kTrayFormText[] = R"(object TrayForm: TTrayForm
  Caption = 'Trelvix'
  object PopupMenu1: TPopupMenu
  end
  object kxTray1: TkxTray
    Active = False
    Icon = 'MAINICON'
    IconResources = (
      'MAINICON')
    IconIndex = 0
    PopupMenu = PopupMenu1
    Tip = 'Trelvix'
    SimpelFunction = LeftPress
    DefaultFunction = DoubleClick
  end
end
)";

} // namespace

// Reads the description into a form of its own and then uses the tray, so that the events and the
// menu are shown to be connected and not just stored.
TEST_F(Tray, AFormDescriptionSetsEveryPublishedProperty) {
  TComponentPtr<TTrayForm> form(new TTrayForm(nullptr));
  TFormReader reader(*form, L"TTrayForm");
  reader.Read(kTrayFormText);
  auto* tray = dynamic_cast<TkxTray*>(form->FindComponent(L"kxTray1"));
  ASSERT_NE(tray, nullptr);

  // A stored Active = False keeps the icon away until Active is set True.
  EXPECT_TRUE(ShellCalls().empty());
  EXPECT_FALSE(tray->Active());
  tray->SetActive(true);
  ASSERT_EQ(ShellCalls().size(), 1u);
  const ShellCall& add = ShellCalls()[0];
  EXPECT_EQ(add.Message, static_cast<DWORD>(NIM_ADD));
  EXPECT_EQ(add.Data.hWnd, form->Handle());
  EXPECT_EQ(add.Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
  EXPECT_EQ(std::wstring(add.Data.szTip), L"Trelvix");
  ASSERT_NE(tray->Icon().Handle(), nullptr);
  // Both the picture and the list of names are set in the description, and the picture is the one
  // handed to the shell.
  EXPECT_EQ(add.Data.hIcon, tray->Icon().Handle());
  EXPECT_EQ(tray->IconResources().Lines(), (std::vector<std::wstring>{L"MAINICON"}));
  EXPECT_EQ(tray->IconIndex(), 0);
  EXPECT_EQ(tray->PopupMenu(), form->FindComponent(L"PopupMenu1"));

  Notify(form->Handle(), WM_LBUTTONDOWN);
  Notify(form->Handle(), WM_LBUTTONDBLCLK);
  EXPECT_EQ(Log(), (Lines{L"left press", L"double click"}));
}

// Wine's own notification area: the icon record that the component builds is
// accepted, can be changed while it is there, and is gone after the delete.
TEST(TrayShell, TheShellTakesTheIconAndGivesItBack) {
  // This test is outside the fixture, so the hook must hold its normal value. A recorder left in
  // place would accept any call and make the checks below meaningless.
  ASSERT_NE(TkxTray::ShellNotifyIcon, &RecordShellCall); // the shell itself
  TComponentPtr<TForm> form(new TForm(nullptr));
  auto* tray = new TkxTray(form.get());
  tray->SetLoading();
  tray->SetName(L"kxTray1");
  tray->SetTip(L"Trelvix shell test");
  tray->Loaded();
  ASSERT_TRUE(tray->Active());

  // A copy, because the tray's record is gone after Free while the same window and id are still
  // needed to ask the shell. NIM_MODIFY serves as the question: it fails for an icon that is not
  // there.
  NOTIFYICONDATAW record = tray->IconData();
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the icon is not in the notification area";
  tray->Free(); // deletes it
  // With no flags the shell is asked about the window and id alone, and the icon handle in the
  // copy, which may no longer exist, is not used.
  record.uFlags = 0;
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record))
      << "the icon is still in the notification area";
  // The form's window is still alive here, so the icon has gone through the tray's own delete and
  // not because its window disappeared.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &record));
}
