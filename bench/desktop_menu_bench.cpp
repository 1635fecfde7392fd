// Times the tray menu's Desktop rebuild and its opening, and measures the
// process's memory after many openings, for Desktops of 10, 100 and 1,000
// entries. Needs a display (Xvfb will do); bench/run sets one up:
//
//   bench/run [OPENINGS [ENTRIES...]]
//   wine64 desktop_menu_bench.exe [OPENINGS [ENTRIES...]]
//
// (default: 100 openings; Desktops of 10, 100 and 1000 entries)
//
// The run prints two tables.
//
// The first one: each Desktop is a scratch folder of its own (half text
// documents, a quarter folders, a quarter files of a type without a
// program), named in a scratch copy of HKEY_CURRENT_USER's Shell Folders key;
// the user's own registry and Desktop are not touched.
//
// Figures:
//   rebuild  - DesktopMenu::Rebuild: removing the last items, the registry
//              read, the listing, the entries' icons and one menu item per
//              entry, the three fixed items.
//   icons    - the part of that rebuild spent in the shell's icon lookups.
//   opening  - showing the built menu with TrackPopupMenu until the platform
//              reports it idle (laid out, measured and painted), then closing
//              it at once (EndMenu).
//   popup    - a whole right click's work: rebuild, then opening as above.
//   WS 1st   - the working set after the first rebuild and opening; then the
//              working set, private bytes and GDI/USER objects after the
//              given number of further openings (each a rebuild and an
//              opening). Wine reports no private bytes and no GUI objects.
// Times are medians of several runs (the first, cold rebuild is shown apart).
//
// The second table sets the menu against the floor: a plain popup menu of the
// same entries without icons, built from the listing with AppendMenuW and
// drawn by the platform. Each Desktop size runs in three fresh processes of
// its own, so that "1st" is a first right click; the table gives the medians
// of the three. Within a process the two menus are timed run for run side by
// side, so that the machine's changing load falls on both. The Desktops mix text
// documents, folders, files of a type without a program, programs and
// shortcuts to programs and documents (see MakeMixedDesktop). Per size: a row
// for the menu, one for the floor and one with their ratios:
//   rebuild 1st - the first rebuild; "1st popup" adds the first opening;
//   rebuild     - again with nothing changed on the Desktop; "popup" adds an
//                 opening;
//   1 changed   - after one entry changed (a program's last-write time);
//                 "popup 1 chg" adds an opening.
// Below the table: the growth from 100 to 1,000 entries, and the working set
// over 200 further openings of the largest Desktop.
//
//   bench/run first [OPENINGS [ENTRIES...]]
//
// prints only the third table: the first right click of a fresh process at the largest
// size, on a Desktop of documents of four types, folders, files of no type,
// programs with icons of their own and shortcuts to programs (see
// MakeFirstClickDesktop; three fresh processes per row, medians), timed in
// the process from the rebuild's start until the platform reports the menu
// idle (laid out, measured and painted), each against the floor's
// first popup in the same process (the plain menu opened first), then again
// with nothing changed once the icons are in (7 runs alternating with the
// floor), and the time from the first right click until the last entry shows
// its own icon instead of a placeholder (the icons are found on a worker
// thread). Rows:
//   no cache file    - the cache files (pictures, shortcut targets) kept
//                      across processes absent;
//   cache file       - written by an earlier process for the same Desktop;
//   50 blocking      - the mixed Desktop with 50 of its entries files of types
//                      of their own whose icon lookup blocks for 5 s (standing
//                      in for a share that does not answer); the last icon is
//                      the last of the other entries;
//   50 not blocking  - the same Desktop with nothing blocking.
//
//   bench/run styled [OPENINGS [ENTRIES...]]
//   wine64 desktop_menu_bench.exe styled [OPENINGS [ENTRIES...]]
//
// compares instead the opening of the tray menu as the program shows it
// (drawn by PopupMenus971: icons, banner) with the opening of the same menu
// without the styling component (the platform's plain menu), on the main form
// read from its description, for each Desktop size, and prints the ratio and
// the part of the styled opening spent answering the menu's measuring and
// drawing requests (the styling component's own work, which should grow as
// the entries do). The GDI objects are counted before and after those
// openings, and before and after OPENINGS (default 1000) more styled openings
// of the first size (through the handle table where the platform does not
// report them).
//
//   bench/run cascades [ENTRIES...]
//
// times folders opened as cascades, on the main form read from its
// description, its tray menu built as a right click builds it. The first
// table: a Desktop whose one entry is a folder of ENTRIES mixed entries
// (default: 10, 100 and 1000; see MakeMixedDesktop); the time from Down and
// Right, posted to the open tray menu, until the platform reports the menus
// idle with the folder's sub-menu shown (filled, laid out, measured and
// painted). The floor: a plain popup whose one item has a plain sub-menu
// without icons, filled from the listing when it opens, opened by the same
// keys. "1st" is the first sub-menu of a fresh process (three per size,
// medians; the floor's first comes first), "again" the medians of 7 runs
// alternating with the floor once the icons are in. Below it, the part of the
// menu's time spent answering the sub-menu's opening request (filling and
// styling it) and its items' measuring and drawing requests. The second
// table: the right click (rebuild and opening) on a Desktop of 50 folders of
// 1,000 entries each against one of 50 empty folders, three fresh processes
// each in turn, first and again. Ratios and goals stand beside the figures.
#include "BenchSupport.h"
#include "app/ClassList.h"
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "menus97/PopupMenus97.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/OpenMenuWindows.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/AssociatedIcon.h"

#include <objbase.h>
#include <objidl.h>
#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

constexpr int kTimedRuns = 7;

std::wstring MakeDesktop(int entries) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"trelvix-bench-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(entries);
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < entries; ++i) {
    std::wstring name = folder + L"\\Entry " + std::to_wstring(i);
    switch (i % 4) {
    case 0:
    case 1:
      CloseHandle(
          CreateFileW((name + L".txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
      break;
    case 2:
      CreateDirectoryW(name.c_str(), nullptr);
      break;
    default:
      CloseHandle(CreateFileW((name + L".nokind").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                              nullptr));
      break;
    }
  }
  return folder;
}

// A sub-menu opened from a tracked menu as a keyboard user opens it (Down
// selects the first item, Right opens its sub-menu), timed from the keys
// until the platform reports the menus idle with the sub-menu shown.
struct CascadeOpening {
  bool Armed = false; // the next opening times a cascade
  bool KeysSent = false;
  double Start = 0;
  double Elapsed = -1; // -1: the sub-menu did not show in time
  UINT_PTR Timer = 0;
  // Of the time, spent answering the sub-menu's opening request (filling and
  // styling it), and its items' measuring and drawing requests.
  double Filling = 0, Measuring = 0, Drawing = 0;
} cascade;
// How long a sub-menu is waited for at most, in milliseconds.
constexpr UINT kCascadeLimit = 60000;

int VisibleMenus() { return static_cast<int>(OpenMenuWindows().size()); }

void CALLBACK CascadeTimedOut(HWND, UINT, UINT_PTR, DWORD) noexcept { EndMenu(); }

// The next opening of a menu owned by owner opens its first item's sub-menu.
void ArmCascade() {
  cascade = {};
  cascade.Armed = true;
  cascade.Timer = SetTimer(nullptr, 0, kCascadeLimit, &CascadeTimedOut);
}
// The figures of the last armed opening, in milliseconds; Elapsed -1 when it failed.
CascadeOpening FinishCascade() {
  if (cascade.Timer) KillTimer(nullptr, cascade.Timer);
  CascadeOpening finished = cascade;
  if (finished.Armed) finished.Elapsed = -1;
  cascade = {};
  return finished;
}

// The menu loop of owner found nothing more to do: a menu shown and laid out
// closes at once, unless a cascade is armed, whose keys are then sent; the
// cascade's sub-menu, once shown, closes everything.
void MenuIdle(HWND owner) {
  if (!cascade.Armed) {
    EndMenu();
  } else if (!cascade.KeysSent) {
    cascade.KeysSent = true;
    cascade.Start = Now();
    PostMessageW(owner, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(owner, WM_KEYDOWN, VK_RIGHT, 0);
  } else if (VisibleMenus() >= 2) {
    cascade.Elapsed = Now() - cascade.Start;
    cascade.Armed = false;
    EndMenu();
  }
}

WNDPROC previousPopupListProc = nullptr;
LRESULT CALLBACK ClosingPopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) MenuIdle(wnd);
  double* spent = nullptr;
  if (cascade.KeysSent) {
    if (msg == WM_INITMENUPOPUP) spent = &cascade.Filling;
    if (msg == WM_MEASUREITEM) spent = &cascade.Measuring;
    if (msg == WM_DRAWITEM) spent = &cascade.Drawing;
  }
  const double start = spent ? Now() : 0;
  const LRESULT result = CallWindowProcW(previousPopupListProc, wnd, msg, wParam, lParam);
  if (spent) *spent += Now() - start;
  return result;
}

void OpenAndClose(TPopupMenu& menu) {
  TrackPopupMenu(menu.Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 0, 0, 0,
                 PopupList::Window(), nullptr);
}

struct Memory {
  double WorkingSetMiB, PrivateMiB;
};
Memory ProcessMemory() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  return {counters.WorkingSetSize / 1048576.0, counters.PrivateUsage / 1048576.0};
}

int GdiObjects() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }
int UserObjects() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)); }

// --- Styled against plain opening ------------------------------------------------

BOOL WINAPI NoNotificationArea(DWORD, NOTIFYICONDATAW*) { return TRUE; }

// Time spent answering the menu's measuring and drawing requests (the styling
// component's work; none for a plain menu), summed over one opening.
double itemRequestTime = 0;
WNDPROC beforeTimingProc = nullptr;
LRESULT CALLBACK TimingPopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg != WM_MEASUREITEM && msg != WM_DRAWITEM)
    return CallWindowProcW(beforeTimingProc, wnd, msg, wParam, lParam);
  const double start = Now();
  const LRESULT result = CallWindowProcW(beforeTimingProc, wnd, msg, wParam, lParam);
  itemRequestTime += Now() - start;
  return result;
}

struct Opening {
  double Total, Requests;
};
Opening TimedOpening(TPopupMenu& menu) {
  itemRequestTime = 0;
  const double start = Now();
  OpenAndClose(menu);
  return {Now() - start, itemRequestTime};
}

int StyledBenchmark(int openings, const std::vector<int>& sizes, ScratchUserKey& user) {
  TkxTray::ShellNotifyIcon = &NoNotificationArea;

  std::printf(
      "Trelvix tray menu: styled against plain opening (%d x %d screen, %d rows per column)\n",
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ScreenRowsPerColumn());
  std::printf("%7s %11s %11s %7s %13s | %6s %6s\n", "entries", "plain", "styled", "ratio",
              "styling work", "GDI", "after");
  std::vector<double> styledTimes, workTimes;
  for (int entries : sizes) {
    const std::wstring folder = MakeDesktop(entries);
    user.SetDesktop(folder);
    {
      TComponentPtr<TForm1> form(new TForm1(nullptr));
      form->ReadForm();
      auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(L"PopupMenu1"));
      auto* styling = dynamic_cast<TPopupMenus97*>(form->FindComponent(L"PopupMenus971"));
      if (!menu || !styling) {
        std::printf("the main form lacks PopupMenu1 or PopupMenus971\n");
        return 1;
      }
      form->PopupMenu1Popup(menu);
      previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));
      beforeTimingProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TimingPopupListProc)));
      // Warm both up, then alternate them so that both see the same machine.
      styling->SetPopupMenu(nullptr);
      OpenAndClose(*menu);
      styling->SetPopupMenu(menu);
      OpenAndClose(*menu);
      const int gdiBefore = GdiObjectCount();
      std::vector<double> plain, styled, work;
      for (int run = 0; run < kTimedRuns; ++run) {
        styling->SetPopupMenu(nullptr);
        plain.push_back(TimedOpening(*menu).Total);
        styling->SetPopupMenu(menu);
        const Opening opening = TimedOpening(*menu);
        styled.push_back(opening.Total);
        work.push_back(opening.Requests);
      }
      const int gdiAfter = GdiObjectCount();
      styledTimes.push_back(Median(styled));
      workTimes.push_back(Median(work));
      std::printf("%7d %9.1fms %9.1fms %6.2fx %11.1fms | %6d %6d\n", entries, Median(plain),
                  Median(styled), Median(styled) / Median(plain), Median(work), gdiBefore,
                  gdiAfter);
      std::fflush(stdout);
      if (entries == sizes.front()) {
        for (int i = 0; i < openings; ++i) OpenAndClose(*menu);
        std::printf("%7s after %d more styled openings: %d GDI objects (%d before them)\n", "",
                    openings, GdiObjectCount(), gdiAfter);
      }
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previousPopupListProc));
    }
    RemoveTree(folder);
  }
  for (size_t i = 1; i < sizes.size(); ++i)
    if (sizes[i - 1] > 0)
      std::printf("%d entries against %d (%.0fx): styled opening %.2fx, styling work %.2fx\n",
                  sizes[i], sizes[i - 1], static_cast<double>(sizes[i]) / sizes[i - 1],
                  styledTimes[i] / styledTimes[i - 1], workTimes[i] / workTimes[i - 1]);
  return 0;
}

} // namespace

namespace {

// The first table: rebuild, icons, opening and memory per Desktop size.
void PrintRebuildTable(int openings, const std::vector<int>& sizes) {
  ScratchUserKey user;

  std::printf("Trelvix Desktop menu benchmark (%d x %d screen, %d rows per column)\n",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), ScreenRowsPerColumn());
  std::printf("%7s %11s %11s %11s %11s %11s | %9s | after %d openings: %8s %8s %5s %5s\n",
              "entries", "rebuild 1st", "rebuild", "icons", "opening", "popup", "WS 1st", openings,
              "WS MiB", "priv MiB", "GDI", "USER");
  for (int entries : sizes) {
    const std::wstring folder = MakeDesktop(entries);
    user.SetDesktop(folder);
    {
      TComponent owner(nullptr);
      auto* menu = new TPopupMenu(&owner);
      auto* images = new TImageList(&owner);
      DesktopMenu builder;
      double iconTime = 0;
      builder.IconOf = [&iconTime](const std::wstring& path) {
        const double begin = Now();
        UniqueHIcon icon = ShellIcon(path);
        iconTime += Now() - begin;
        return icon;
      };
      previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));
      // Takes in what the worker found meanwhile, as the main form does.
      auto rebuild = [&] {
        builder.Rebuild(*menu, *images, &owner, {});
        builder.PicturesArrived(*images);
      };

      double start = Now();
      rebuild();
      const double firstRebuild = Now() - start;
      NoteWhenWaiting(*menu, "the first rebuild");
      OpenAndClose(*menu);
      const Memory afterFirst = ProcessMemory();
      if (menu->Items()->Count() != entries + 3 || images->Count() != entries)
        std::printf("unexpected menu: %d items, %d images\n", menu->Items()->Count(),
                    images->Count());

      std::vector<double> rebuilds, icons, opens, popups;
      for (int run = 0; run < kTimedRuns; ++run) {
        rebuilds.push_back(TimedWhileWaiting(*menu, [&] {
          iconTime = 0;
          const double begin = Now();
          rebuild();
          return Now() - begin;
        }));
        icons.push_back(iconTime);
        start = Now();
        OpenAndClose(*menu);
        opens.push_back(Now() - start);
        popups.push_back(TimedWhileWaiting(*menu, [&] {
          const double begin = Now();
          rebuild();
          OpenAndClose(*menu);
          return Now() - begin;
        }));
      }
      for (int i = 0; i < openings; ++i) {
        rebuild();
        OpenAndClose(*menu);
      }
      const Memory memory = ProcessMemory();
      std::printf(
          "%7d %9.1fms %9.1fms %9.1fms %9.1fms %9.1fms | %5.1f MiB | %*s %8.1f %8.1f %5d %5d\n",
          entries, firstRebuild, Median(rebuilds), Median(icons), Median(opens), Median(popups),
          afterFirst.WorkingSetMiB, static_cast<int>(std::to_string(openings).size()) + 16, "",
          memory.WorkingSetMiB, memory.PrivateMiB, GdiObjects(), UserObjects());
      SayLateListings();
      LateListings() = 0;
      std::fflush(stdout);
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previousPopupListProc));
    }
    RemoveTree(folder);
  }
}

} // namespace

// --- The menu against a plain popup ------------------------------------------------

namespace {

constexpr wchar_t kCompareOneOption[] = L"--compare-one";
constexpr wchar_t kFirstClickOption[] = L"--first-click";
// The working set is followed over this many openings of the largest Desktop.
constexpr int kWorkingSetOpenings = 200;
// Fresh processes per Desktop size; the figures are their medians.
constexpr int kProcessRuns = 3;

// A Desktop as people keep them, in a repeating pattern of 20 entries: 8 text
// documents, 3 folders, 2 files of a type without a program, 3 shortcuts (two
// to programs outside the Desktop, one to a text document on it), 2 programs,
// a web page and a batch file. Programs are copies of notepad.exe. Programs
// outside the Desktop go to the folder targets.
void MakeMixedFolder(const std::wstring& folder, const std::wstring& targets, int entries) {
  RemoveTree(folder);
  RemoveTree(targets);
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(targets.c_str(), nullptr);
  const std::wstring program = ProgramToCopy();
  auto emptyFile = [](const std::wstring& path) {
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  };
  for (int i = 0; i < entries; ++i) {
    const std::wstring number = std::to_wstring(i);
    const std::wstring base = folder + L"\\";
    switch (i % 20) {
    case 8:
    case 9:
    case 10:
      CreateDirectoryW((base + L"Folder " + number).c_str(), nullptr);
      break;
    case 11:
    case 12:
      emptyFile(base + L"Data " + number + L".nokind");
      break;
    case 13:
    case 14: {
      const std::wstring target = targets + L"\\Tool " + number + L".exe";
      CopyFileW(program.c_str(), target.c_str(), FALSE);
      SaveShortcut(base + L"Tool " + number + L".lnk", target);
      break;
    }
    case 15:
      SaveShortcut(base + L"Notes " + number + L".lnk",
                   base + L"Note " + std::to_wstring(i - 15) + L".txt");
      break;
    case 16:
    case 17:
      CopyFileW(program.c_str(), (base + L"Program " + number + L".exe").c_str(), FALSE);
      break;
    case 18:
      emptyFile(base + L"Page " + number + L".html");
      break;
    case 19:
      emptyFile(base + L"Script " + number + L".bat");
      break;
    default:
      emptyFile(base + L"Note " + number + L".txt");
      break;
    }
  }
}

// A mixed Desktop of its own, its programs in a sibling folder "<folder> targets".
std::wstring MakeMixedDesktop(int entries) {
  const std::wstring folder = DesktopFolderFor(L"mixed", entries);
  MakeMixedFolder(folder, folder + L" targets", entries);
  return folder;
}

// One entry changed: a new last-write time for a program on the Desktop (the
// run-th one, round the programs), or for a text document on a Desktop
// without programs.
void ChangeOneEntry(const std::wstring& folder, int entries, int run) {
  std::vector<std::wstring> candidates;
  for (int i = 0; i < entries; ++i)
    if (i % 20 == 16 || i % 20 == 17)
      candidates.push_back(L"Program " + std::to_wstring(i) + L".exe");
  if (candidates.empty())
    for (int i = 0; i < entries; ++i)
      if (i % 20 < 8) candidates.push_back(L"Note " + std::to_wstring(i) + L".txt");
  if (candidates.empty()) return;
  const std::wstring path = folder + L"\\" + candidates[run % candidates.size()];
  HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart += static_cast<ULONGLONG>(run + 1) * 10000000; // a second apart per run
  now = {time.LowPart, time.HighPart};
  SetFileTime(file, nullptr, nullptr, &now);
  CloseHandle(file);
}

// The floor: the same entries in a plain popup menu without icons, built from
// the listing and drawn by the platform. Or, for a cascade, a menu whose one
// folder item lists the folder in its sub-menu each time that opens.
class PlainPopup {
public:
  explicit PlainPopup(std::wstring directory) : directory_(std::move(directory)) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &OwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TrelvixBenchPlainOwner";
    RegisterClassW(&windowClass);
    owner_ = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                             nullptr, nullptr, windowClass.hInstance, nullptr);
    SetWindowLongPtrW(owner_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~PlainPopup() {
    if (menu_) DestroyMenu(menu_);
    DestroyWindow(owner_);
  }
  PlainPopup(const PlainPopup&) = delete;
  PlainPopup& operator=(const PlainPopup&) = delete;

  // Returns the number of items.
  int Build() {
    if (menu_) DestroyMenu(menu_);
    menu_ = CreatePopupMenu();
    AppendListing(menu_, directory_);
    AppendFixedItems();
    return GetMenuItemCount(menu_);
  }
  // The cascade's menu: one item whose sub-menu lists folder.
  void BuildCascade(std::wstring folder) {
    if (menu_) DestroyMenu(menu_);
    menu_ = CreatePopupMenu();
    cascadeFolder_ = std::move(folder);
    cascadeMenu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(cascadeMenu_),
                DesktopCaption(cascadeFolder_.substr(cascadeFolder_.rfind(L'\\') + 1)).c_str());
    AppendFixedItems();
  }
  // The items of the cascade's sub-menu when it last opened.
  int CascadeItems() const { return cascadeMenu_ ? GetMenuItemCount(cascadeMenu_) : 0; }
  void OpenAndClose() {
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 0, 0, 0, owner_,
                   nullptr);
  }

private:
  void AppendFixedItems() {
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING, 1, L"Options");
    AppendMenuW(menu_, MF_STRING, 2, L"Exit");
  }
  void FillCascade() {
    while (GetMenuItemCount(cascadeMenu_) > 0) DeleteMenu(cascadeMenu_, 0, MF_BYPOSITION);
    AppendListing(cascadeMenu_, cascadeFolder_);
  }
  static LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
    auto* self = reinterpret_cast<PlainPopup*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) MenuIdle(wnd);
    if (msg == WM_INITMENUPOPUP && self && self->cascadeMenu_ &&
        reinterpret_cast<HMENU>(wParam) == self->cascadeMenu_)
      self->FillCascade();
    return DefWindowProcW(wnd, msg, wParam, lParam);
  }

  std::wstring directory_;
  HMENU menu_ = nullptr;
  HWND owner_ = nullptr;
  std::wstring cascadeFolder_;
  HMENU cascadeMenu_ = nullptr; // destroyed with menu_
};

// What every process pays once, whatever its menu: the file system's view of
// the folder, the menu code and its fonts.
void PayOnceForEveryMenu(const std::wstring& folder) {
  PlainPopup warmUp(folder);
  warmUp.Build();
  warmUp.OpenAndClose();
}

// The figures of one menu at one Desktop size, in milliseconds.
struct PopupFigures {
  double RebuildFirst, Rebuild, RebuildChanged, OpeningFirst, Opening, PopupFirst, Popup,
      PopupChanged;
};

// A menu to time: a rebuild, and an opening that closes at once.
struct TimedMenu {
  std::function<void()> Build, Open;
  TPopupMenu* Menu = nullptr; // a Desktop menu, whose listing can come late
  PopupFigures Figures{};
};

// Times the menus run for run side by side, so that the machine's changing
// load falls on all of them alike.
void TimePopups(const std::vector<TimedMenu*>& menus, const std::wstring& folder, int entries) {
  auto time = [](const std::function<void()>& action) {
    const double start = Now();
    action();
    return Now() - start;
  };
  // A rebuild and its opening: run again while its menu shows the waiting item.
  auto timePopup = [&](TimedMenu& menu, double& opening) {
    auto run = [&] {
      const double rebuild = time(menu.Build);
      opening = time(menu.Open);
      return rebuild;
    };
    return menu.Menu ? TimedWhileWaiting(*menu.Menu, run) : run();
  };
  for (TimedMenu* menu : menus) {
    menu->Figures.RebuildFirst = time(menu->Build);
    menu->Figures.OpeningFirst = time(menu->Open);
    menu->Figures.PopupFirst = menu->Figures.RebuildFirst + menu->Figures.OpeningFirst;
    if (menu->Menu) NoteWhenWaiting(*menu->Menu, "the first rebuild");
  }
  struct Samples {
    std::vector<double> Rebuilds, Opens, Popups, ChangedRebuilds, ChangedPopups;
  };
  std::vector<Samples> samples(menus.size());
  for (int run = 0; run < kTimedRuns; ++run)
    for (size_t i = 0; i < menus.size(); ++i) {
      double opening = 0;
      const double rebuild = timePopup(*menus[i], opening);
      samples[i].Rebuilds.push_back(rebuild);
      samples[i].Opens.push_back(opening);
      samples[i].Popups.push_back(rebuild + opening);
    }
  for (int run = 0; run < kTimedRuns; ++run) {
    ChangeOneEntry(folder, entries, run);
    for (size_t i = 0; i < menus.size(); ++i) {
      double opening = 0;
      const double rebuild = timePopup(*menus[i], opening);
      samples[i].ChangedRebuilds.push_back(rebuild);
      samples[i].ChangedPopups.push_back(rebuild + opening);
    }
  }
  for (size_t i = 0; i < menus.size(); ++i) {
    PopupFigures& figures = menus[i]->Figures;
    figures.Rebuild = Median(samples[i].Rebuilds);
    figures.Opening = Median(samples[i].Opens);
    figures.Popup = Median(samples[i].Popups);
    figures.RebuildChanged = Median(samples[i].ChangedRebuilds);
    figures.PopupChanged = Median(samples[i].ChangedPopups);
  }
}

struct Comparison {
  int Entries = 0;
  PopupFigures Menu{}, Plain{};
  double WorkingSetBefore = 0, WorkingSetAfter = 0;
  int Openings = 0, Gdi = 0, User = 0;
};

// One Desktop size, in a process of its own: figures written to resultPath.
int CompareOne(int entries, int openings, const wchar_t* resultPath) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  ScratchUserKey user;
  const std::wstring folder = MakeMixedDesktop(entries);
  user.SetDesktop(folder);
  Comparison result;
  result.Entries = entries;
  {
    TComponent owner(nullptr);
    auto* menu = new TPopupMenu(&owner);
    auto* images = new TImageList(&owner);
    DesktopMenu builder;
    PlainPopup plain(folder);
    previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));

    PayOnceForEveryMenu(folder);
    int plainItems = 0;
    auto rebuild = [&] { builder.Rebuild(*menu, *images, &owner, {}); };
    // The worker's pictures are taken in as the main form takes them when
    // it hears of them.
    auto open = [&] {
      OpenAndClose(*menu);
      builder.PicturesArrived(*images);
    };
    TimedMenu timedPlain{[&] { plainItems = plain.Build(); }, [&] { plain.OpenAndClose(); }};
    TimedMenu timedMenu{rebuild, open, menu};
    TimePopups({&timedPlain, &timedMenu}, folder, entries);
    SayLateListings();
    result.Plain = timedPlain.Figures;
    result.Menu = timedMenu.Figures;
    if (menu->Items()->Count() != entries + 3 || images->Count() != entries ||
        plainItems != entries + 3)
      std::printf("unexpected menus at %d entries: %d items, %d images; plain %d items\n", entries,
                  menu->Items()->Count(), images->Count(), plainItems);
    result.WorkingSetBefore = ProcessMemory().WorkingSetMiB;
    for (int i = 0; i < openings; ++i) {
      rebuild();
      open();
    }
    result.Openings = openings;
    result.WorkingSetAfter = ProcessMemory().WorkingSetMiB;
    result.Gdi = GdiObjects();
    result.User = UserObjects();
    SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(previousPopupListProc));
  }
  RemoveTree(folder);
  RemoveTree(folder + L" targets");
  FILE* out = _wfopen(resultPath, L"w");
  if (!out) return 1;
  auto write = [out](const PopupFigures& f) {
    std::fprintf(out, "%f %f %f %f %f %f %f %f\n", f.RebuildFirst, f.Rebuild, f.RebuildChanged,
                 f.OpeningFirst, f.Opening, f.PopupFirst, f.Popup, f.PopupChanged);
  };
  write(result.Menu);
  write(result.Plain);
  std::fprintf(out, "%f %f %d %d %d\n", result.WorkingSetBefore, result.WorkingSetAfter,
               result.Openings, result.Gdi, result.User);
  std::fclose(out);
  return 0;
}

// Runs this program with the arguments in a fresh process, until it ends.
bool RunSelf(const std::wstring& arguments) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(self) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::fflush(stdout);
  if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool ReadComparison(const std::wstring& path, Comparison& result) {
  FILE* in = _wfopen(path.c_str(), L"r");
  if (!in) return false;
  auto read = [in](PopupFigures& f) {
    return std::fscanf(in, "%lf %lf %lf %lf %lf %lf %lf %lf", &f.RebuildFirst, &f.Rebuild,
                       &f.RebuildChanged, &f.OpeningFirst, &f.Opening, &f.PopupFirst, &f.Popup,
                       &f.PopupChanged) == 8;
  };
  const bool ok =
      read(result.Menu) && read(result.Plain) &&
      std::fscanf(in, "%lf %lf %d %d %d", &result.WorkingSetBefore, &result.WorkingSetAfter,
                  &result.Openings, &result.Gdi, &result.User) == 5;
  std::fclose(in);
  return ok;
}

// Runs CompareOne in a fresh process of this program.
bool RunCompareOne(int entries, int openings, Comparison& result) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring resultPath = std::wstring(temp) + L"trelvix-bench-" +
                                  std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(entries) + L".txt";
  DeleteFileW(resultPath.c_str());
  if (!RunSelf(std::wstring(kCompareOneOption) + L" " + std::to_wstring(entries) + L" " +
               std::to_wstring(openings) + L" \"" + resultPath + L"\""))
    return false;
  const bool ok = ReadComparison(resultPath, result);
  DeleteFileW(resultPath.c_str());
  result.Entries = entries;
  return ok;
}

// Each figure the median of the runs'; the memory figures those of the last.
Comparison MedianOf(const std::vector<Comparison>& runs) {
  Comparison result = runs.back();
  auto median = [&](auto member, auto figure) {
    std::vector<double> values;
    for (const Comparison& run : runs) values.push_back(run.*member.*figure);
    return Median(values);
  };
  for (auto member : {&Comparison::Menu, &Comparison::Plain})
    for (auto figure :
         {&PopupFigures::RebuildFirst, &PopupFigures::Rebuild, &PopupFigures::RebuildChanged,
          &PopupFigures::OpeningFirst, &PopupFigures::Opening, &PopupFigures::PopupFirst,
          &PopupFigures::Popup, &PopupFigures::PopupChanged})
      result.*member.*figure = median(member, figure);
  return result;
}

void PrintFigures(int entries, const char* what, const PopupFigures& f) {
  std::printf("%7d %-8s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f\n", entries, what,
              f.RebuildFirst, f.Rebuild, f.RebuildChanged, f.OpeningFirst, f.Opening, f.PopupFirst,
              f.Popup, f.PopupChanged);
}

void PrintRatios(int entries, const PopupFigures& menu, const PopupFigures& plain) {
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("%7d %-8s %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx %8.2fx\n", entries,
              "ratio", ratio(menu.RebuildFirst, plain.RebuildFirst),
              ratio(menu.Rebuild, plain.Rebuild), ratio(menu.RebuildChanged, plain.RebuildChanged),
              ratio(menu.OpeningFirst, plain.OpeningFirst), ratio(menu.Opening, plain.Opening),
              ratio(menu.PopupFirst, plain.PopupFirst), ratio(menu.Popup, plain.Popup),
              ratio(menu.PopupChanged, plain.PopupChanged));
}

// The second table: the menu against a plain popup, one process per size.
void PrintComparisonTable(const std::vector<int>& sizes) {
  std::printf(
      "\nThe menu against a plain popup of the same entries without icons (ms; medians of %d "
      "runs in each of %d fresh processes, \"1st\" a process's first right click)\n",
      kTimedRuns, kProcessRuns);
  std::printf("%7s %-8s %9s %9s %9s %9s %9s %9s %9s %9s\n", "entries", "menu", "rebld 1st",
              "rebuild", "1 changed", "open 1st", "opening", "popup 1st", "popup", "pop 1 chg");
  std::vector<Comparison> results;
  const int largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  for (int entries : sizes) {
    std::vector<Comparison> runs;
    for (int run = 0; run < kProcessRuns; ++run) {
      Comparison one;
      // The working set is followed in the last run only.
      const bool followMemory = entries == largest && run == kProcessRuns - 1;
      if (RunCompareOne(entries, followMemory ? kWorkingSetOpenings : 0, one)) runs.push_back(one);
    }
    if (runs.size() != static_cast<size_t>(kProcessRuns)) {
      std::printf("%7d a measuring process failed\n", entries);
      continue;
    }
    const Comparison result = MedianOf(runs);
    PrintFigures(entries, "Trelvix", result.Menu);
    PrintFigures(entries, "plain", result.Plain);
    PrintRatios(entries, result.Menu, result.Plain);
    std::fflush(stdout);
    results.push_back(result);
  }
  auto find = [&](int entries) -> const Comparison* {
    for (const Comparison& result : results)
      if (result.Entries == entries) return &result;
    return nullptr;
  };
  if (const Comparison* hundred = find(100), *thousand = find(1000); hundred && thousand)
    std::printf("growth from 100 to 1000 entries: Trelvix popup 1st %.1fx, popup %.1fx, popup 1 "
                "changed %.1fx; "
                "plain popup 1st %.1fx, popup %.1fx\n",
                thousand->Menu.PopupFirst / hundred->Menu.PopupFirst,
                thousand->Menu.Popup / hundred->Menu.Popup,
                thousand->Menu.PopupChanged / hundred->Menu.PopupChanged,
                thousand->Plain.PopupFirst / hundred->Plain.PopupFirst,
                thousand->Plain.Popup / hundred->Plain.Popup);
  if (const Comparison* last = find(largest); last && last->Openings > 0)
    std::printf("working set at %d entries: %.2f MiB after the timed popups, %.2f MiB after %d "
                "more (%+.2f %%); "
                "GDI %d, USER %d objects\n",
                largest, last->WorkingSetBefore, last->WorkingSetAfter, last->Openings,
                (last->WorkingSetAfter / last->WorkingSetBefore - 1) * 100, last->Gdi, last->User);
}

// --- The first right click and the worker -----------------------------------------

// Entries of the blocking Desktop whose lookups block, and for how long.
constexpr int kBlockingEntries = 50;
constexpr DWORD kBlockingMilliseconds = 5000;
constexpr wchar_t kBlockingName[] = L"Slow ";
// How long the last icon is waited for at most.
constexpr double kLastIconLimit = 120000;

enum class FirstClick { Prime, NoCache, Cache, Blocking, NotBlocking };
// Goals, as ratios to the floor.
constexpr double kFirstClickGoal = 1.2;
constexpr double kFirstClickAgainGoal = 1.1;

// The mixed Desktop with its last kBlockingEntries entries replaced by files
// of types of their own (each looked up through the shell).
std::wstring MakeBlockingDesktop(int entries) {
  const std::wstring folder = MakeFirstClickDesktop(entries - kBlockingEntries);
  for (int i = 0; i < kBlockingEntries; ++i)
    CloseHandle(CreateFileW(
        (folder + L"\\" + kBlockingName + std::to_wstring(i) + L".slow" + std::to_wstring(i))
            .c_str(),
        GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  return folder;
}

int CountEntries(const std::wstring& folder) {
  int count = 0;
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") ++count;
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return count;
}

struct FirstClickFigures {
  double MenuFirst = 0, PlainFirst = 0, MenuAgain = 0, PlainAgain = 0, LastIcon = 0;
};

// One first right click in this fresh process, figures written to resultPath.
int FirstClickOne(const std::wstring& folder, FirstClick mode, const std::wstring& cache,
                  const wchar_t* resultPath) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  ScratchUserKey user;
  user.SetDesktop(folder);
  FirstClickFigures figures;
  {
    TComponent owner(nullptr);
    auto* menu = new TPopupMenu(&owner);
    auto* images = new TImageList(&owner);
    DesktopMenu builder;
    const bool cached = mode == FirstClick::Prime || mode == FirstClick::Cache;
    builder.IconCache = cached ? cache : L"";
    // What the shortcuts point to is kept beside the pictures.
    builder.ShortcutTargetsCache =
        cached ? cache.substr(0, cache.rfind(L'\\') + 1) + L"ShortcutTargets.bin" : L"";
    if (mode == FirstClick::Blocking)
      builder.IconOf = [](const std::wstring& path) {
        if (path.find(std::wstring(L"\\") + kBlockingName) != std::wstring::npos)
          Sleep(kBlockingMilliseconds);
        return ShellIcon(path);
      };
    PlainPopup plain(folder);
    previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));
    PayOnceForEveryMenu(folder);
    // Timed: right click to a visible menu. The worker's pictures arrive
    // later, as the main form's window hears of them; it starts its lookups
    // once the menu shows, as the main form lets it.
    auto open = [&] {
      OpenAndClose(*menu);
      builder.MenuShown();
    };
    double start = Now();
    plain.Build();
    plain.OpenAndClose();
    figures.PlainFirst = Now() - start;
    start = Now();
    builder.Rebuild(*menu, *images, &owner, {});
    open();
    figures.MenuFirst = Now() - start;
    NoteWhenWaiting(*menu, "the first right click");
    if (menu->Items()->Count() != CountEntries(folder) + 3)
      std::printf("unexpected menu: %d items for %d entries\n", menu->Items()->Count(),
                  CountEntries(folder));
    builder.PicturesArrived(*images);
    // Until every entry that can show its icon does.
    const int blocked = mode == FirstClick::Blocking ? kBlockingEntries : 0;
    while (builder.EntriesWaiting() > blocked && Now() - start < kLastIconLimit) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      builder.PicturesArrived(*images);
    }
    figures.LastIcon = builder.EntriesWaiting() > blocked ? -1 : Now() - start;
    if (mode == FirstClick::Prime) {
      builder.WaitForPictures(*images);
      builder.WaitForShortcutTargets();
    }
    std::vector<double> plainAgain, menuAgain;
    for (int run = 0; run < kTimedRuns && mode != FirstClick::Prime; ++run) {
      start = Now();
      plain.Build();
      plain.OpenAndClose();
      plainAgain.push_back(Now() - start);
      menuAgain.push_back(TimedWhileWaiting(*menu, [&] {
        const double begin = Now();
        builder.Rebuild(*menu, *images, &owner, {});
        open();
        return Now() - begin;
      }));
      builder.PicturesArrived(*images);
    }
    SayLateListings();
    if (!plainAgain.empty()) {
      figures.PlainAgain = Median(plainAgain);
      figures.MenuAgain = Median(menuAgain);
    }
    SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(previousPopupListProc));
  }
  FILE* out = _wfopen(resultPath, L"w");
  if (!out) return 1;
  std::fprintf(out, "%f %f %f %f %f\n", figures.MenuFirst, figures.PlainFirst, figures.MenuAgain,
               figures.PlainAgain, figures.LastIcon);
  std::fclose(out);
  // A lookup still blocked is not waited for.
  std::fflush(stdout);
  ExitProcess(0);
}

bool RunFirstClickOne(const std::wstring& folder, FirstClick mode, const std::wstring& cache,
                      FirstClickFigures& figures) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring resultPath = std::wstring(temp) + L"trelvix-bench-first-" +
                                  std::to_wstring(GetCurrentProcessId()) + L".txt";
  DeleteFileW(resultPath.c_str());
  if (!RunSelf(std::wstring(kFirstClickOption) + L" \"" + folder + L"\" " +
               std::to_wstring(static_cast<int>(mode)) + L" \"" + cache + L"\" \"" + resultPath +
               L"\""))
    return false;
  FILE* in = _wfopen(resultPath.c_str(), L"r");
  if (!in) return false;
  const bool ok = std::fscanf(in, "%lf %lf %lf %lf %lf", &figures.MenuFirst, &figures.PlainFirst,
                              &figures.MenuAgain, &figures.PlainAgain, &figures.LastIcon) == 5;
  std::fclose(in);
  DeleteFileW(resultPath.c_str());
  return ok;
}

void PrintFirstClickTable(int entries) {
  std::printf("\nThe first right click of a fresh process, %d entries (ms; medians of %d fresh "
              "processes; \"again\": medians of %d runs alternating with the floor)\n",
              entries, kProcessRuns, kTimedRuns);
  std::printf("%-18s %9s %9s %7s | %9s %9s %7s | %14s\n", "Desktop", "1st", "floor 1st", "ratio",
              "again", "floor", "ratio", "last real icon");
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring cache = std::wstring(temp) + L"trelvix-bench-cache-" +
                             std::to_wstring(GetCurrentProcessId()) + L"\\IconCache.bin";
  struct Row {
    const char* What;
    FirstClick Mode;
    bool Blocking;
  };
  // Saving the Desktops' shortcuts needs the shell's objects.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const Row rows[] = {{"no cache file", FirstClick::NoCache, false},
                      {"cache file", FirstClick::Cache, false},
                      {"50 blocking 5 s", FirstClick::Blocking, true},
                      {"50 not blocking", FirstClick::NotBlocking, true}};
  std::wstring folder, folderBlocking;
  for (const Row& row : rows) {
    std::wstring& desktop = row.Blocking ? folderBlocking : folder;
    if (desktop.empty()) {
      desktop = row.Blocking ? MakeBlockingDesktop(entries) : MakeFirstClickDesktop(entries);
      if (!row.Blocking) {
        FirstClickFigures primed;
        RunFirstClickOne(desktop, FirstClick::Prime, cache, primed);
      }
    }
    std::vector<double> first, floorFirst, again, floorAgain, lastIcon;
    for (int run = 0; run < kProcessRuns; ++run) {
      FirstClickFigures figures;
      if (!RunFirstClickOne(desktop, row.Mode, cache, figures)) continue;
      first.push_back(figures.MenuFirst);
      floorFirst.push_back(figures.PlainFirst);
      again.push_back(figures.MenuAgain);
      floorAgain.push_back(figures.PlainAgain);
      lastIcon.push_back(figures.LastIcon < 0 ? 1e9 : figures.LastIcon);
    }
    if (first.empty()) {
      std::printf("%-18s a measuring process failed\n", row.What);
      continue;
    }
    const double last = Median(lastIcon);
    char lastText[32];
    if (last >= 1e9)
      std::snprintf(lastText, sizeof lastText, "> %.0f s", kLastIconLimit / 1000);
    else
      std::snprintf(lastText, sizeof lastText, "%.1f", last);
    std::printf("%-18s %9.1f %9.1f %6.2fx | %9.1f %9.1f %6.2fx | %14s\n", row.What, Median(first),
                Median(floorFirst), Median(first) / Median(floorFirst), Median(again),
                Median(floorAgain), Median(again) / Median(floorAgain), lastText);
    std::fflush(stdout);
  }
  std::printf("goals: 1st within %.1fx of the floor with and without the cache files, again "
              "within %.1fx\n",
              kFirstClickGoal, kFirstClickAgainGoal);
  for (const std::wstring& desktop : {folder, folderBlocking}) {
    RemoveTree(desktop);
    RemoveTree(desktop + L" targets");
  }
  const size_t separator = cache.rfind(L'\\');
  RemoveTree(cache.substr(0, separator));
}

// --- Cascades ---------------------------------------------------------------------

constexpr wchar_t kCascadeOneOption[] = L"--cascade-one";
constexpr wchar_t kCascadePopupOption[] = L"--cascade-popup";
// The folder on the cascade's Desktop, its only entry.
constexpr wchar_t kCascadeFolder[] = L"Folder";
// The Desktop of many folders: so many folders, each of so many entries or empty.
constexpr int kManyFolders = 50;
constexpr int kFullFolderEntries = 1000;
// Goals, as ratios to the floor (or to the Desktop of empty folders).
constexpr double kCascadeFirstGoal = 1.5;
constexpr double kCascadeAgainGoal = 1.1;
constexpr double kFullFoldersGoal = 1.1;

std::wstring ScratchFolder(const std::wstring& what) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"trelvix-bench-" + what + L"-" +
         std::to_wstring(GetCurrentProcessId());
}

bool WriteFigures(const wchar_t* path, const std::vector<double>& figures) {
  FILE* out = _wfopen(path, L"w");
  if (!out) return false;
  for (double figure : figures) std::fprintf(out, "%f\n", figure);
  std::fclose(out);
  return true;
}

// Runs this program with the option and arguments in a fresh process and
// reads the count figures it wrote; empty when it failed.
std::vector<double> RunForFigures(const wchar_t* option, const std::wstring& arguments,
                                  size_t count) {
  const std::wstring resultPath = ScratchFolder(L"figures") + L".txt";
  DeleteFileW(resultPath.c_str());
  std::vector<double> figures;
  if (RunSelf(std::wstring(option) + L" " + arguments + L" \"" + resultPath + L"\"")) {
    if (FILE* in = _wfopen(resultPath.c_str(), L"r")) {
      double figure = 0;
      while (figures.size() < count && std::fscanf(in, "%lf", &figure) == 1)
        figures.push_back(figure);
      std::fclose(in);
    }
  }
  DeleteFileW(resultPath.c_str());
  if (figures.size() != count) figures.clear();
  return figures;
}

// The program's main form, its tray menu built for the Desktop folder as a
// right click builds it, with the menu's window watched by MenuIdle.
class TrayMenuForm {
public:
  explicit TrayMenuForm(const std::wstring& desktop) {
    TkxTray::ShellNotifyIcon = &NoNotificationArea;
    // No pictures or shortcut targets from an earlier process: "first" is a
    // first time.
    TheDesktopMenu().IconCache.clear();
    TheDesktopMenu().ShortcutTargetsCache.clear();
    user_.SetDesktop(desktop);
    form_.reset(new TForm1(nullptr));
    form_->ReadForm();
    menu_ = dynamic_cast<TPopupMenu*>(form_->FindComponent(L"PopupMenu1"));
    images_ = dynamic_cast<TImageList*>(form_->FindComponent(L"ImageList1"));
  }
  ~TrayMenuForm() {
    if (previousPopupListProc)
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previousPopupListProc));
    previousPopupListProc = nullptr;
  }
  TrayMenuForm(const TrayMenuForm&) = delete;
  TrayMenuForm& operator=(const TrayMenuForm&) = delete;

  bool Ready() const { return menu_ && images_; }
  TPopupMenu& Menu() { return *menu_; }

  // The right click's rebuild.
  void Rebuild() {
    form_->PopupMenu1Popup(menu_);
    // In front of the procedures the rebuild put on the menu's window.
    if (!previousPopupListProc)
      previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));
  }
  // Until the icon worker has found all it was asked for, its pictures shown.
  void WaitForPictures() { TheDesktopMenu().WaitForPictures(*images_); }

private:
  ScratchUserKey user_;
  TComponentPtr<TForm1> form_;
  TPopupMenu* menu_ = nullptr;
  TImageList* images_ = nullptr;
};

// One fresh process of the cascade table: a Desktop whose one folder holds
// entries mixed entries; the floor's and the tray menu's first cascades, then
// both again run for run. Writes: floor 1st, menu 1st, floor again, menu
// again, items of the menu's sub-menu, of the floor's; then of the menu's
// time, its filling 1st, and its filling, measuring and drawing again.
int CascadeOne(int entries, const wchar_t* resultPath) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  const std::wstring desktop = ScratchFolder(L"cascade");
  const std::wstring folder = desktop + L"\\" + kCascadeFolder;
  RemoveTree(desktop);
  CreateDirectoryW(desktop.c_str(), nullptr);
  MakeMixedFolder(folder, desktop + L" targets", entries);
  std::vector<double> figures;
  {
    TrayMenuForm tray(desktop);
    if (!tray.Ready()) return 1;
    PlainPopup plain(desktop);
    plain.BuildCascade(folder);
    PayOnceForEveryMenu(folder);
    tray.Rebuild();
    // The cascade is the Desktop's one entry: its listing must be in.
    for (int again = 0; again < 20 && ShowsWaitingItem(tray.Menu()); ++again) tray.Rebuild();
    auto time = [](const std::function<void()>& open) {
      ArmCascade();
      open();
      return FinishCascade();
    };
    auto openPlain = [&] { plain.OpenAndClose(); };
    auto openMenu = [&] { OpenAndClose(tray.Menu()); };
    const CascadeOpening plainFirst = time(openPlain);
    const CascadeOpening menuFirst = time(openMenu);
    tray.WaitForPictures();
    std::vector<double> plainAgain, menuAgain, filling, measuring, drawing;
    for (int run = 0; run < kTimedRuns; ++run) {
      plainAgain.push_back(time(openPlain).Elapsed);
      const CascadeOpening menu = time(openMenu);
      menuAgain.push_back(menu.Elapsed);
      filling.push_back(menu.Filling);
      measuring.push_back(menu.Measuring);
      drawing.push_back(menu.Drawing);
    }
    TMenuItem* item = tray.Menu().Items()->Count() > 0 ? tray.Menu().Items()->Items(0) : nullptr;
    figures = {plainFirst.Elapsed,
               menuFirst.Elapsed,
               Median(plainAgain),
               Median(menuAgain),
               static_cast<double>(item ? item->Count() : 0),
               static_cast<double>(plain.CascadeItems()),
               menuFirst.Filling,
               Median(filling),
               Median(measuring),
               Median(drawing)};
    if (*std::min_element(figures.begin(), figures.end()) < 0)
      figures.clear(); // a sub-menu that did not show
  }
  RemoveTree(desktop);
  RemoveTree(desktop + L" targets");
  return !figures.empty() && WriteFigures(resultPath, figures) ? 0 : 1;
}

// One fresh process of the right click on a Desktop of many folders: its
// first right click (rebuild and opening), then again. Writes: 1st, again,
// the menu's items.
int CascadePopupOne(const wchar_t* desktop, const wchar_t* resultPath) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  std::vector<double> figures;
  {
    TrayMenuForm tray(desktop);
    if (!tray.Ready()) return 1;
    auto popup = [&] {
      const double start = Now();
      tray.Rebuild();
      OpenAndClose(tray.Menu());
      return Now() - start;
    };
    const double first = popup();
    NoteWhenWaiting(tray.Menu(), "the first right click");
    tray.WaitForPictures();
    std::vector<double> again;
    for (int run = 0; run < kTimedRuns; ++run)
      again.push_back(TimedWhileWaiting(tray.Menu(), popup));
    SayLateListings();
    figures = {first, Median(again), static_cast<double>(tray.Menu().Items()->Count())};
  }
  return WriteFigures(resultPath, figures) ? 0 : 1;
}

// A Desktop of kManyFolders folders, each of entries empty text documents.
std::wstring MakeManyFolders(const std::wstring& desktop, int entries) {
  RemoveTree(desktop);
  CreateDirectoryW(desktop.c_str(), nullptr);
  for (int i = 0; i < kManyFolders; ++i) {
    const std::wstring folder = desktop + L"\\Folder " + std::to_wstring(i);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int j = 0; j < entries; ++j)
      CloseHandle(CreateFileW((folder + L"\\Entry " + std::to_wstring(j) + L".txt").c_str(),
                              GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  }
  return desktop;
}

void PrintCascadeTable(const std::vector<int>& sizes) {
  std::printf("Cascades: from Down and Right on the tray menu's folder item until its sub-menu "
              "shows, laid out and painted (ms; medians of %d fresh processes; \"1st\": the "
              "process's first; \"again\": medians of %d runs alternating with the floor)\n",
              kProcessRuns, kTimedRuns);
  std::printf("The floor: a plain popup whose folder item lists the folder in a plain sub-menu "
              "without icons when it opens, opened by the same keys.\n");
  std::printf("%7s %9s %9s %7s %6s | %9s %9s %7s %6s\n", "entries", "1st", "floor 1st", "ratio",
              "goal", "again", "floor", "ratio", "goal");
  struct Breakdown {
    int Entries;
    double FillFirst, Fill, Measure, Draw;
  };
  std::vector<Breakdown> breakdown;
  for (int entries : sizes) {
    std::vector<double> first, floorFirst, again, floorAgain, fillFirst, fill, measure, draw;
    bool countsRight = true;
    for (int run = 0; run < kProcessRuns; ++run) {
      const std::vector<double> figures =
          RunForFigures(kCascadeOneOption, std::to_wstring(entries), 10);
      if (figures.empty()) continue;
      floorFirst.push_back(figures[0]);
      first.push_back(figures[1]);
      floorAgain.push_back(figures[2]);
      again.push_back(figures[3]);
      countsRight = countsRight && figures[4] == entries && figures[5] == entries;
      fillFirst.push_back(figures[6]);
      fill.push_back(figures[7]);
      measure.push_back(figures[8]);
      draw.push_back(figures[9]);
    }
    if (first.empty()) {
      std::printf("%7d a measuring process failed\n", entries);
      continue;
    }
    const double firstRatio = Median(first) / Median(floorFirst);
    const double againRatio = Median(again) / Median(floorAgain);
    std::printf("%7d %9.1f %9.1f %6.2fx %5.1fx | %9.1f %9.1f %6.2fx %5.1fx%s\n", entries,
                Median(first), Median(floorFirst), firstRatio, kCascadeFirstGoal, Median(again),
                Median(floorAgain), againRatio, kCascadeAgainGoal,
                countsRight ? "" : "  (unexpected item counts)");
    breakdown.push_back({entries, Median(fillFirst), Median(fill), Median(measure), Median(draw)});
    if (entries == sizes.back())
      std::printf("%7s goals at %d entries: 1st %s, again %s\n", "", entries,
                  Verdict(firstRatio, kCascadeFirstGoal), Verdict(againRatio, kCascadeAgainGoal));
    std::fflush(stdout);
  }

  std::printf("Of the tray menu's time: answering the sub-menu's opening request (filling and "
              "styling it), its items' measuring and drawing requests (ms, medians)\n");
  std::printf("%7s %9s %9s %9s %9s\n", "entries", "fill 1st", "fill", "measure", "draw");
  for (const Breakdown& row : breakdown)
    std::printf("%7d %9.1f %9.1f %9.1f %9.1f\n", row.Entries, row.FillFirst, row.Fill, row.Measure,
                row.Draw);

  std::printf("\nThe right click (rebuild and opening) on a Desktop of %d folders of %d entries "
              "each against one of %d empty folders (ms; medians of %d fresh processes each, "
              "taken in turn; \"again\": medians of %d runs)\n",
              kManyFolders, kFullFolderEntries, kManyFolders, kProcessRuns, kTimedRuns);
  const double makeStart = Now();
  const std::wstring full = MakeManyFolders(ScratchFolder(L"full-folders"), kFullFolderEntries);
  const std::wstring empty = MakeManyFolders(ScratchFolder(L"empty-folders"), 0);
  std::printf("(the %d entries made in %.1f s)\n", kManyFolders * kFullFolderEntries,
              (Now() - makeStart) / 1000);
  std::vector<double> fullFirst, fullAgain, emptyFirst, emptyAgain;
  bool countsRight = true;
  for (int run = 0; run < kProcessRuns; ++run)
    for (const std::wstring* desktop : {&full, &empty}) {
      const std::vector<double> figures =
          RunForFigures(kCascadePopupOption, L"\"" + *desktop + L"\"", 3);
      if (figures.empty()) continue;
      (desktop == &full ? fullFirst : emptyFirst).push_back(figures[0]);
      (desktop == &full ? fullAgain : emptyAgain).push_back(figures[1]);
      countsRight = countsRight && figures[2] == kManyFolders + 3;
    }
  if (fullFirst.empty() || emptyFirst.empty()) {
    std::printf("a measuring process failed\n");
  } else {
    const double firstRatio = Median(fullFirst) / Median(emptyFirst);
    const double againRatio = Median(fullAgain) / Median(emptyAgain);
    std::printf("%-22s %9s %9s\n", "Desktop", "popup 1st", "popup");
    std::printf("%-22s %9.1f %9.1f\n", "50 empty folders", Median(emptyFirst), Median(emptyAgain));
    std::printf("%-22s %9.1f %9.1f\n", "50 x 1000 entries", Median(fullFirst), Median(fullAgain));
    std::printf("%-22s %8.2fx %8.2fx   goal %.1fx: 1st %s, again %s%s\n", "ratio", firstRatio,
                againRatio, kFullFoldersGoal, Verdict(firstRatio, kFullFoldersGoal),
                Verdict(againRatio, kFullFoldersGoal),
                countsRight ? "" : "  (unexpected item counts)");
  }
  RemoveTree(full);
  RemoveTree(empty);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wstring(argv[1]) == kCompareOneOption)
    return CompareOne(_wtoi(argv[2]), _wtoi(argv[3]), argv[4]);
  if (argc == 6 && std::wstring(argv[1]) == kFirstClickOption)
    return FirstClickOne(argv[2], static_cast<FirstClick>(_wtoi(argv[3])), argv[4], argv[5]);
  if (argc == 4 && std::wstring(argv[1]) == kCascadeOneOption)
    return CascadeOne(_wtoi(argv[2]), argv[3]);
  if (argc == 4 && std::wstring(argv[1]) == kCascadePopupOption)
    return CascadePopupOne(argv[2], argv[3]);
  if (argc > 1 && std::wstring_view(argv[1]) == L"cascades") {
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1, _wtoi(argv[i])));
    if (sizes.empty()) sizes = {10, 100, 1000};
    PrintCascadeTable(sizes);
    return 0;
  }
  const bool styled = argc > 1 && std::wstring_view(argv[1]) == L"styled";
  const bool firstOnly = argc > 1 && std::wstring_view(argv[1]) == L"first";
  if (styled || firstOnly) {
    --argc;
    ++argv;
  }
  const int openings = argc > 1 ? std::max(1, _wtoi(argv[1])) : styled ? 1000 : 100;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::max(0, _wtoi(argv[i])));
  if (sizes.empty()) sizes = {10, 100, 1000};
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  if (styled) {
    ScratchUserKey user;
    return StyledBenchmark(openings, sizes, user);
  }
  if (firstOnly) {
    PrintFirstClickTable(*std::max_element(sizes.begin(), sizes.end()));
    return 0;
  }
  PrintRebuildTable(openings, sizes);
  PrintComparisonTable(sizes);
  PrintFirstClickTable(*std::max_element(sizes.begin(), sizes.end()));
  return 0;
}
