// Times the tray menu's Desktop rebuild and its opening, and measures the
// process's memory after many openings, for Desktops of 10, 100 and 1,000
// entries. Needs a display (Xvfb will do):
//
//   wine64 desktop_menu_bench.exe [OPENINGS [ENTRIES...]]
//
// (default: 100 openings; Desktops of 10, 100 and 1000 entries)
//
// Each Desktop is a scratch folder of its own (half text documents, a quarter
// folders, a quarter files of a type without a program), named in a scratch
// copy of HKEY_CURRENT_USER's Shell Folders key; the user's own registry and
// Desktop are not touched.
//
// Figures:
//   rebuild  - DesktopMenu::Rebuild: removing the last items, the registry
//              read, the listing, one shell icon lookup and one menu item per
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
#include "app/ClassList.h"
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "menus97/PopupMenus97.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"
#include "ui/system/AssociatedIcon.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace trelvix;

namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr int kTimedRuns = 7;

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// HKEY_CURRENT_USER sent to a scratch key for the life of the object.
class ScratchUserKey {
public:
  ScratchUserKey() {
    path_ = L"Software\\Trelvix-Bench\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~ScratchUserKey() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(key_, nullptr);
    RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Trelvix-Bench");
  }
  void SetDesktop(const std::wstring& folder) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExW(key, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

private:
  std::wstring path_;
  HKEY key_ = nullptr;
};

void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name == L"." || name == L"..")
        continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path + L"\\" + name);
      else
        DeleteFileW((path + L"\\" + name).c_str());
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  RemoveDirectoryW(path.c_str());
}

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

// Closes a tracked menu as soon as the platform has shown it and found
// nothing more to do.
WNDPROC previousPopupListProc = nullptr;
LRESULT CALLBACK ClosingPopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU)
    EndMenu();
  return CallWindowProcW(previousPopupListProc, wnd, msg, wParam, lParam);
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

int GdiObjects() {
  return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
}
int UserObjects() {
  return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}

// --- Styled against plain opening ------------------------------------------------

// The process's GDI objects. Wine reports none through GetGuiResources; its
// handles then carry their table slot in the low word, and GetObjectType
// answers for a live slot given by that word alone.
int GdiObjectCount() {
  if (int reported = GdiObjects(); reported > 0) return reported;
  int count = 0;
  for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++count;
  return count;
}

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

int wmain(int argc, wchar_t** argv) {
  const bool styled = argc > 1 && std::wstring_view(argv[1]) == L"styled";
  if (styled) {
    --argc;
    ++argv;
  }
  const int openings = argc > 1 ? std::max(1, _wtoi(argv[1])) : styled ? 1000 : 100;
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i)
    sizes.push_back(std::max(0, _wtoi(argv[i])));
  if (sizes.empty())
    sizes = {10, 100, 1000};
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  ScratchUserKey user;
  if (styled) return StyledBenchmark(openings, sizes, user);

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
        UniqueHIcon icon = AssociatedIcon(path);
        iconTime += Now() - begin;
        return icon;
      };
      previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ClosingPopupListProc)));
      auto rebuild = [&] { builder.Rebuild(*menu, *images, &owner, {}); };

      double start = Now();
      rebuild();
      const double firstRebuild = Now() - start;
      OpenAndClose(*menu);
      const Memory afterFirst = ProcessMemory();
      if (menu->Items()->Count() != entries + 3 || images->Count() != entries)
        std::printf("unexpected menu: %d items, %d images\n", menu->Items()->Count(),
                    images->Count());

      std::vector<double> rebuilds, icons, opens, popups;
      for (int run = 0; run < kTimedRuns; ++run) {
        iconTime = 0;
        start = Now();
        rebuild();
        rebuilds.push_back(Now() - start);
        icons.push_back(iconTime);
        start = Now();
        OpenAndClose(*menu);
        opens.push_back(Now() - start);
        start = Now();
        rebuild();
        OpenAndClose(*menu);
        popups.push_back(Now() - start);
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
      std::fflush(stdout);
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previousPopupListProc));
    }
    RemoveTree(folder);
  }
  return 0;
}
