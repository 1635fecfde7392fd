// The Desktop menu while a folder's listing blocks (a share whose server is
// off): run it with `bench/run listing [RUNS]` (bench/run sets up Wine).
//
// The main form is read from its description and its tray menu built as a
// right click builds it; its Desktop holds the folder "Blocked", whose
// listing waits 5 s on the listing worker's thread (the worker's seam, as a
// file system that does not answer would hold it). Each run opens the tray
// menu, then Blocked's sub-menu from the keyboard (Down, Right, posted to the
// open menu), and prints the time from the keys until the sub-menu is shown
// (the platform reports the menus idle with it visible: the waiting item),
// the longest time the main form's window took to answer a message sent
// from another thread every 5 ms while the listing was held, and when the
// sub-menu showed the folder's entries after the listing came (opened anew
// in place). Goals: the sub-menu within the wait plus one frame at 60 Hz, the
// window answering within 100 ms throughout.
#include "BenchSupport.h"
#include "app/ClassList.h"
#include "app/DesktopMenu.h"
#include "app/MainForm.h"
#include "folders/FolderMenu.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/OpenMenuWindows.h"
#include "ui/menus/PopupList.h"
#include "ui/menus/PopupMenu.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

constexpr DWORD kBlockedFor = 5000;      // ms the listing waits
constexpr double kFrame = 1000.0 / 60.0; // one frame at 60 Hz
constexpr double kAnswerGoal = 100.0;    // ms
constexpr UINT kRunLimit = 30000;        // ms a run may take at most
constexpr DWORD kProbeInterval = 5;      // ms between the probe's messages

BOOL WINAPI NoNotificationArea(DWORD, NOTIFYICONDATAW*) { return TRUE; }

// One run's state, seen by the popup list's procedure on the GUI thread.
struct Run {
  HMENU Submenu = nullptr;
  bool KeysSent = false;
  double Start = 0;
  double Shown = -1;  // ms from the keys to the waiting sub-menu shown
  double Filled = -1; // ms from the keys to the entries shown
} run;

bool SubmenuShown(HMENU submenu) {
  for (HWND window : OpenMenuWindows())
    if (MenuOfWindow(window) == submenu && IsWindowVisible(window)) return true;
  return false;
}

WNDPROC previousProc = nullptr;
LRESULT CALLBACK WatchingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU) {
    if (!run.KeysSent) {
      run.KeysSent = true;
      run.Start = Now();
      PostMessageW(wnd, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageW(wnd, WM_KEYDOWN, VK_RIGHT, 0);
    } else if (SubmenuShown(run.Submenu)) {
      const bool entries = GetMenuItemCount(run.Submenu) > 1;
      if (run.Shown < 0) run.Shown = Now() - run.Start;
      if (entries) {
        run.Filled = Now() - run.Start;
        EndMenu();
      }
    }
  }
  return CallWindowProcW(previousProc, wnd, msg, wParam, lParam);
}

void CALLBACK TimedOut(HWND, UINT, UINT_PTR, DWORD) noexcept { EndMenu(); }

// Sends the window a message every few milliseconds from its own thread and
// keeps the longest time one took to be answered.
class AnswerProbe {
public:
  explicit AnswerProbe(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            const double start = Now();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
            const double took = Now() - start;
            if (took > longest_) longest_ = took;
            Sleep(kProbeInterval);
          }
        }) {}
  ~AnswerProbe() {
    stop_ = true;
    thread_.join();
  }
  double Longest() const { return longest_; }

private:
  std::atomic<bool> stop_{false};
  std::atomic<double> longest_{0};
  std::thread thread_;
};

std::wstring MakeDesktop() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder =
      std::wstring(temp) + L"trelvix-bench-listing-" + std::to_wstring(GetCurrentProcessId());
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\Blocked").c_str(), nullptr);
  for (const wchar_t* name : {L"\\Blocked\\a.txt", L"\\Blocked\\b.txt", L"\\Blocked\\c.txt"})
    CloseHandle(
        CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  CloseHandle(CreateFileW((folder + L"\\Top.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                          nullptr));
  return folder;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  TkxTray::ShellNotifyIcon = &NoNotificationArea;
  ScratchUserKey user;
  const std::wstring folder = MakeDesktop();
  user.SetDesktop(folder);
  int status = 0;
  {
    TComponentPtr<TForm1> form(new TForm1(nullptr));
    form->ReadForm();
    auto* menu = dynamic_cast<TPopupMenu*>(form->FindComponent(L"PopupMenu1"));
    if (!menu) {
      std::printf("the main form lacks PopupMenu1\n");
      return 1;
    }
    TheDesktopMenu().BeforeListing = [](const std::wstring& listed) {
      if (listed.ends_with(L"\\Blocked\\")) Sleep(kBlockedFor);
    };
    std::printf("Trelvix: a sub-menu whose folder's listing blocks for %lu ms (wait %lld ms)\n",
                kBlockedFor, static_cast<long long>(FolderMenu::kListingWait.count()));
    std::printf("%4s %13s %9s %15s %9s %14s\n", "run", "sub-menu", "goal", "longest answer", "goal",
                "entries after");
    for (int i = 1; i <= runs; ++i) {
      form->PopupMenu1Popup(menu);
      run = {};
      run.Submenu = menu->Items()->Items(0)->Handle();
      previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
          PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchingProc)));
      const UINT_PTR limit = SetTimer(nullptr, 0, kRunLimit, &TimedOut);
      double longest = 0;
      {
        AnswerProbe probe(form->Handle());
        TrackPopupMenu(menu->Handle(), TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 0, 0, 0,
                       PopupList::Window(), nullptr);
        longest = probe.Longest();
      }
      KillTimer(nullptr, limit);
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(previousProc));
      const double shownGoal = static_cast<double>(FolderMenu::kListingWait.count()) + kFrame;
      const bool shownMet = run.Shown >= 0 && run.Shown <= shownGoal;
      const bool answerMet = longest <= kAnswerGoal;
      if (!shownMet || !answerMet || run.Filled < 0) status = 1;
      std::printf("%4d %11.1fms %4s %5.0fms %13.1fms %4s %5.0fms %12.1fms\n", i, run.Shown,
                  shownMet ? "met" : "MISS", shownGoal, longest, answerMet ? "met" : "MISS",
                  kAnswerGoal, run.Filled);
      // The next run lists anew: this one's listing is done.
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    TheDesktopMenu().BeforeListing = nullptr;
    // The icon worker done before the form and the folder go, so that the
    // process does not end inside a lookup.
    if (auto* images = dynamic_cast<TImageList*>(form->FindComponent(L"ImageList1")))
      TheDesktopMenu().WaitForPictures(*images);
  }
  RemoveTree(folder);
  return status;
}
