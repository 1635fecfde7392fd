// Soak run of the tray menu: the main form read from its description, with its
// real tray icon, is sent right-click notifications as the notification area
// sends them; each opens the Desktop menu (rebuild, styled opening) and closes
// it as soon as it is on screen. Some openings launch the first entry instead,
// by the keyboard, through the shell: a shortcut to this program, which ends
// at once; every tenth launch chooses an entry deleted after the menu was
// built, so that the launch-failure balloon is shown too. Needs a display;
// bench/run sets one up:
//
//   bench/run soak [OPENINGS [LAUNCHES [ENTRIES]]]
//   wine64 soak.exe [OPENINGS [LAUNCHES [ENTRIES]]]
//
// (default: 2000 openings, 200 of them launches, a Desktop of 100 entries.)
//
// It runs inside this process rather than against a running trelvix.exe:
// Wine reports no GDI or USER objects of another process, while the GDI
// objects of this one can be counted through its handle table.
//
// Prints the process's handles, GDI objects, USER objects (where the
// platform reports them), working set and private bytes at the start (after
// the form is read), after a warm-up of 5 % of the openings, and at the end,
// with the change from the warm-up to the end.
#include "BenchSupport.h"
#include "app/ClassList.h"
#include "app/MainForm.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

#include <objbase.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

constexpr wchar_t kExitArgument[] = L"--exit";
constexpr wchar_t kLaunchEntry[] = L"0 Launch.lnk"; // first in the menu
constexpr wchar_t kGoneEntry[] = L"1 Gone.txt";     // second

bool MakeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

std::wstring ThisProgram() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

// The launch entry, the entry that goes before its launch, and text
// documents, folders and files of a type without a program for the rest.
std::wstring MakeDesktop(int entries) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"trelvix-soak-" + std::to_wstring(GetCurrentProcessId());
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  if (!SaveShortcut(folder + L"\\" + kLaunchEntry, ThisProgram(), kExitArgument)) return {};
  for (int i = 0; i < entries - 1; ++i) {
    const std::wstring name = folder + L"\\Entry " + std::to_wstring(i);
    if (i % 4 == 2)
      CreateDirectoryW(name.c_str(), nullptr);
    else
      MakeFile(name + (i % 4 == 3 ? L".nokind" : L".txt"));
  }
  return folder;
}

struct Figures {
  DWORD Handles = 0;
  int Gdi = 0, User = 0;
  double WorkingSetMiB = 0, PrivateMiB = 0;
};

// Wine reports no handle count either; its handles are multiples of 4 from 4
// on, so the open ones are found by asking about each.
DWORD HandleCount() {
  DWORD reported = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &reported) && reported) return reported;
  DWORD count = 0, flags = 0;
  for (UINT_PTR value = 4; value < 0x20000; value += 4)
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  return count;
}

Figures Measure() {
  Figures figures;
  figures.Handles = HandleCount();
  figures.Gdi = GdiObjectCount();
  figures.User = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                       sizeof counters);
  figures.WorkingSetMiB = counters.WorkingSetSize / 1048576.0;
  figures.PrivateMiB = counters.PrivateUsage / 1048576.0;
  return figures;
}

void Print(const char* when, const Figures& f) {
  std::printf("%-28s %8lu %6d %6d %10.2f %10.2f\n", when, static_cast<unsigned long>(f.Handles),
              f.Gdi, f.User, f.WorkingSetMiB, f.PrivateMiB);
  std::fflush(stdout);
}

double Change(double from, double to) { return from > 0 ? (to / from - 1) * 100 : 0; }

// What the menu does once it is on screen: closes, or chooses an entry with
// the keyboard (the first, or the second after deleting its file).
enum class Choice { Close, Launch, LaunchGone };
Choice choice = Choice::Close;
std::wstring goneFile;
int menusShown = 0;
WNDPROC previousPopupListProc = nullptr;

LRESULT CALLBACK SoakPopupListProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) {
    ++menusShown;
    if (choice == Choice::Close) {
      EndMenu();
    } else {
      if (choice == Choice::LaunchGone) {
        DeleteFileW(goneFile.c_str());
        PostMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
      }
      PostMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageW(wnd, WM_KEYDOWN, VK_RETURN, 0);
      choice = Choice::Close; // a menu still open at the next idle closes
    }
  }
  return CallWindowProcW(previousPopupListProc, wnd, msg, wParam, lParam);
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

int Soak(int openings, int launches, int entries) {
  ScratchUserKey user;
  const std::wstring folder = MakeDesktop(entries);
  if (folder.empty()) {
    std::printf("could not make the scratch Desktop\n");
    return 1;
  }
  goneFile = folder + L"\\" + kGoneEntry;
  MakeFile(goneFile);
  user.SetDesktop(folder);

  int status = 0;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    form->ReadForm();
    int started = 0, refused = 0;
    form->ShellExecuteCall = [&](HWND owner, const wchar_t* verb, const wchar_t* file,
                                 const wchar_t* parameters, const wchar_t* directory, int show) {
      HINSTANCE result = ShellExecuteW(owner, verb, file, parameters, directory, show);
      (reinterpret_cast<INT_PTR>(result) > 32 ? started : refused)++;
      return result;
    };
    const HWND wnd = form->Handle();
    previousPopupListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SoakPopupListProc)));

    std::printf("Trelvix soak: %d openings of the Desktop menu, %d of them launches, %d entries\n",
                openings, launches, entries);
    std::printf("%-28s %8s %6s %6s %10s %10s\n", "", "handles", "GDI", "USER", "WS MiB", "private");
    const Figures start = Measure();
    Print("start", start);
    const int warmUp = std::max(openings / 20, 1);
    // Launches spread evenly over the openings after the warm-up.
    const int launchEvery = launches > 0 ? std::max((openings - warmUp) / launches, 1) : 0;
    Figures afterWarmUp;
    int launched = 0;
    const DWORD began = GetTickCount();
    for (int i = 0; i < openings; ++i) {
      if (i == warmUp) {
        afterWarmUp = Measure();
        Print("after warm-up", afterWarmUp);
      }
      choice = Choice::Close;
      if (i >= warmUp && launchEvery && (i - warmUp) % launchEvery == 0 && launched < launches) {
        choice = ++launched % 10 == 0 ? Choice::LaunchGone : Choice::Launch;
      }
      SendMessageW(wnd, WM_TRAYNOTIFY, TkxTray::kIconId, WM_RBUTTONDOWN);
      PumpPending(); // the chosen item's command, the platform's follow-up messages
      if (!GetFileAttributesW(goneFile.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND)
        MakeFile(goneFile);
    }
    const double seconds = (GetTickCount() - began) / 1000.0;
    const Figures end = Measure();
    Print("end", end);
    std::printf("%-28s %+7.1f%% %+5.1f%% %+5.1f%% %+9.1f%% %+9.1f%%\n", "warm-up to end",
                Change(afterWarmUp.Handles, end.Handles), Change(afterWarmUp.Gdi, end.Gdi),
                Change(afterWarmUp.User, end.User),
                Change(afterWarmUp.WorkingSetMiB, end.WorkingSetMiB),
                Change(afterWarmUp.PrivateMiB, end.PrivateMiB));
    std::printf(
        "menus shown %d of %d; launches chosen %d: %d started, %d refused (balloon); %.1f s\n",
        menusShown, openings, launched, started, refused, seconds);
    if (menusShown != openings || started + refused != launched) status = 1;
    SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(previousPopupListProc));
  }
  RemoveTree(folder);
  return status;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wstring(argv[1]) == kExitArgument) return 0;
  const int openings = argc > 1 ? _wtoi(argv[1]) : 2000;
  const int launches = argc > 2 ? _wtoi(argv[2]) : 200;
  const int entries = argc > 3 ? _wtoi(argv[3]) : 100;
  if (openings < 1 || launches < 0 || launches > openings || entries < 2) {
    std::printf("usage: soak [OPENINGS [LAUNCHES [ENTRIES]]] (launches at most the openings, "
                "at least 2 entries)\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  application.SetTitle(L"Trelvix");
  const int status = Soak(openings, launches, entries);
  CoUninitialize();
  return status;
}
