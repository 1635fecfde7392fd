// The tray menu's first right click as a user sees it, timed from another
// process: trelvix.exe (the one built beside this program) runs as a program
// of its own in the Wine desktop, its Desktop the mixed 1,000 entries of
// MakeFirstClickDesktop and the shared Desktop empty.
//
//   bench/run outside [RUNS]        (default: 3 fresh processes per row)
//
// Each opening starts when this program posts the tray icon's notification
// to the program's main window (the icon's callback message with
// WM_RBUTTONDOWN, as the shell sends it for a right press) and ends when a
// visible popup menu window (#32768) of that process is drawn: it has no
// part left to paint (GetUpdateRect), the program's thread has answered a
// message sent after that (so the paint that took the region over has
// ended: what WM_ENTERIDLE tells the menu's owner), and the screen, read
// back, differs from the screen before the click at 8 of 9 points spread
// over the window's part on the screen. Escape then closes it. The floor is
// plain_tray_popup.exe, timed the same way: a plain popup of the same entries
// without icons. Beside each figure ("drawn") stands the time to the menu's
// window visible ("shown"): what comes before it is the tray's handling, the
// rebuild and the measuring of the items; what comes after, their drawing.
//
// Rows: the first right click of a fresh process without the cache files
// (IconCache.bin, ShortcutTargets.bin in %LOCALAPPDATA%\Trelvix), with the
// files an earlier process wrote, and again (nothing changed: 7 openings
// once the files are written, medians). Each figure is the median over RUNS
// fresh processes, the floor's run beside the program's.
#include "BenchSupport.h"
#include "icons/CacheFileIo.h"
#include "tray/Tray.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace trelvix;
using namespace trelvix::bench;

namespace {

constexpr int kEntries = 1000;
constexpr int kAgainRuns = 7;
constexpr double kFirstGoal = 1.2;
constexpr double kAgainGoal = 1.1;
constexpr double kDeadline = 30000;
// Where the menus open: the point the notification finds the cursor at.
constexpr POINT kClickPoint{700, 500};

// Polls condition about every millisecond until it holds or the deadline passes.
bool PollUntil(const std::function<bool()>& condition, double milliseconds = kDeadline) {
  const double end = Now() + milliseconds;
  while (!condition()) {
    if (Now() > end) return false;
    Sleep(1);
  }
  return true;
}

DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

HWND WindowOf(DWORD process, const wchar_t* windowClass, bool visibleOnly) {
  for (HWND window = FindWindowExW(nullptr, nullptr, windowClass, nullptr); window;
       window = FindWindowExW(nullptr, window, windowClass, nullptr)) {
    if (ProcessOf(window) != process) continue;
    if (!visibleOnly) return window;
    RECT area{};
    if (IsWindowVisible(window) && GetWindowRect(window, &area) && area.right > area.left)
      return window;
  }
  return nullptr;
}

// The screen as it was, to tell a drawn window from what was under it.
class ScreenShot {
public:
  ScreenShot() {
    HDC screen = GetDC(nullptr);
    width_ = GetSystemMetrics(SM_CXSCREEN);
    height_ = GetSystemMetrics(SM_CYSCREEN);
    memory_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
    old_ = SelectObject(memory_, bitmap_);
    BitBlt(memory_, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  ~ScreenShot() {
    SelectObject(memory_, old_);
    DeleteObject(bitmap_);
    DeleteDC(memory_);
  }
  ScreenShot(const ScreenShot&) = delete;
  ScreenShot& operator=(const ScreenShot&) = delete;

  // Whether the screen now differs from the shot at 8 of 9 points of the
  // part of window on the screen.
  bool ChangedWithin(const RECT& window) const {
    const RECT screenArea{0, 0, width_, height_};
    RECT area{};
    if (!IntersectRect(&area, &window, &screenArea)) return false;
    HDC screen = GetDC(nullptr);
    int changed = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) {
        const int x = area.left + (area.right - area.left) * (2 * i - 1) / 6;
        const int y = area.top + (area.bottom - area.top) * (2 * j - 1) / 6;
        if (GetPixel(screen, x, y) != GetPixel(memory_, x, y)) ++changed;
      }
    ReleaseDC(nullptr, screen);
    return changed >= 8;
  }

private:
  int width_ = 0, height_ = 0;
  HDC memory_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// Milliseconds from the notification to the menu's window visible, and to
// the menu drawn.
struct ClickTimes {
  double Shown = -1, Drawn = -1;
};

// A program of the Wine desktop started for its tray menu, ended with it.
class TrayProgram {
public:
  TrayProgram(const std::wstring& exe, const std::wstring& arguments, const wchar_t* windowClass,
              bool hasTrayIcon) {
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process_)) {
      std::printf("cannot start %ls: error %lu\n", exe.c_str(), GetLastError());
      return;
    }
    PollUntil([&] { return (window_ = WindowOf(process_.dwProcessId, windowClass, false)); });
    WaitForInputIdle(process_.hProcess, static_cast<DWORD>(kDeadline));
    if (hasTrayIcon && window_)
      ready_ = PollUntil([&] { return IconShown(); });
    else
      ready_ = window_ != nullptr;
  }
  ~TrayProgram() {
    if (!process_.hProcess) return;
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process_.hProcess, static_cast<DWORD>(kDeadline)) != WAIT_OBJECT_0)
      TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  TrayProgram(const TrayProgram&) = delete;
  TrayProgram& operator=(const TrayProgram&) = delete;

  bool Ready() const { return ready_; }

  // One right click: milliseconds from the notification until the menu's
  // window is visible and until it is drawn, then Escape until it has gone;
  // negative figures when it never showed.
  ClickTimes RightClick() {
    // Answering a message: not in the middle of something else.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(kDeadline), &answer);
    SetCursorPos(kClickPoint.x, kClickPoint.y);
    const ScreenShot before;
    const double start = Now();
    PostMessageW(window_, WM_TRAYNOTIFY, TkxTray::kIconId, WM_RBUTTONDOWN);
    // Shown, and painted: nothing left to paint, the paint that took it over
    // done (the thread answers a message sent after it) and on the screen.
    HWND menu = nullptr;
    double shown = -1;
    const bool drawn =
        PollUntil([&] {
          if (!menu && (menu = WindowOf(process_.dwProcessId, L"#32768", true)))
            shown = Now() - start;
          return menu && !GetUpdateRect(menu, nullptr, FALSE);
        }) &&
        SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(kDeadline),
                            &answer) &&
        PollUntil([&] {
          RECT area{};
          return GetWindowRect(menu, &area) && before.ChangedWithin(area);
        });
    const double elapsed = Now() - start;
    PollUntil([&] {
      HWND shown = WindowOf(process_.dwProcessId, L"#32768", true);
      if (!shown) return true;
      PostMessageW(shown, WM_KEYDOWN, VK_ESCAPE, 0);
      PostMessageW(shown, WM_KEYUP, VK_ESCAPE, 0);
      Sleep(20);
      return false;
    });
    return drawn ? ClickTimes{shown, elapsed} : ClickTimes{};
  }

private:
  // The shell knows the icon: a change of nothing to it is accepted.
  bool IconShown() const {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window_;
    data.uID = TkxTray::kIconId;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  }

  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  bool ready_ = false;
};

// The Desktop named in the user's Shell Folders keys for the life of the object.
class NamedDesktop {
public:
  explicit NamedDesktop(const std::wstring& folder) {
    for (const wchar_t* key : kKeys) {
      wchar_t old[MAX_PATH] = {};
      DWORD size = sizeof old;
      if (RegGetValueW(HKEY_CURRENT_USER, key, L"Desktop", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ |
                                                               RRF_NOEXPAND,
                       nullptr, old, &size) == ERROR_SUCCESS)
        old_.push_back(old);
      else
        old_.emplace_back();
      Set(key, folder);
    }
  }
  ~NamedDesktop() {
    for (size_t i = 0; i < std::size(kKeys); ++i)
      if (!old_[i].empty()) Set(kKeys[i], old_[i]);
  }
  NamedDesktop(const NamedDesktop&) = delete;
  NamedDesktop& operator=(const NamedDesktop&) = delete;

private:
  static void Set(const wchar_t* key, const std::wstring& value) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, L"Desktop", REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  static constexpr const wchar_t* kKeys[] = {
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"};
  std::vector<std::wstring> old_;
};

int EntriesOf(const std::wstring& folder) {
  HMENU menu = CreatePopupMenu();
  const int entries = AppendListing(menu, folder);
  DestroyMenu(menu);
  return entries;
}

bool CacheFilesWritten(const std::vector<std::wstring>& files) {
  for (const std::wstring& file : files)
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  return true;
}

struct Figures {
  std::vector<double> First, Again;           // drawn
  std::vector<double> FirstShown, AgainShown; // visible
};

// One fresh process: its first right click, then (once the cache files are
// written) again, the median of kAgainRuns.
void TimeProcess(TrayProgram& program, const std::vector<std::wstring>& cacheFiles, Figures& into) {
  if (!program.Ready()) {
    std::printf("a program did not show its window or tray icon in time\n");
    return;
  }
  const ClickTimes first = program.RightClick();
  if (first.Drawn < 0) {
    std::printf("a menu did not show\n");
    return;
  }
  into.First.push_back(first.Drawn);
  into.FirstShown.push_back(first.Shown);
  // The icons are in once the program has written what it found.
  PollUntil([&] { return CacheFilesWritten(cacheFiles); });
  std::vector<double> again, againShown;
  for (int run = 0; run < kAgainRuns; ++run)
    if (const ClickTimes figure = program.RightClick(); figure.Drawn >= 0) {
      again.push_back(figure.Drawn);
      againShown.push_back(figure.Shown);
    }
  if (again.empty()) return;
  into.Again.push_back(Median(again));
  into.AgainShown.push_back(Median(againShown));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  PrintLoad();
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring benchFolder = std::wstring(self).substr(0, std::wstring(self).rfind(L'\\'));
  const std::wstring trelvix = benchFolder.substr(0, benchFolder.rfind(L'\\')) + L"\\trelvix.exe";
  const std::wstring floor = benchFolder + L"\\plain_tray_popup.exe";
  wchar_t shared[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, shared);
  if (shared[0] && EntriesOf(shared) > 0)
    std::printf("note: the shared Desktop %ls is not empty\n", shared);
  const std::wstring desktop = MakeFirstClickDesktop(kEntries);
  const std::vector<std::wstring> cacheFiles = {CacheFilePath(L"IconCache.bin"),
                                                CacheFilePath(L"ShortcutTargets.bin")};
  // Fresh settings: what an earlier run stored does not count.
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Quorvane\\Trelvix");
  Figures plain, uncached, cached;
  {
    const NamedDesktop named(desktop);
    for (int run = 0; run < runs; ++run) {
      {
        TrayProgram program(floor, L"\"" + desktop + L"\"", kPlainTrayClass, false);
        TimeProcess(program, {}, plain);
      }
      for (const std::wstring& file : cacheFiles) DeleteFileW(file.c_str());
      {
        TrayProgram program(trelvix, L"", L"TForm1", true);
        TimeProcess(program, cacheFiles, uncached);
      }
      {
        TrayProgram program(trelvix, L"", L"TForm1", true);
        TimeProcess(program, cacheFiles, cached);
      }
      std::fflush(stdout);
    }
  }
  RemoveTree(desktop);
  RemoveTree(desktop + L" targets");
  std::printf("\nThe tray menu's right click seen from another process, %d entries (ms; medians of "
              "%d fresh processes; \"again\": medians of %d openings each)\n",
              kEntries, runs, kAgainRuns);
  std::printf("(\"shown\": to the menu's window visible; \"drawn\": to the menu drawn, the "
              "figure the ratio and the goal are of)\n");
  std::printf("%-36s %15s %15s %7s %6s\n", "", "shown", "drawn", "", "");
  std::printf("%-36s %7s %7s %7s %7s %7s %6s\n", "right click", "trelvix", "floor", "trelvix",
              "floor", "ratio", "goal");
  auto row = [](const char* what, const std::vector<double>& menuShown,
                const std::vector<double>& baseShown, const std::vector<double>& menu,
                const std::vector<double>& base, double goal) {
    if (menu.empty() || base.empty()) {
      std::printf("%-36s no figures\n", what);
      return;
    }
    const double ratio = Median(menu) / Median(base);
    std::printf("%-36s %7.1f %7.1f %7.1f %7.1f %6.2fx %5.1fx %s\n", what, Median(menuShown),
                Median(baseShown), Median(menu), Median(base), ratio, goal, Verdict(ratio, goal));
  };
  row("1st, fresh process, no cache files", uncached.FirstShown, plain.FirstShown, uncached.First,
      plain.First, kFirstGoal);
  row("1st, fresh process, cache files", cached.FirstShown, plain.FirstShown, cached.First,
      plain.First, kFirstGoal);
  auto both = [](std::vector<double> one, const std::vector<double>& other) {
    one.insert(one.end(), other.begin(), other.end());
    return one;
  };
  row("again, nothing changed", both(uncached.AgainShown, cached.AgainShown), plain.AgainShown,
      both(uncached.Again, cached.Again), plain.Again, kAgainGoal);
  PrintLoad();
  return 0;
}
