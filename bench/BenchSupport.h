#pragma once
// What the benchmark programs share: a scratch HKEY_CURRENT_USER naming a
// scratch Desktop, the first right click's mixed Desktop, the floor's plain
// listing, folder removal, shortcuts, medians, verdicts, the machine's load
// and the count of GDI objects.
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include "app/DesktopMenu.h"
#include "folders/DesktopCaption.h"
#include "ui/menus/MenuItem.h"
#include "ui/menus/PopupMenu.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace trelvix::bench {

// The window class of plain_tray_popup.exe, the outside benchmark's floor.
inline constexpr wchar_t kPlainTrayClass[] = L"TrelvixBenchPlainTray";

// Milliseconds on the performance counter.
inline double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / frequency;
}

// HKEY_CURRENT_USER sent to a scratch key for the life of the object, so that
// the user's own settings and Desktop are not touched.
class ScratchUserKey {
public:
  ScratchUserKey() {
    path_ = std::wstring(kParent) + L"\\" + std::to_wstring(GetCurrentProcessId());
    RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                    nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, key_);
  }
  ~ScratchUserKey() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(key_, nullptr);
    RegCloseKey(key_);
    RegDeleteKeyW(HKEY_CURRENT_USER, path_.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
  }
  ScratchUserKey(const ScratchUserKey&) = delete;
  ScratchUserKey& operator=(const ScratchUserKey&) = delete;

  // Names folder as the Desktop in the scratch Shell Folders key.
  void SetDesktop(const std::wstring& folder) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueExW(key, L"Desktop", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }

private:
  static constexpr wchar_t kParent[] = L"Software\\Trelvix-Bench";
  std::wstring path_;
  HKEY key_ = nullptr;
};

inline void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path + L"\\" + name);
      else
        DeleteFileW((path + L"\\" + name).c_str());
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  RemoveDirectoryW(path.c_str());
}

// Saves a shortcut to target, started with arguments. COM must be initialised.
inline bool SaveShortcut(const std::wstring& link, const std::wstring& target,
                         const std::wstring& arguments = {}) {
  IShellLinkW* shellLink = nullptr;
  IPersistFile* file = nullptr;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&shellLink));
  if (SUCCEEDED(result)) result = shellLink->SetPath(target.c_str());
  if (SUCCEEDED(result) && !arguments.empty()) result = shellLink->SetArguments(arguments.c_str());
  if (SUCCEEDED(result))
    result = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
  if (SUCCEEDED(result)) result = file->Save(link.c_str(), TRUE);
  if (file) file->Release();
  if (shellLink) shellLink->Release();
  return SUCCEEDED(result);
}

// The process's GDI objects. Wine reports none through GetGuiResources; its
// handles then carry their table slot in the low word, and GetObjectType
// answers for a live slot given by that word alone.
inline int GdiObjectCount() {
  if (int reported = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)))
    return reported;
  int count = 0;
  for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++count;
  return count;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The machine's load as /proc/loadavg gives it, where Wine reads it.
inline void PrintLoad() {
  char load[128] = "unknown";
  if (FILE* in = _wfopen(L"Z:\\proc\\loadavg", L"r")) {
    if (!std::fgets(load, sizeof load, in)) std::snprintf(load, sizeof load, "unknown\n");
    std::fclose(in);
  } else {
    std::snprintf(load, sizeof load, "unknown\n");
  }
  std::printf("machine's load (1, 5, 15 min): %s", load);
}

// Whether a menu's first item is the disabled "Waiting for NAME..." that
// stands for a listing later than the menu's bound (FolderMenu::kListingWait):
// on a loaded machine a Desktop of 1,000 entries can take longer, and the
// figure is then of a menu of a few items, not of the entries.
inline bool ShowsWaitingItem(TPopupMenu& menu) {
  if (menu.Items()->Count() == 0) return false;
  const TMenuItem& first = *menu.Items()->Items(0);
  const std::wstring& caption = first.Caption();
  return !first.Enabled() && caption.starts_with(L"Waiting for ") && caption.ends_with(L"...");
}

// The timed runs of this process whose menu showed the waiting item.
inline int& LateListings() {
  static int late = 0;
  return late;
}

// A timed run (its figure in ms) while its menu shows the waiting item,
// again, at most 3 times: once the listing has come, the next run shows
// the entries. Each late run is counted (SayLateListings).
inline double TimedWhileWaiting(TPopupMenu& menu, const std::function<double()>& run) {
  double figure = run();
  for (int again = 0; again < 3 && ShowsWaitingItem(menu); ++again) {
    ++LateListings();
    figure = run();
  }
  if (ShowsWaitingItem(menu)) {
    ++LateListings();
    std::printf("note: a timed menu still showed \"%ls\" after 3 more runs; its figure is of "
                "that menu\n",
                menu.Items()->Items(0)->Caption().c_str());
  }
  return figure;
}

// A run that cannot be run again (a process's first right click): says so
// when its menu showed the waiting item.
inline void NoteWhenWaiting(TPopupMenu& menu, const char* run) {
  if (!ShowsWaitingItem(menu)) return;
  ++LateListings();
  std::printf("note: %s showed \"%ls\" (its listing came after the menu's bound); its figure "
              "is of that menu\n",
              run, menu.Items()->Items(0)->Caption().c_str());
}

// Says how many timed runs of this process showed the waiting item.
inline void SayLateListings() {
  if (LateListings() > 0)
    std::printf("note: %d timed runs showed the waiting item in place of the entries (their "
                "listing later than the menu's bound); each was run again or is noted above\n",
                LateListings());
}

// Whether a ratio to the floor holds its goal (a missing figure does not).
inline const char* Verdict(double ratio, double goal) {
  return ratio > 0 && ratio <= goal ? "met" : "MISSED";
}

inline std::wstring ProgramToCopy() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system) + L"\\notepad.exe";
}

// A Desktop folder of this process's own, for so many entries of a kind.
inline std::wstring DesktopFolderFor(const wchar_t* kind, int entries) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"trelvix-bench-" + kind + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(entries);
}

// The Desktop of the first right click, in a repeating pattern of 10
// entries: 4 documents of four types (text, web page, batch file, log), a
// folder, a file of a type without a program, 3 programs with icons of their
// own (copies of notepad.exe) and a shortcut to a program outside the Desktop
// (in the sibling folder "<folder> targets"). 1,000 entries: 400 documents,
// 100 folders, 100 files of no type, 300 programs, 100 shortcuts.
inline std::wstring MakeFirstClickDesktop(int entries) {
  const std::wstring folder = DesktopFolderFor(L"click", entries);
  const std::wstring targets = folder + L" targets";
  RemoveTree(folder);
  RemoveTree(targets);
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(targets.c_str(), nullptr);
  const std::wstring program = ProgramToCopy();
  const wchar_t* documents[] = {L"Note %d.txt", L"Page %d.html", L"Script %d.bat", L"Log %d.log"};
  for (int i = 0; i < entries; ++i) {
    const std::wstring number = std::to_wstring(i);
    const std::wstring base = folder + L"\\";
    const int kind = i % 10;
    if (kind < 4) {
      wchar_t name[64];
      std::swprintf(name, 64, documents[kind], i);
      CloseHandle(CreateFileW((base + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0,
                              nullptr));
    } else if (kind == 4) {
      CreateDirectoryW((base + L"Folder " + number).c_str(), nullptr);
    } else if (kind == 5) {
      CloseHandle(CreateFileW((base + L"Data " + number + L".nokind").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_NEW, 0, nullptr));
    } else if (kind < 9) {
      CopyFileW(program.c_str(), (base + L"Program " + number + L".exe").c_str(), FALSE);
    } else {
      const std::wstring target = targets + L"\\Tool " + number + L".exe";
      CopyFileW(program.c_str(), target.c_str(), FALSE);
      SaveShortcut(base + L"Tool " + number + L".lnk", target);
    }
  }
  return folder;
}

// One plain item per entry of directory, a new column every screen's rows;
// returns the number of entries.
inline int AppendListing(HMENU menu, const std::wstring& directory) {
  const int rowsPerColumn = ScreenRowsPerColumn();
  int entry = 0;
  WIN32_FIND_DATAW found{};
  HANDLE listing = FindFirstFileW((directory + L"\\*.*").c_str(), &found);
  if (listing != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring_view name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const UINT flags =
          MF_STRING | (entry > 0 && entry % rowsPerColumn == 0 ? MF_MENUBARBREAK : 0);
      AppendMenuW(menu, flags, 100 + entry, DesktopCaption(name).c_str());
      ++entry;
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  return entry;
}

} // namespace trelvix::bench
