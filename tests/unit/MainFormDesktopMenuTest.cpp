#include "PopupListSpy.h"
#include "ScratchDesktop.h"
#include "ScratchRegistry.h"
#include "TestGate.h"
#include "TestSupport.h"
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "app/OptionsForm.h"
#include "folders/FolderMenuItem.h"
#include "menus97/MainMenus97.h"
#include "menus97/PopupMenus97.h"
#include "tray/Tray.h"
#include "ui/forms/FormReader.h"
#include "ui/graphics/Dpi.h"
#include "ui/graphics/ImageList.h"
#include "ui/system/MonitorLayout.h"
#include "ui/menus/MainMenu.h"
#include "ui/menus/MenuHighlight.h"
#include "ui/menus/OpenMenuWindows.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {
namespace {

using test::ScratchDesktop;
using test::ScratchRegistry;

// One recorded request to the shell. The texts are copied into strings, so a record stays valid
// after the caller's buffers are gone. The verb is kept only as a flag, because a null pointer,
// the shell's default action, is what the tests look for.
struct ShellCall {
  HWND Owner;
  bool NoVerb;
  std::wstring File, Parameters, Directory;
  int Show;
};

// The main form with the two components the Desktop menu works on, launching
// nothing: the shell calls are recorded.
class MainFormDesktopMenuTest : public test::ScratchRegistryTest {
protected:
  void SetUp() override {
    ScratchRegistryTest::SetUp();
    ASSERT_TRUE(desktop_.Ok());
    ASSERT_TRUE(desktop_.Register());
    auto* menu = new TPopupMenu(&form_);
    menu->SetName(L"PopupMenu1");
    auto* images = new TImageList(&form_);
    images->SetName(L"ImageList1");
    menu_ = menu;
    images_ = images;
    // A sub-menu shows its entries however busy the machine.
    TheDesktopMenu().ListingWait = std::chrono::seconds(30);
    form_.ShellExecuteCall = [this](HWND owner, const wchar_t* verb, const wchar_t* file,
                                    const wchar_t* parameters, const wchar_t* directory, int show) {
      calls_.push_back({owner, verb == nullptr, file, parameters, directory, show});
      return reinterpret_cast<HINSTANCE>(42);
    };
  }

  // Finds a top-level entry by its bare file name, which the hint holds unchanged, while a caption
  // may lack the extension or have its ampersands doubled. With equal names the first one wins,
  // and null means there is no such entry.
  TMenuItem* ItemWithHint(const std::wstring& hint) const {
    for (int i = 0; i < menu_->Items()->Count(); ++i)
      if (menu_->Items()->Items(i)->Hint() == hint) return menu_->Items()->Items(i);
    return nullptr;
  }
  // For the fixed entries such as Options, which are known by their caption.
  TMenuItem* ItemWithCaption(const std::wstring& caption) const {
    for (int i = 0; i < menu_->Items()->Count(); ++i)
      if (menu_->Items()->Items(i)->Caption() == caption) return menu_->Items()->Items(i);
    return nullptr;
  }

  // Members are destroyed in reverse order, so the form, with the menu and images it owns, goes
  // before the scratch folder does.
  ScratchDesktop desktop_;
  TForm1 form_{nullptr};
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
  std::vector<ShellCall> calls_;
};

// The message is sent without opening a menu, so everything checked afterwards was done while
// handling it. Entries added after the styling had run would lack the owner-draw flag, which is
// how a wrong order would show.
TEST_F(MainFormDesktopMenuTest, AFoldersSubmenuIsFilledOnItsOpeningRequestBeforeItIsStyled) {
  auto* styling = new TPopupMenus97(&form_);
  styling->SetPopupMenu(menu_);
  styling->SetImages(images_);
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\Editor.exe"));
  ASSERT_TRUE(desktop_.AddFile(L"Tools\\Notes.txt"));
  form_.PopupMenu1Popup(menu_);
  TMenuItem* tools = ItemWithHint(L"Tools");
  ASSERT_NE(tools, nullptr);
  // Taken once and used for both openings: a refill must change the entries of this same menu, not
  // replace its handle.
  const HMENU submenu = tools->Handle();
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    if (opening == 2) {
      ASSERT_TRUE(desktop_.AddFile(L"Tools\\Later.txt"));
    }
    SendMessageW(PopupList::Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(submenu), 0);
    // The first opening finds Editor.exe and Notes.txt, so 1 + 1 = 2 entries. The second also
    // finds Later.txt, so 2 + 1 = 3, which shows that the folder is read again and old entries are
    // not kept beside the new ones.
    ASSERT_EQ(tools->Count(), opening + 1);
    ASSERT_EQ(GetMenuItemCount(submenu), opening + 1);
    // One image for Tools itself and one for each entry below it: 3 at the first opening, 4 at the
    // second. A refill that left the old images behind would give more.
    EXPECT_EQ(images_->Count(), 1 + tools->Count());
    for (int i = 0; i < tools->Count(); ++i) {
      MENUITEMINFOW info{sizeof(info)};
      info.fMask = MIIM_FTYPE | MIIM_DATA;
      ASSERT_TRUE(GetMenuItemInfoW(submenu, i, TRUE, &info));
      EXPECT_TRUE(info.fType & MFT_OWNERDRAW) << i;
      // The item data of an owner-drawn entry leads back to the component that draws it.
      EXPECT_EQ(info.dwItemData, reinterpret_cast<ULONG_PTR>(styling));
    }
  }
  // An entry of the sub-menu opens by its full path from its own folder.
  calls_.clear();
  tools->Items(0)->Click();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].File, desktop_.Directory() + L"Tools\\Editor.exe");
  EXPECT_EQ(calls_[0].Directory, desktop_.Directory() + L"Tools\\");
  EXPECT_EQ(calls_[0].Show, SW_SHOW);
}

// Keys typed to the open menu: posted once the menu loop is first idle, as
// the keyboard's would come; the menu closes after a while whatever happens.
std::vector<WPARAM> keysToType;
// The procedure that was in place before TypingProc. It must be set by the same call that installs
// TypingProc, as every message is passed on to it.
WNDPROC beforeTyping = nullptr;
// The menu loop sends WM_ENTERIDLE to the menu's owner window each time it runs out of messages.
// Clearing the list after posting keeps a later idle moment from typing the keys again.
LRESULT CALLBACK TypingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !keysToType.empty()) {
    for (WPARAM key : keysToType) PostMessageW(window, WM_KEYDOWN, key, 0);
    keysToType.clear();
  }
  return CallWindowProcW(beforeTyping, window, message, wParam, lParam);
}
// Runs as a timer procedure inside the menu loop, on the thread that owns the menu, which is the
// thread EndMenu acts on.
void CALLBACK CloseMenus(HWND, UINT, UINT_PTR, DWORD) noexcept { EndMenu(); }
// In milliseconds. TrackPopupMenu returns only when the menu closes, so without this limit keys
// that failed to close it would hang the test.
constexpr UINT kMenuTimeLimit = 5000;

// Windows by itself answers Enter on an item with a sub-menu by opening that sub-menu, without a
// command. The test needs the folder opened instead, and the right one after the highlight has
// moved between the levels.
TEST_F(MainFormDesktopMenuTest, EnterOpensTheFolderWhoseItemTheKeysHighlighted) {
  ASSERT_TRUE(desktop_.AddFolder(L"Tools"));
  ASSERT_TRUE(desktop_.AddFolder(L"Tools\\Sub"));
  // Opened is relative to the desktop directory. Tools is the only desktop entry and so the first
  // item, which one Down key highlights.
  struct Case {
    std::vector<WPARAM> Keys;
    std::wstring Opened;
  };
  const Case cases[] = {
      {{VK_DOWN, VK_RETURN}, L"Tools"},
      // Right opens the sub-menu with its first item highlighted.
      {{VK_DOWN, VK_RIGHT, VK_RETURN}, L"Tools\\Sub"},
      // Left closes it again: the folder's own item is the highlighted one.
      {{VK_DOWN, VK_RIGHT, VK_LEFT, VK_RETURN}, L"Tools"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Opened + L" after " + std::to_wstring(c.Keys.size()) + L" keys");
    form_.PopupMenu1Popup(menu_);
    calls_.clear();
    // A copy, because TypingProc empties the list once it has posted the keys.
    keysToType = c.Keys;
    beforeTyping = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TypingProc)));
    // With no window the timer gets a new identifier, and KillTimer needs that returned value.
    const UINT_PTR timer = SetTimer(nullptr, 0, kMenuTimeLimit, &CloseMenus);
    TrackPopupMenu(menu_->Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 0, 0, 0,
                   PopupList::Window(), nullptr);
    KillTimer(nullptr, timer);
    // The timer and the procedure are both undone before the next assertion, which may leave the
    // function, so a failing case does not leave them in place for later tests.
    SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(beforeTyping));
    // The folder's command comes once the menu has closed.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    // Exactly one call: a folder opened both by the key and by a command would be counted twice.
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].File, desktop_.Directory() + c.Opened);
  }
}

// What the open menus showed while a folder's listing was held and after it
// came, watched on a timer of the menu's own loop.
struct WaitingWatch {
  HMENU Parent = nullptr;
  HMENU Submenu = nullptr;
  int Position = 0; // of the folder's item in its parent
  std::shared_ptr<test::Gate> Listing;
  bool SawWaiting = false;
  int WaitingHeight = 0;
  bool SawEntries = false;
  int EntriesHeight = 0;
  bool ParentHighlighted = false;
  int Ticks = 0; // the thread answered while the listing was held
};
WaitingWatch* watching = nullptr;

// The height of the menu window that shows menu; 0 when none does.
int ShownHeight(HMENU menu) {
  for (HWND window : OpenMenuWindows())
    if (MenuOfWindow(window) == menu) {
      RECT rect{};
      GetWindowRect(window, &rect);
      return rect.bottom - rect.top;
    }
  return 0;
}

void CALLBACK WatchWaiting(HWND, UINT, UINT_PTR, DWORD) noexcept {
  WaitingWatch& watch = *watching;
  const int height = ShownHeight(watch.Submenu);
  if (!watch.SawWaiting) {
    wchar_t caption[64]{};
    GetMenuStringW(watch.Submenu, 0, caption, 64, MF_BYPOSITION);
    if (height > 0 && GetMenuItemCount(watch.Submenu) == 1 &&
        std::wstring(caption) == L"Waiting for Slow...") {
      watch.SawWaiting = true;
      watch.WaitingHeight = height;
      watch.Listing->Open();
    }
    return;
  }
  if (!watch.SawEntries) ++watch.Ticks;
  if (height > 0 && GetMenuItemCount(watch.Submenu) == 3) {
    watch.SawEntries = true;
    watch.EntriesHeight = height;
    watch.ParentHighlighted =
        ShownHeight(watch.Parent) > 0 && HighlightedPosition(watch.Parent) == watch.Position;
    EndMenu();
  }
}

TEST_F(MainFormDesktopMenuTest, AWaitingSubmenuOpensAnewWithTheEntriesWhenItsListingComes) {
  ASSERT_TRUE(desktop_.AddFolder(L"Slow"));
  for (const wchar_t* name : {L"Slow\\a.txt", L"Slow\\b.txt", L"Slow\\c.txt"})
    ASSERT_TRUE(desktop_.AddFile(name));
  ASSERT_TRUE(desktop_.AddFile(L"z.txt"));
  auto gate = std::make_shared<test::Gate>();
  const test::OpenedAtEnd opened{gate};
  DesktopMenu& desktopMenu = TheDesktopMenu();
  desktopMenu.BeforeListing = [gate](const std::wstring& folder) {
    if (folder.ends_with(L"\\Slow\\")) gate->Pass();
  };
  // The Desktop's entries however busy the machine; the sub-menu then waits
  // as the program does.
  form_.PopupMenu1Popup(menu_);
  desktopMenu.ListingWait = FolderMenu::kListingWait;
  TMenuItem* slow = ItemWithHint(L"Slow");
  ASSERT_NE(slow, nullptr);
  WaitingWatch watch{menu_->Handle(), slow->Handle(), 0, gate};
  watching = &watch;
  keysToType = {VK_DOWN, VK_RIGHT};
  beforeTyping = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TypingProc)));
  const UINT_PTR ticks = SetTimer(nullptr, 0, 20, &WatchWaiting);
  const UINT_PTR limit = SetTimer(nullptr, 0, 4 * kMenuTimeLimit, &CloseMenus);
  TrackPopupMenu(menu_->Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 0, 0, 0,
                 PopupList::Window(), nullptr);
  KillTimer(nullptr, limit);
  KillTimer(nullptr, ticks);
  SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(beforeTyping));
  watching = nullptr;
  desktopMenu.BeforeListing = nullptr;
  test::PumpPending();

  EXPECT_TRUE(watch.SawWaiting);
  EXPECT_TRUE(watch.SawEntries);
  EXPECT_GT(watch.EntriesHeight, watch.WaitingHeight); // opened anew at its new size
  EXPECT_TRUE(watch.ParentHighlighted);
  EXPECT_EQ(gate->Reached(), 1);
  EXPECT_EQ(slow->Count(), 3);
}

TEST_F(MainFormDesktopMenuTest, AboveTheSystemsScaleCaptionsAndColumnsFollowTheMenusScale) {
  auto* styling = new TPopupMenus97(&form_);
  styling->SetName(L"PopupMenus971");
  styling->SetPopupMenu(menu_);
  styling->SetImages(images_);
  ASSERT_TRUE(desktop_.AddFile(L"Notes.txt"));
  constexpr UINT kMenuDpi = 144; // a 150 % monitor beside a 100 % one
  form_.MenuDpi = [] { return kMenuDpi; };
  form_.PopupMenu1Popup(menu_);
  DesktopMenu& desktopMenu = TheDesktopMenu();
  // Long captions are cut to the bound as measured in the font the menu
  // draws them in at its scale.
  ASSERT_TRUE(desktopMenu.CaptionFont);
  LOGFONTW measured{};
  ASSERT_GT(GetObjectW(desktopMenu.CaptionFont(), sizeof(measured), &measured), 0);
  EXPECT_EQ(measured.lfHeight, ScaleToDpi(styling->Font().Height(), kMenuDpi));
  // Its rows are at least as tall as their image cells at that scale: no
  // more of them to a column than the work area holds.
  ASSERT_EQ(images_->Height(), SystemMetricForDpi(SM_CYSMICON, kMenuDpi));
  POINT pointer{};
  GetCursorPos(&pointer);
  const RECT work = PlatformMonitorAt(pointer).Work;
  EXPECT_LE(desktopMenu.RowsPerColumn() * (images_->Height() + 2), work.bottom - work.top);
}

TEST_F(MainFormDesktopMenuTest, PopupHandlerIsFoundByNameAndRebuildsTheMenu) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  // A form description names its handlers as text, so the lookup has to give a handler that is
  // bound to this form and can be called.
  TNotifyEvent popup = form_.FindMethod(L"PopupMenu1Popup");
  ASSERT_TRUE(popup);
  popup(menu_);
  // One file and the three fixed entries: a separator, Options and Exit. Only the file has an
  // image, hence the single image below.
  ASSERT_EQ(menu_->Items()->Count(), 4);
  EXPECT_EQ(menu_->Items()->Items(0)->Caption(), L"Report");
  EXPECT_EQ(images_->Count(), 1);
  EXPECT_EQ(menu_->Items()->Items(0)->Owner(), &form_);
  EXPECT_TRUE(form_.FindMethod(L"MyPopupHandler"));
  EXPECT_TRUE(form_.FindMethod(L"AboutShow"));
  // A menu reads one ampersand as the mark of an access key, so each is doubled: one becomes two,
  // and two become four.
  EXPECT_EQ(form_.doubleamp(L"Tom & Jerry && co"), L"Tom && Jerry &&&& co");
}

TEST_F(MainFormDesktopMenuTest, ChoosingAnEntryOpensItsFullPathInTheDesktopDirectory) {
  // Names that careless menus break on: ampersands only, a lone dash (not a
  // separator), characters outside the Basic Multilingual Plane.
  const std::wstring names[] = {L"Report.lnk", L"\u0391\u03b8\u03ae\u03bd\u03b1 & co.lnk",
                                L"My Folder",  L"&&&",
                                L"-",          L"Music \U0001D11E clef.txt"};
  // My Folder is the one name created as a folder; the others are files.
  for (const std::wstring& name : names)
    ASSERT_TRUE(name == L"My Folder" ? desktop_.AddFolder(name) : desktop_.AddFile(name));
  form_.PopupMenu1Popup(menu_);
  for (const std::wstring& name : names) {
    SCOPED_TRACE(name);
    TMenuItem* item = ItemWithHint(name);
    ASSERT_NE(item, nullptr);
    calls_.clear();
    item->Click();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].Owner, form_.Handle());
    // No verb leaves the choice of action to the shell, which suits files, links and folders
    // alike.
    EXPECT_TRUE(calls_[0].NoVerb);
    EXPECT_EQ(calls_[0].File, desktop_.Directory() + name);
    EXPECT_EQ(calls_[0].Parameters, L"");
    EXPECT_EQ(calls_[0].Directory, desktop_.Directory());
    EXPECT_EQ(calls_[0].Show, SW_SHOW);
    EXPECT_EQ(item->Hint(), name); // the hint stays the bare name
  }
}

TEST_F(MainFormDesktopMenuTest, EachEntryOfTheMergedDesktopsOpensFromItsOwnFolder) {
  // A second folder that takes the part of the desktop shared by all users; it is not registered
  // as the user's own.
  ScratchDesktop shared;
  ASSERT_TRUE(shared.Ok());
  ASSERT_TRUE(desktop_.AddFile(L"Mine.txt"));
  ASSERT_TRUE(desktop_.AddFile(L"Both.txt"));
  ASSERT_TRUE(shared.AddFile(L"Both.txt"));
  ASSERT_TRUE(shared.AddFile(L"Theirs.lnk"));
  DesktopMenu& desktopMenu = TheDesktopMenu();
  const auto savedShared = desktopMenu.SharedDesktop;
  desktopMenu.SharedDesktop = [&] { return shared.Path(); };
  form_.PopupMenu1Popup(menu_);
  // Put back before the clicks, so each item must already know its folder from the rebuild and
  // cannot ask for the shared one again.
  desktopMenu.SharedDesktop = savedShared;
  // Both.txt exists in both folders and is listed twice, which makes four desktop entries beside
  // the three fixed ones.
  ASSERT_EQ(menu_->Items()->Count(), 4 + 3);
  // The two folders are merged by name, and for equal names the user's own entry comes first.
  // Items are taken by position below, since a search by hint would find only the first Both.txt.
  const std::wstring expected[][2] = {{L"Both.txt", desktop_.Directory()},
                                      {L"Both.txt", shared.Directory()},
                                      {L"Mine.txt", desktop_.Directory()},
                                      {L"Theirs.lnk", shared.Directory()}};
  for (int i = 0; i < 4; ++i) {
    const auto& [name, folder] = expected[i];
    SCOPED_TRACE(name + L" in " + folder);
    TMenuItem* item = menu_->Items()->Items(i);
    EXPECT_EQ(item->Hint(), name);
    calls_.clear();
    item->Click();
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].File, folder + name);
    EXPECT_EQ(calls_[0].Directory, folder);
    EXPECT_EQ(calls_[0].Show, SW_SHOW);
  }
}

TEST_F(MainFormDesktopMenuTest, OptionsShowsTheOptionsFormWithTheFocus) {
  // The menu item shows whichever form this global points to, so the test puts its own there and
  // restores the old one at the end.
  TOptions* saved = Options;
  TComponentPtr<TOptions> options(new TOptions(nullptr));
  options->ReadForm();
  Options = options.get();
  form_.PopupMenu1Popup(menu_);
  TMenuItem* item = ItemWithCaption(L"Options");
  ASSERT_NE(item, nullptr);
  item->Click();
  EXPECT_TRUE(options->Visible());
  EXPECT_TRUE(IsWindowVisible(options->Handle()));
  // The focus is the form's: on its first control.
  EXPECT_TRUE(test::PumpUntil([&] { return IsChild(options->Handle(), GetFocus()); }));
  // Shown again while visible: it stays, and comes to the front.
  item->Click();
  EXPECT_TRUE(IsWindowVisible(options->Handle()));
  EXPECT_TRUE(calls_.empty());
  options->Hide();
  Options = saved;
}

TEST_F(MainFormDesktopMenuTest, ADesktopFolderDeeperThanMaxPathIsListedAndOpened) {
  std::wstring folder = desktop_.Path();
  // Each step adds 61 characters until the path has at least 280. From a path of 50 it goes 111,
  // 172, 233, 294 and stops after four steps. Folders are made one level at a time, with the
  // prefix that lifts the length limit.
  while (folder.size() < MAX_PATH + 20) {
    folder += L"\\" + std::wstring(60, L'd');
    ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr));
  }
  HANDLE file = CreateFileW((L"\\\\?\\" + folder + L"\\Deep.txt").c_str(), GENERIC_WRITE, 0,
                            nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  // Points the Desktop at the deep folder by its plain path, without the prefix, so the listing
  // has to cope with the length itself.
  ASSERT_TRUE(ScratchRegistry::SetString(ScratchDesktop::kShellFolders, L"Desktop", folder));
  form_.PopupMenu1Popup(menu_);
  TMenuItem* item = ItemWithHint(L"Deep.txt");
  ASSERT_NE(item, nullptr);
  item->Click();
  ASSERT_EQ(calls_.size(), 1u);
  // Past MAX_PATH the shell is given the short forms, which name the same
  // file and folder.
  EXPECT_LT(calls_[0].File.size(), static_cast<size_t>(MAX_PATH - 1));
  // Short names differ between volumes, so the path is expanded again and compared in its long
  // form.
  EXPECT_EQ(test::LongPathName(calls_[0].File), folder + L"\\Deep.txt");
  EXPECT_LT(calls_[0].Directory.size(), static_cast<size_t>(MAX_PATH - 1));
  EXPECT_EQ(test::LongPathName(calls_[0].Directory), folder + L"\\");
}

TEST_F(MainFormDesktopMenuTest, AFailedRebuildIsReportedOnceAndTheMenuKeepsOptionsAndExit) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  test::ReportedErrors().clear();
  // A Desktop value of a type the rebuild cannot read, on two right clicks.
  ASSERT_TRUE(ScratchRegistry::SetDword(ScratchDesktop::kShellFolders, L"Desktop", 1));
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    EXPECT_NO_THROW(form_.PopupMenu1Popup(menu_));
    // Counting from the end leaves open whether anything stands before the three fixed entries.
    ASSERT_GE(menu_->Items()->Count(), 3);
    const int count = menu_->Items()->Count();
    EXPECT_EQ(menu_->Items()->Items(count - 3)->Caption(), L"-");
    EXPECT_EQ(menu_->Items()->Items(count - 2)->Caption(), L"Options");
    EXPECT_EQ(menu_->Items()->Items(count - 1)->Caption(), L"Exit");
    // Still one after the second click, as the same failure in a row is not reported again.
    EXPECT_EQ(test::ReportedErrors().size(), 1u);
  }
  // A good rebuild in between: the same failure is news again.
  ASSERT_TRUE(desktop_.Register());
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(menu_->Items()->Count(), 4);
  ASSERT_TRUE(ScratchRegistry::SetDword(ScratchDesktop::kShellFolders, L"Desktop", 1));
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(test::ReportedErrors().size(), 2u);
  // The good rebuild had listed Report, so exactly three shows that a failed one does not keep old
  // desktop entries.
  EXPECT_EQ(menu_->Items()->Count(), 3);
  test::ReportedErrors().clear();
}

TEST_F(MainFormDesktopMenuTest, ADesktopListingThatThrowsIsReportedOnceWithTheFixedItemsIn) {
  ASSERT_TRUE(desktop_.AddFile(L"Report.lnk"));
  test::ReportedErrors().clear();
  DesktopMenu& desktopMenu = TheDesktopMenu();
  // The Desktop's listing throws on the listing worker's thread, at two
  // right clicks.
  desktopMenu.BeforeListing = [](const std::wstring&) {
    throw Exception(L"Not enough memory to list the Desktop");
  };
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE(click);
    EXPECT_NO_THROW(form_.PopupMenu1Popup(menu_));
    ASSERT_EQ(menu_->Items()->Count(), 3);
    EXPECT_EQ(menu_->Items()->Items(1)->Caption(), L"Options");
    EXPECT_EQ(menu_->Items()->Items(2)->Caption(), L"Exit");
    EXPECT_EQ(test::ReportedErrors(),
              std::vector<std::wstring>{L"Not enough memory to list the Desktop"});
  }
  desktopMenu.BeforeListing = nullptr;
  form_.PopupMenu1Popup(menu_);
  EXPECT_EQ(menu_->Items()->Count(), 4);
  EXPECT_EQ(test::ReportedErrors().size(), 1u);
  test::ReportedErrors().clear();
}

// Claims success for every request and does nothing, so the tray code carries on as if the icon
// were there.
BOOL WINAPI NoNotificationArea(DWORD, NOTIFYICONDATAW*) { return TRUE; }

TEST(MainFormDescription, ComponentsComeInTheirOrderAndThePopupRebuilds) {
  ScratchRegistry registry;
  ASSERT_TRUE(registry.Ok());
  ScratchDesktop desktop;
  ASSERT_TRUE(desktop.Ok() && desktop.Register() && desktop.AddFile(L"Report.lnk"));
  // No icon in the notification area for this.
  const TkxTray::TShellNotifyIcon savedShell = TkxTray::ShellNotifyIcon;
  // Replaced before the form exists, because reading the description creates the tray component.
  // The inner block also destroys the form before the saved function returns, so requests made on
  // destruction still end here.
  TkxTray::ShellNotifyIcon = &NoNotificationArea;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    ReadFormResource(*form, L"TForm1");
    std::vector<std::wstring> names;
    for (int i = 0; i < form->ComponentCount(); ++i) names.push_back(form->Components(i)->Name());
    // The whole list is compared, so a missing, extra or reordered component fails the test.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"PopupMenu1", L"kxTray1", L"ImageList1",
                                                L"PopupMenus971", L"MainMenu1", L"MainMenus971"}));
    auto* mainStyling = dynamic_cast<TMainMenus97*>(form->FindComponent(L"MainMenus971"));
    ASSERT_NE(mainStyling, nullptr);
    // Both sides are compared as TComponent pointers; the reference in the description must lead
    // to this form's own menu object.
    EXPECT_EQ(static_cast<TComponent*>(mainStyling->MainMenu()), form->FindComponent(L"MainMenu1"));
    EXPECT_FALSE(mainStyling->Banner());
    EXPECT_FALSE(mainStyling->HideMenuBar());
    EXPECT_EQ(mainStyling->ToolBar(), nullptr);
    EXPECT_EQ(mainStyling->BannerColor(), clBlack);
    EXPECT_EQ(static_cast<TComponent*>(mainStyling->Images()), form->FindComponent(L"ImageList1"));
    auto* images = dynamic_cast<TImageList*>(form->FindComponent(L"ImageList1"));
    auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(L"PopupMenu1"));
    ASSERT_NE(images, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(images->Width(), 16);
    EXPECT_EQ(images->Height(), 16);
    // Here the description has to have connected the handler, whereas the fixture's tests call it
    // directly.
    ASSERT_TRUE(menu->OnPopup);
    menu->OnPopup(menu);
    ASSERT_EQ(menu->Items()->Count(), 4);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), L"Report");
    EXPECT_EQ(images->Count(), 1);
  }
  TkxTray::ShellNotifyIcon = savedShell;
}

// The hotkey pressed again while its menu is open does what a right click on
// the tray icon does then: nothing. No key reaches the open menu.
TEST(MainFormHotkey, TheHotkeyWhileTheMenuIsOpenLeavesTheMenuAsItIs) {
  ScratchRegistry registry;
  ASSERT_TRUE(registry.Ok());
  ScratchDesktop desktop;
  ASSERT_TRUE(desktop.Ok() && desktop.Register() && desktop.AddFile(L"Alpha.txt") &&
              desktop.AddFile(L"Beta.txt"));
  const TkxTray::TShellNotifyIcon savedShell = TkxTray::ShellNotifyIcon;
  TkxTray::ShellNotifyIcon = &NoNotificationArea;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    ReadFormResource(*form, L"TForm1");
    constexpr WPARAM kMenuHotkey = 1;
    const LPARAM keys = MAKELPARAM(MOD_CONTROL | MOD_ALT, 'D');
    test::PopupListSpy spy;
    bool keyForTheMenu = false;
    int hotkeysWhileOpen = 0;
    spy.OnIdle = [&](HWND) {
      if (hotkeysWhileOpen++ > 0) return;
      SendMessageW(form->Handle(), WM_HOTKEY, kMenuHotkey, keys);
      MSG waiting{};
      keyForTheMenu = PeekMessageW(&waiting, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE);
    };
    SendMessageW(form->Handle(), WM_HOTKEY, kMenuHotkey, keys);
    test::PumpPending();
    EXPECT_EQ(hotkeysWhileOpen, 1);
    EXPECT_EQ(spy.MenusShown, 1);
    EXPECT_FALSE(keyForTheMenu);
    // The icon worker done before the form goes, so that this test does not
    // end inside a lookup.
    auto* images = dynamic_cast<TImageList*>(form->FindComponent(L"ImageList1"));
    ASSERT_NE(images, nullptr);
    EXPECT_TRUE(TheDesktopMenu().WaitForPictures(*images));
  }
  TkxTray::ShellNotifyIcon = savedShell;
}

// The menu of one folder: its entries at the top level with cascades, in the
// tray menu's look under a banner with the folder's name, without Options and
// Exit; an entry chosen opens from its folder, and the tray menu is not touched.
TEST(MainFormFolderMenu, ShowsTheFoldersEntriesUnderItsNameAndOpensThemFromTheFolder) {
  ScratchRegistry registry;
  ASSERT_TRUE(registry.Ok());
  ScratchDesktop desktop;
  ASSERT_TRUE(desktop.Ok() && desktop.Register() && desktop.AddFile(L"Report.txt"));
  ScratchDesktop scratch;
  ASSERT_TRUE(scratch.Ok() && scratch.AddFolder(L"Tools") && scratch.AddFile(L"Tools\\Editor.exe") &&
              scratch.AddFolder(L"Tools\\Servers") &&
              scratch.AddFile(L"Tools\\Servers\\Alpha.txt") && scratch.AddFolder(L"Empty"));
  const std::wstring tools = scratch.Directory() + L"Tools\\";
  const TkxTray::TShellNotifyIcon savedShell = TkxTray::ShellNotifyIcon;
  TkxTray::ShellNotifyIcon = &NoNotificationArea;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    form->ReadForm(); // the creation handler makes the folder's menu
    std::vector<ShellCall> calls;
    form->ShellExecuteCall = [&calls](HWND owner, const wchar_t* verb, const wchar_t* file,
                                      const wchar_t* parameters, const wchar_t* directory,
                                      int show) {
      calls.push_back({owner, verb == nullptr, file, parameters, directory, show});
      return reinterpret_cast<HINSTANCE>(42);
    };
    auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(TForm1::kFolderMenuName));
    auto* styling =
        dynamic_cast<TPopupMenus97*>(form->FindComponent(TForm1::kFolderMenuStylingName));
    auto* trayStyling = dynamic_cast<TPopupMenus97*>(form->FindComponent(L"PopupMenus971"));
    auto* trayMenu = dynamic_cast<TPopupMenu*>(form->FindComponent(L"PopupMenu1"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(styling, nullptr);
    ASSERT_NE(trayStyling, nullptr);
    ASSERT_NE(trayMenu, nullptr);
    EXPECT_EQ(styling->PopupMenu(), menu);
    test::PopupListSpy spy;
    std::vector<ULONG_PTR> itemData;
    spy.OnIdle = [&](HWND) {
      for (int i = 0; i < GetMenuItemCount(menu->Handle()); ++i) {
        MENUITEMINFOW info{sizeof(info)};
        info.fMask = MIIM_DATA;
        GetMenuItemInfoW(menu->Handle(), i, TRUE, &info);
        itemData.push_back(info.dwItemData);
      }
    };
    TheDesktopMenu().ListingWait = std::chrono::seconds(30); // however busy the machine
    form->ShowFolderMenuAtPointer(tools);
    test::PumpPending();
    EXPECT_EQ(spy.MenusShown, 1);
    EXPECT_TRUE(spy.MenuWindowVisible);
    std::vector<std::wstring> captions;
    for (int i = 0; i < menu->Items()->Count(); ++i)
      captions.push_back(menu->Items()->Items(i)->Caption());
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Servers", L"Editor.exe"}));
    // Drawn by its own styling, in the tray menu's look, under the folder's name.
    EXPECT_EQ(itemData, (std::vector<ULONG_PTR>(2, reinterpret_cast<ULONG_PTR>(
                                                       static_cast<TCustomMenus97*>(styling)))));
    EXPECT_EQ(styling->BannerText(), L"Tools");
    EXPECT_EQ(trayStyling->BannerText(), L"Trelvix");
    EXPECT_TRUE(styling->Banner());
    EXPECT_EQ(styling->BannerColor(), trayStyling->BannerColor());
    EXPECT_EQ(styling->ColorMode(), trayStyling->ColorMode());
    EXPECT_EQ(styling->Images(), trayStyling->Images());
    EXPECT_EQ(trayMenu->Items()->Count(), 0);
    // Its folder cascades, filled when it opens.
    auto* servers = dynamic_cast<TFolderMenuItem*>(menu->Items()->Items(0));
    ASSERT_NE(servers, nullptr);
    SendMessageW(PopupList::Window(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(servers->Handle()),
                 0);
    ASSERT_EQ(servers->Count(), 1);
    EXPECT_EQ(servers->Items(0)->Caption(), L"Alpha.txt");
    // An entry chosen opens by its full path from its folder.
    menu->Items()->Items(1)->Click();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].File, tools + L"Editor.exe");
    EXPECT_EQ(calls[0].Directory, tools);
    EXPECT_EQ(calls[0].Show, SW_SHOW);
    // An empty folder says so; a folder that cannot be read gives the reason.
    form->ShowFolderMenuAtPointer(scratch.Directory() + L"Empty");
    test::PumpPending();
    ASSERT_EQ(menu->Items()->Count(), 1);
    EXPECT_EQ(menu->Items()->Items(0)->Caption(), L"(Empty)");
    EXPECT_FALSE(menu->Items()->Items(0)->Enabled());
    EXPECT_EQ(styling->BannerText(), L"Empty");
    form->ShowFolderMenuAtPointer(scratch.Directory() + L"Gone");
    test::PumpPending();
    ASSERT_EQ(menu->Items()->Count(), 1);
    EXPECT_FALSE(menu->Items()->Items(0)->Enabled());
    EXPECT_NE(menu->Items()->Items(0)->Caption(), L"(Empty)");
    EXPECT_FALSE(menu->Items()->Items(0)->Caption().empty());
    EXPECT_EQ(spy.MenusShown, 3);
  }
  TkxTray::ShellNotifyIcon = savedShell;
}

} // namespace
} // namespace trelvix
