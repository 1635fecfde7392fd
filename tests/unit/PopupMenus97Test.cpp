// The popup styling component: the search for the popup-list window, several
// components chained on it, its procedure (conversion at each opening, typed
// letters), a real opening drawn with icons and banner, and its settings in
// the main form's description.
#include "Menus97Fixture.h"
#include "OpenedMenu.h"
#include "ScratchRegistry.h"
#include "app/MainForm.h"
#include "tray/Tray.h"
#include "ui/forms/FormReader.h"
#include "ui/menus/PopupList.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::Menus97Fixture;
using test::OpenedMenu;
using test::SystemColour;

constexpr wchar_t kPopupListClass[] = L"TPUtilWindow";

WNDPROC ProcedureOf(HWND wnd) {
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(wnd, GWLP_WNDPROC));
}

// A window of some class on top of the z-order that notes whether it was
// asked about a menu selection, and answers it as the popup list would when
// told to.
class Decoy {
public:
  Decoy(const wchar_t* className, bool answers, HWND below = HWND_TOP) : answers_(answers) {
    WNDCLASSEXW existing{sizeof(existing)};
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), className, &existing)) {
      WNDCLASSEXW wc{sizeof(wc)};
      wc.lpfnWndProc = &DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = className;
      RegisterClassExW(&wc);
    }
    wnd_ = CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
    SetWindowPos(wnd_, below, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ~Decoy() { DestroyWindow(wnd_); }
  HWND Wnd() const { return wnd_; }
  bool Probed() const { return probed_; }

private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<Decoy*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (msg == WM_MENUSELECT && self) {
      self->probed_ = true;
      if (self->answers_) Application->SetHint(L"TPUtilWindow");
      return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
  }
  HWND wnd_ = nullptr;
  bool answers_;
  bool probed_ = false;
};

// Another process with a "TPUtilWindow" window on top of the z-order: this
// test program started again to run only the helper below.
class ForeignPopupList {
public:
  ForeignPopupList() {
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    ready_ = CreateEventW(nullptr, TRUE, FALSE, (L"TrelvixForeignReady" + id).c_str());
    done_ = CreateEventW(nullptr, TRUE, FALSE, (L"TrelvixForeignDone" + id).c_str());
    probed_ = CreateEventW(nullptr, TRUE, FALSE, (L"TrelvixForeignProbed" + id).c_str());
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command =
        L"\"" + std::wstring(exe) +
        L"\" --gtest_filter=ForeignPopupListHelper.DISABLED_HoldsAPopupListWindow"
        L" --gtest_also_run_disabled_tests";
    SetEnvironmentVariableW(L"TRELVIX_FOREIGN_PARENT", id.c_str());
    STARTUPINFOW startup{sizeof(startup)};
    started_ = CreateProcessW(exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
    SetEnvironmentVariableW(L"TRELVIX_FOREIGN_PARENT", nullptr);
    // Wine may take a while to start a program, the more so under emulation.
    ok_ = started_ && WaitForSingleObject(ready_, 60000) == WAIT_OBJECT_0;
  }
  ~ForeignPopupList() {
    SetEvent(done_);
    if (started_) {
      WaitForSingleObject(process_.hProcess, 30000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    CloseHandle(ready_);
    CloseHandle(done_);
    CloseHandle(probed_);
  }
  bool Ok() const { return ok_; }
  bool Probed() const { return WaitForSingleObject(probed_, 0) == WAIT_OBJECT_0; }

private:
  HANDLE ready_, done_, probed_;
  PROCESS_INFORMATION process_{};
  bool started_ = false, ok_ = false;
};

LRESULT CALLBACK ForeignProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_MENUSELECT) {
    wchar_t parent[32] = {};
    GetEnvironmentVariableW(L"TRELVIX_FOREIGN_PARENT", parent, 32);
    HANDLE probed = OpenEventW(EVENT_MODIFY_STATE, FALSE,
                               (L"TrelvixForeignProbed" + std::wstring(parent)).c_str());
    if (probed) {
      SetEvent(probed);
      CloseHandle(probed);
    }
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

// Run by ForeignPopupList in a process of its own: holds a window of the
// popup list's class on top until told to end.
TEST(ForeignPopupListHelper, DISABLED_HoldsAPopupListWindow) {
  wchar_t parent[32] = {};
  ASSERT_GT(GetEnvironmentVariableW(L"TRELVIX_FOREIGN_PARENT", parent, 32), 0u);
  WNDCLASSEXW wc{sizeof(wc)};
  wc.lpfnWndProc = &ForeignProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kPopupListClass;
  RegisterClassExW(&wc);
  HWND wnd = CreateWindowExW(WS_EX_TOOLWINDOW, kPopupListClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                             nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(wnd);
  SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const std::wstring id(parent);
  HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, (L"TrelvixForeignReady" + id).c_str());
  HANDLE done = OpenEventW(SYNCHRONIZE, FALSE, (L"TrelvixForeignDone" + id).c_str());
  ASSERT_TRUE(ready && done);
  SetEvent(ready);
  // Answers sent messages while it waits.
  const DWORD deadline = GetTickCount() + 60000;
  while (MsgWaitForMultipleObjects(1, &done, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
         GetTickCount() < deadline)
    test::PumpPending();
  DestroyWindow(wnd);
  CloseHandle(ready);
  CloseHandle(done);
}

using PopupMenus97 = Menus97Fixture;

TEST_F(PopupMenus97, TheSearchFindsTheProcesssAnsweringPopupListWindowOnly) {
  const HWND popupList = PopupList::Window();
  ASSERT_TRUE(popupList);
  ASSERT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
  const WNDPROC platform = ProcedureOf(popupList);

  { // Own windows of the class that do not answer are probed and passed over;
    // a longer class name is no match, even one that would answer.
    Decoy longer(L"TPUtilWindowX", true);
    Decoy silent(kPopupListClass, false);
    ASSERT_EQ(FindWindowW(kPopupListClass, L""), silent.Wnd());
    SetWindowPos(longer.Wnd(), silent.Wnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TPopupMenus97* styling = NewStyling();
    EXPECT_TRUE(silent.Probed());
    EXPECT_FALSE(longer.Probed());
    EXPECT_EQ(TCustomPopupMenus97::PopupListHandle(), popupList);
    EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 1);
    EXPECT_EQ(ProcedureOf(popupList), styling->PopupListInstance());
    EXPECT_EQ(Application->Hint(), L"");
    styling->Free();
    EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
    EXPECT_EQ(ProcedureOf(popupList), platform);
  }
  { // None of the class at all: the one there is has a title.
    SetWindowTextW(popupList, L"titled");
    TPopupMenus97* styling = NewStyling();
    SetWindowTextW(popupList, L"");
    EXPECT_EQ(TCustomPopupMenus97::PopupListHandle(), nullptr);
    EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
    EXPECT_EQ(styling->PopupListInstance(), nullptr);
    EXPECT_EQ(styling->PrevPopupListProc(), nullptr);
    styling->Free();
    EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
  }
}

TEST_F(PopupMenus97, AnotherProcesssPopupListWindowIsPassedOverUnasked) {
  ForeignPopupList foreign;
  ASSERT_TRUE(foreign.Ok()) << "the helper process did not start";
  const HWND first = FindWindowW(kPopupListClass, L"");
  DWORD process = 0;
  GetWindowThreadProcessId(first, &process);
  ASSERT_NE(process, GetCurrentProcessId()) << "the foreign window is not the first of its class";
  TPopupMenus97* styling = NewStyling();
  EXPECT_EQ(TCustomPopupMenus97::PopupListHandle(), PopupList::Window());
  EXPECT_EQ(ProcedureOf(PopupList::Window()), styling->PopupListInstance());
  EXPECT_FALSE(foreign.Probed());
}

TEST_F(PopupMenus97, SeveralComponentsChainOnThePopupListLastCreatedFirst) {
  const HWND popupList = PopupList::Window();
  const WNDPROC platform = ProcedureOf(popupList);
  auto* second = new TPopupMenu(form_.get());
  TMenuItem* mine = Add(L"Mine", 0);
  auto* theirs = new TMenuItem(form_.get());
  theirs->SetCaption(L"Theirs");
  second->Items()->Add(theirs);
  TPopupMenus97* first = NewStyling();
  TPopupMenus97* next = NewStyling();
  EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 2);
  EXPECT_EQ(first->PrevPopupListProc(), platform);
  EXPECT_EQ(next->PrevPopupListProc(), first->PopupListInstance());
  EXPECT_EQ(ProcedureOf(popupList), next->PopupListInstance());
  first->SetPopupMenu(menu_);
  next->SetPopupMenu(second);

  // Each item's request reaches the component that converted it, whichever
  // procedure of the chain sees it.
  std::vector<std::wstring> measured;
  first->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"first " + item->Caption());
  };
  next->OnMeasureItem = [&](TMenu*, TMenuItem* item, int&, int&) {
    measured.push_back(L"next " + item->Caption());
  };
  for (auto [item, owner] : {std::pair{mine, first}, std::pair{theirs, next}}) {
    MEASUREITEMSTRUCT request{ODT_MENU, 0, item->Command(),
                              0,        0, reinterpret_cast<ULONG_PTR>(owner)};
    SendMessageW(popupList, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&request));
    EXPECT_EQ(request.itemHeight, 20u);
  }
  // Answered once for the whole chain, not once per link.
  EXPECT_EQ(measured, (std::vector<std::wstring>{L"first Mine", L"next Theirs"}));

  // The platform's procedure still answers at the end of the chain.
  mine->SetHint(L"mine");
  SendMessageW(popupList, WM_MENUSELECT, MAKEWPARAM(mine->Command(), 0), mine->Command());
  EXPECT_EQ(Application->Hint(), L"mine");

  next->Free();
  EXPECT_EQ(ProcedureOf(popupList), first->PopupListInstance());
  EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 1);
  first->Free();
  EXPECT_EQ(ProcedureOf(popupList), platform);
  EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
}

TEST_F(PopupMenus97,
       ItemsAddedAfterBindingAreConvertedWhenTheMenuOpensAndGiveTheirTextBackOnUnbinding) {
  TPopupMenus97* styling = NewStyling();
  styling->SetPopupMenu(menu_);
  TMenuItem* late = Add(L"Late", 0); // as the Desktop rebuild adds them, before tracking
  const HMENU handle = menu_->Handle();
  EXPECT_FALSE(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  for (UINT opening : {WM_INITMENU, WM_INITMENUPOPUP}) {
    SCOPED_TRACE(opening);
    late->SetCaption(late->Caption() + L"!"); // the platform item is a text item again
    ASSERT_FALSE(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW);
    SendMessageW(PopupList::Window(), opening, reinterpret_cast<WPARAM>(handle), 0);
    EXPECT_TRUE(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  }
  styling->SetPopupMenu(nullptr);
  EXPECT_FALSE(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW);
  wchar_t text[32] = {};
  GetMenuStringW(handle, 0, text, 32, MF_BYPOSITION);
  EXPECT_STREQ(text, L"Late!!");
  // Unbound, the component passes every notification through untouched.
  SendMessageW(PopupList::Window(), WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
  EXPECT_FALSE(GetMenuState(handle, 0, MF_BYPOSITION) & MF_OWNERDRAW);
}

TEST_F(PopupMenus97, TypedLettersChooseByAcceleratorOrFirstLetter) {
  struct Case {
    const char* Name;
    std::vector<std::wstring> Captions;
    int Highlighted;
    wchar_t Key;
    int Position; // -1: passed through
    UINT Kind;
  };
  const Case kCases[] = {
      {"an accelerator executes its item",
       {L"&Open", L"Close", L"&Options"},
       -1,
       L'o',
       0,
       MNC_EXECUTE},
      {"a disabled item never matches", {L"&Open (off)", L"&Options"}, -1, L'O', 1, MNC_EXECUTE},
      {"a unique first letter executes",
       {L"Budget.xls", L"Notes.txt", L"Tom && Jerry"},
       -1,
       L't',
       2,
       MNC_EXECUTE},
      {"shared first letters select the next",
       {L"Budget.xls", L"Apple", L"books"},
       -1,
       L'B',
       0,
       MNC_SELECT},
      {"... after the highlighted one",
       {L"Budget.xls", L"Apple", L"books"},
       0,
       L'b',
       2,
       MNC_SELECT},
      {"... and round again", {L"Budget.xls", L"Apple", L"books"}, 2, L'b', 0, MNC_SELECT},
      {"no match passes through", {L"Budget.xls", L"Apple"}, -1, L'z', -1, 0},
      {"letters outside ASCII, case ignored",
       {L"\u00C4rger.txt", L"Apple"},
       -1,
       L'\u00E4',
       0,
       MNC_EXECUTE},
      {"a blank before a dash is passed over",
       {L" -Draft.txt", L"Apple"},
       -1,
       L'-',
       0,
       MNC_EXECUTE},
      {"items with an accelerator keep to it", {L"E&xit", L"Edit"}, -1, L'e', 1, MNC_EXECUTE},
  };
  TPopupMenus97* styling = NewStyling();
  styling->SetPopupMenu(menu_);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    menu_->Items()->Clear();
    for (const std::wstring& caption : c.Captions) {
      TMenuItem* item = Add(caption);
      if (caption.ends_with(L"(off)")) item->SetEnabled(false);
    }
    const HMENU handle = menu_->Handle();
    if (c.Highlighted >= 0) {
      MENUITEMINFOW info{sizeof(info)};
      info.fMask = MIIM_STATE;
      info.fState = MFS_HILITE;
      SetMenuItemInfoW(handle, c.Highlighted, TRUE, &info);
    }
    const LRESULT answer =
        SendMessageW(PopupList::Window(), WM_MENUCHAR, MAKEWPARAM(c.Key, MF_POPUP),
                     reinterpret_cast<LPARAM>(handle));
    if (c.Position < 0) {
      EXPECT_EQ(answer,
                DefWindowProcW(PopupList::Window(), WM_MENUCHAR, MAKEWPARAM(c.Key, MF_POPUP),
                               reinterpret_cast<LPARAM>(handle)));
    } else {
      EXPECT_EQ(LOWORD(answer), c.Position);
      EXPECT_EQ(HIWORD(answer), c.Kind);
    }
  }
}

// The band on an opened menu: the first column of pixels in the band colour
// along the middle row, how far it goes, and the rows its text covers.
struct Band {
  int Left = -1, Top = 0, Right = 0, Bottom = 0; // inclusive
  int TextTop = -1, TextBottom = -1;
};
Band FindBand(const OpenedMenu& opened, COLORREF colour) {
  Band band;
  const int middle = opened.Height() / 2;
  int left = 0;
  while (left < opened.Width() && opened.At(left, middle) != colour) ++left;
  if (left == opened.Width()) return band;
  band.Left = band.Right = left;
  band.Top = band.Bottom = middle;
  while (band.Top > 0 && opened.At(left, band.Top - 1) == colour) --band.Top;
  while (band.Bottom + 1 < opened.Height() && opened.At(left, band.Bottom + 1) == colour)
    ++band.Bottom;
  while (opened.At(band.Right + 1, band.Bottom) == colour) ++band.Right;
  for (int y = band.Top; y <= band.Bottom; ++y)
    for (int x = band.Left; x <= band.Right; ++x)
      if (opened.At(x, y) != colour) {
        if (band.TextTop < 0) band.TextTop = y;
        band.TextBottom = y;
      }
  return band;
}

class OpenedBanner : public PopupMenus97 {
protected:
  static constexpr COLORREF kBand = RGB(0, 0, 128);
  TPopupMenus97* StyledWithBanner(TBannerJustification justification) {
    TPopupMenus97* styling = NewStyling();
    styling->SetBanner(true);
    styling->SetBannerText(L"Trelvix");
    styling->SetBannerColor(kBand);
    styling->BannerFont().SetColor(RGB(255, 255, 0));
    styling->BannerFont().SetHeight(-16);
    styling->SetBannerJustification(justification);
    styling->SetPopupMenu(menu_);
    return styling;
  }
};

TEST_F(OpenedBanner, TheBandIsAsHighAsTheTallestColumnWithItsTextAtTheBottom) {
  StyledWithBanner(bjBottom);
  for (int i = 0; i < 12; ++i)
    Add(L"Entry " + std::to_wstring(i), i % 2)->SetBreak(i == 8 ? mbBarBreak : mbNone);
  Add(L"-");
  Add(L"Exit");
  const OpenedMenu opened(*menu_);
  ASSERT_TRUE(opened.Shown());
  const Band band = FindBand(opened, kBand);
  ASSERT_GE(band.Left, 0) << "no banner";
  EXPECT_EQ(band.Right - band.Left + 1, 20);
  // As high as the first column: eight entries of 20 pixels (the tallest).
  EXPECT_EQ(band.Bottom - band.Top + 1, 8 * 20);
  // The square at the bottom stays free; the text starts 25 pixels above the
  // band's bottom edge.
  ASSERT_GE(band.TextBottom, 0) << "no banner text";
  EXPECT_LE(band.TextBottom, band.Bottom - 24);
  EXPECT_GE(band.TextBottom, band.Bottom - 24 - 4);

  // First-column items start two pixels right of the band, in the brush colour.
  EXPECT_NE(opened.At(band.Right + 1, band.Top + 10), SystemColour(clBtnFace));
  EXPECT_EQ(opened.At(band.Right + 3, band.Top + 10), SystemColour(clBtnFace));
  // Their images sit in their cells: the first entry's red, the second's blue.
  EXPECT_EQ(opened.At(band.Right + 3 + 2 + 8, band.Top + 2 + 8), test::kRedImage);
  EXPECT_EQ(opened.At(band.Right + 3 + 2 + 8, band.Top + 20 + 2 + 8), test::kBlueImage);
}

TEST_F(OpenedBanner, TheTextStandsWhereItsJustificationPutsIt) {
  struct Case {
    const char* Name;
    TBannerJustification Justification;
    int Image;
    // How far the text's ends may be from their place, as the glyphs' edges
    // lie a little inside their cells.
    std::function<void(const Band&)> Check;
  };
  const Case kCases[] = {
      {"top: its end one pixel below the band's top", bjTop, 0,
       [](const Band& band) {
         EXPECT_GE(band.TextTop - band.Top, 1);
         EXPECT_LE(band.TextTop - band.Top, 4);
       }},
      {"centre: in the middle of the band above the free square", bjCenter, 0,
       [](const Band& band) {
         const int middle = (band.Top + band.Bottom - 24) / 2;
         EXPECT_LE(std::abs((band.TextTop + band.TextBottom) / 2 - middle), 3);
       }},
      {"bottom without a free square: down to the band's edge", bjBottom, -1,
       [](const Band& band) {
         EXPECT_LE(band.TextBottom, band.Bottom);
         EXPECT_GE(band.TextBottom, band.Bottom - 3);
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.Name);
    menu_->Items()->Clear();
    TPopupMenus97* styling = StyledWithBanner(c.Justification);
    styling->SetBannerImage(c.Image);
    for (int i = 0; i < 8; ++i) Add(L"Entry " + std::to_wstring(i), 0);
    const OpenedMenu opened(*menu_);
    ASSERT_TRUE(opened.Shown());
    const Band band = FindBand(opened, kBand);
    ASSERT_GE(band.Left, 0) << "no banner";
    ASSERT_GE(band.TextTop, 0) << "no banner text";
    EXPECT_EQ(band.Bottom - band.Top + 1, 8 * 20);
    c.Check(band);
    styling->Free();
  }
  // Without the banner: no band, and no gap in front of the items.
  menu_->Items()->Clear();
  TPopupMenus97* plain = NewStyling();
  plain->SetPopupMenu(menu_);
  Add(L"Entry", 0);
  const OpenedMenu opened(*menu_);
  ASSERT_TRUE(opened.Shown());
  EXPECT_LT(FindBand(opened, kBand).Left, 0);
  int itemLeft = 0;
  while (itemLeft < opened.Width() &&
         opened.At(itemLeft, opened.Height() / 2) != SystemColour(clBtnFace))
    ++itemLeft;
  EXPECT_LE(itemLeft, 4); // the item's fill from the edge of the item area
}

BOOL WINAPI NoNotificationArea(DWORD, NOTIFYICONDATAW*) { return TRUE; }

TEST(PopupMenus97Description, TheMainFormStylesItsPopupMenuWithTheBannerSettings) {
  test::ScratchRegistry registry;
  ASSERT_TRUE(registry.Ok());
  const TkxTray::TShellNotifyIcon savedShell = TkxTray::ShellNotifyIcon;
  TkxTray::ShellNotifyIcon = &NoNotificationArea;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    ReadFormResource(*form, L"TForm1");
    auto* styling = dynamic_cast<TPopupMenus97*>(form->FindComponent(L"PopupMenus971"));
    ASSERT_NE(styling, nullptr);
    EXPECT_EQ(styling->PopupMenu(), form->FindComponent(L"PopupMenu1"));
    EXPECT_EQ(styling->Images(), form->FindComponent(L"ImageList1"));
    EXPECT_EQ(styling->BannerImage(), 0);
    EXPECT_EQ(styling->BannerJustification(), bjBottom);
    EXPECT_EQ(styling->BannerWidth(), 20);
    EXPECT_EQ(styling->BannerText(), L"Trelvix");
    EXPECT_EQ(styling->BannerFont().Name(), L"Arial");
    EXPECT_EQ(styling->BannerFont().Height(), -16);
    EXPECT_EQ(styling->BannerFont().Charset(), EASTEUROPE_CHARSET);
    EXPECT_EQ(styling->BannerFont().Color(), clCaptionText);
    EXPECT_EQ(styling->BannerColor(), clActiveCaption);
    EXPECT_TRUE(styling->Banner());
    EXPECT_EQ(styling->ItemHeight(), 0);
    EXPECT_EQ(styling->ItemWidth(), 0);
    EXPECT_EQ(styling->Font().Name(), L"MS Sans Serif");
    EXPECT_EQ(styling->Font().Height(), -11);
    EXPECT_EQ(styling->Font().Color(), clWindowText);
    EXPECT_EQ(styling->Brush().Color(), clBtnFace);
    EXPECT_EQ(styling->HiliteBar(), clHighlight);
    EXPECT_EQ(styling->HiliteFont().Color(), clHighlightText);
    EXPECT_EQ(styling->Menus97Look(), mlOffice97Look);
    EXPECT_EQ(styling->CheckCellWidth(), 20);
    // It subclasses the form's window and the popup list.
    EXPECT_NE(styling->FormWndInstance(), nullptr);
    EXPECT_EQ(ProcedureOf(PopupList::Window()), styling->PopupListInstance());
  }
  TkxTray::ShellNotifyIcon = savedShell;
  EXPECT_EQ(TCustomPopupMenus97::PopupStyleCount(), 0);
}

} // namespace
} // namespace trelvix
