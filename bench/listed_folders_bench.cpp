// Times what the listed folders cost the tray menu, and a folder's own menu
// (/menu FOLDER) against the tray menu of the same entries. Needs a display
// (Xvfb will do); bench/run sets one up:
//
//   bench/run listed [RUNS [ENTRIES]]
//   wine64 listed_folders_bench.exe [RUNS [ENTRIES]]
//
// (default: 11 runs; folders of 1,000 entries). Everything happens on the
// program's main form read from its description, in a scratch copy of
// HKEY_CURRENT_USER; each menu is asked for as a start of trelvix.exe asks
// the running copy (a WM_COPYDATA request to the main window) and timed from
// the request's arrival until the platform reports the menu idle (built,
// laid out, measured and painted), then closed at once. The folders mix text
// documents, folders, files of a type without a program, web pages and
// shortcuts to documents (see MakeFolder). Both menus of a table are timed
// run for run in turn, once the icons of everything are in, so that the
// machine's changing load falls on both; the figures are medians. The
// machine's load (as /proc/loadavg gives it, where Wine can read it) is
// printed above the tables.
//
// The first table: the tray menu ("/menu", what a right click does: its
// rebuild, then its opening) on a Desktop of ENTRIES entries with 5 listed
// folders of ENTRIES entries each, against the same Desktop with none (goal
// within 1.1x: the rebuild reads none of the listed folders).
// The second: "/menu FOLDER" for a folder of ENTRIES entries against the tray
// menu whose Desktop is that folder (goal within 1.2x).
#include "BenchSupport.h"
#include "app/ClassList.h"
#include "app/DesktopMenu.h"
#include "app/LauncherSettings.h"
#include "app/MainForm.h"
#include "app/RemoteCommand.h"
#include "tray/Tray.h"
#include "ui/forms/Application.h"
#include "ui/graphics/ImageList.h"
#include "ui/menus/PopupList.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

constexpr int kListedFolders = 5;
constexpr double kListedGoal = 1.1;
constexpr double kFolderMenuGoal = 1.2;
// A menu that never becomes idle is given up after this long.
constexpr UINT kMenuLimitMs = 60000;

double Milliseconds() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double MedianOf(std::vector<double> values) {
  if (values.empty()) return -1;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// A folder of entries entries, in a pattern of 10: 5 text documents, a folder,
// a file of a type without a program, a web page and two shortcuts to text
// documents of the folder. COM must be initialised.
void MakeFolder(const std::wstring& folder, int entries) {
  RemoveTree(folder);
  CreateDirectoryW(folder.c_str(), nullptr);
  auto emptyFile = [](const std::wstring& path) {
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  };
  for (int i = 0; i < entries; ++i) {
    const std::wstring base = folder + L"\\";
    const std::wstring number = std::to_wstring(i);
    switch (i % 10) {
    case 5:
      CreateDirectoryW((base + L"Folder " + number).c_str(), nullptr);
      break;
    case 6:
      emptyFile(base + L"Data " + number + L".nokind");
      break;
    case 7:
      emptyFile(base + L"Page " + number + L".html");
      break;
    case 8:
    case 9:
      SaveShortcut(base + L"Link " + number + L".lnk",
                   base + L"Text " + std::to_wstring(i - i % 10) + L".txt");
      break;
    default:
      emptyFile(base + L"Text " + number + L".txt");
      break;
    }
  }
}

std::wstring TempFolder(const std::wstring& what) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"trelvix-listed-bench-" + what + L"-" +
         std::to_wstring(GetCurrentProcessId());
}

// When the menu being timed became idle; 0 until it does.
double idleAt = 0;
WNDPROC popupListBefore = nullptr;

LRESULT CALLBACK IdleClosingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU && idleAt == 0) {
    idleAt = Milliseconds();
    EndMenu();
  }
  return CallWindowProcW(popupListBefore, window, message, wParam, lParam);
}
void CALLBACK MenuTimedOut(HWND, UINT, UINT_PTR, DWORD) noexcept { EndMenu(); }

BOOL WINAPI NoNotificationArea(DWORD, NOTIFYICONDATAW*) { return TRUE; }

// The main form as the running copy has it, taking requests as from another start.
class RunningCopy {
public:
  RunningCopy() {
    TkxTray::ShellNotifyIcon = &NoNotificationArea;
    TheDesktopMenu().IconCache.clear();
    // Each menu shows its entries, however long their listing takes on a
    // loaded machine: a menu of one waiting item would time nothing.
    TheDesktopMenu().ListingWait = std::chrono::seconds(30);
    form_.reset(new TForm1(nullptr));
    form_->ReadForm();
    // The requests come from this process: taken as another start's.
    form_->IsOwnWindow = [](HWND) { return false; };
    images_ = dynamic_cast<TImageList*>(form_->FindComponent(L"ImageList1"));
    popupListBefore = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        PopupList::Window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IdleClosingProc)));
  }
  ~RunningCopy() {
    if (popupListBefore)
      SetWindowLongPtrW(PopupList::Window(), GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(popupListBefore));
    popupListBefore = nullptr;
  }
  RunningCopy(const RunningCopy&) = delete;
  RunningCopy& operator=(const RunningCopy&) = delete;

  bool Ready() const { return images_ != nullptr; }

  // The time from the request's arrival until its menu is idle, in ms; -1
  // when no menu showed. Asked again while the menu shows the waiting item.
  double Request(TrelvixCommand command, const std::wstring& folder = {}) {
    auto* menu = dynamic_cast<TPopupMenu*>(form_->FindComponent(
        command == TrelvixCommand::FolderMenu ? TForm1::kFolderMenuName : L"PopupMenu1"));
    if (!menu) return -1;
    return TimedWhileWaiting(*menu, [&] { return RequestOnce(command, folder); });
  }
  // Until the icon worker has found all it was asked for.
  void WaitForPictures() { TheDesktopMenu().WaitForPictures(*images_); }

private:
  double RequestOnce(TrelvixCommand command, const std::wstring& folder) {
    std::vector<std::uint8_t> bytes = RemoteRequestBytes({command, folder});
    COPYDATASTRUCT data{kRemoteCommandData, static_cast<DWORD>(bytes.size()), bytes.data()};
    idleAt = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, kMenuLimitMs, &MenuTimedOut);
    const double start = Milliseconds();
    SendMessageW(form_->Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(form_->Handle()),
                 reinterpret_cast<LPARAM>(&data));
    // The command is posted to the form, which then shows the menu.
    MSG message;
    while (idleAt == 0 && Milliseconds() - start < kMenuLimitMs) {
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        WaitMessage();
        continue;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    KillTimer(nullptr, timer);
    return idleAt == 0 ? -1 : idleAt - start;
  }

  TComponentPtr<TForm1> form_;
  TImageList* images_ = nullptr;
};

// Times a and b run for run in turn, once each first to find every picture;
// gives their medians.
struct Pair {
  double A, B;
};
Pair TimeInTurn(RunningCopy& copy, int runs, const std::function<double()>& a,
                const std::function<double()>& b) {
  a();
  copy.WaitForPictures();
  b();
  copy.WaitForPictures();
  std::vector<double> as, bs;
  for (int run = 0; run < runs; ++run) {
    as.push_back(a());
    bs.push_back(b());
  }
  return {MedianOf(as), MedianOf(bs)};
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 11;
  const int entries = argc > 2 ? std::max(1, _wtoi(argv[2])) : 1000;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  RegisterTrelvixClasses();
  TApplication application;
  application.Initialize();
  ScratchUserKey user;
  PrintLoad();

  const double makeStart = Milliseconds();
  const std::wstring desktop = TempFolder(L"desktop");
  MakeFolder(desktop, entries);
  std::vector<ListedFolder> listed;
  for (int i = 1; i <= kListedFolders; ++i) {
    const std::wstring folder = TempFolder(L"listed" + std::to_wstring(i));
    MakeFolder(folder, entries);
    listed.push_back(ListedFolder::Picked(folder));
  }
  std::printf("(%d entries made in %.1f s)\n", entries * (1 + kListedFolders),
              (Milliseconds() - makeStart) / 1000);
  user.SetDesktop(desktop);
  {
    RunningCopy copy;
    if (!copy.Ready()) return 1;
    const Pair tray = TimeInTurn(
        copy, runs,
        [&] {
          LauncherSettings.Folders.clear();
          return copy.Request(TrelvixCommand::Menu);
        },
        [&] {
          LauncherSettings.Folders = listed;
          return copy.Request(TrelvixCommand::Menu);
        });
    const double ratio = tray.B / tray.A;
    std::printf("\nThe tray menu (/menu: rebuild and opening, ms; medians of %d runs in turn)\n",
                runs);
    std::printf("%-46s %9s\n", "Desktop", "popup");
    std::printf("%-46s %9.1f\n", (std::to_string(entries) + " entries").c_str(), tray.A);
    std::printf("%-46s %9.1f\n",
                (std::to_string(entries) + " entries, " + std::to_string(kListedFolders) +
                 " listed folders of " + std::to_string(entries))
                    .c_str(),
                tray.B);
    std::printf("%-46s %8.2fx   goal %.1fx: %s\n", "ratio", ratio, kListedGoal,
                Verdict(ratio, kListedGoal));
    std::fflush(stdout);

    LauncherSettings.Folders.clear();
    const Pair folder = TimeInTurn(
        copy, runs, [&] { return copy.Request(TrelvixCommand::Menu); },
        [&] { return copy.Request(TrelvixCommand::FolderMenu, desktop); });
    const double folderRatio = folder.B / folder.A;
    std::printf("\nA folder's menu against the tray menu of the same %d entries (from the "
                "request's arrival until the menu shows, ms; medians of %d runs in turn)\n",
                entries, runs);
    std::printf("%-46s %9.1f\n", "/menu (the tray menu, the folder as Desktop)", folder.A);
    std::printf("%-46s %9.1f\n", "/menu FOLDER", folder.B);
    std::printf("%-46s %8.2fx   goal %.1fx: %s\n", "ratio", folderRatio, kFolderMenuGoal,
                Verdict(folderRatio, kFolderMenuGoal));
  }
  SayLateListings();
  RemoveTree(desktop);
  for (const ListedFolder& folder : listed) RemoveTree(folder.Path);
  LauncherSettings.Folders.clear();
  return 0;
}
