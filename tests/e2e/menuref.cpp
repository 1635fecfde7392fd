// Shows the popup menu that the tray menu should be for a Desktop folder, as a
// reference to compare the program's menu with, pixel for pixel:
//
//   menuref DESKTOP_DIR CAPTIONS_FILE LAYOUT_FILE
//
// CAPTIONS_FILE (UTF-8) has one line per Desktop entry: the file name, a tab,
// the caption expected for it. The reference lists DESKTOP_DIR and the shared
// (Public) Desktop as the program does with Explorer's default settings
// ("." and ".." and hidden entries passed over), folders first, each sorted by
// name as Explorer sorts (StrCmpLogicalW; names equal to it by their
// characters, the user's Desktop first), takes each entry's expected caption, starts a new column
// every SM_CYSCREEN div (SM_CYMENU + 2) entries, and ends with a separator,
// "Options" and "Exit". Once the menu is shown it
// writes LAYOUT_FILE (UTF-8, tab-separated): a line "menu L T R B" with the
// menu window's screen rectangle, then "item INDEX L T R B CAPTION" for each
// item. The menu stays open until it is closed (Escape, or a click elsewhere); then the
// program ends.
//
// Exit code: 0 shown, 1 failed, 2 bad usage, 3 an entry without an expected caption.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

std::wstring Wide(const std::string& bytes) {
  int size =
      MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), size);
  return text;
}

bool ReadCaptions(const wchar_t* path, std::map<std::wstring, std::wstring>& captions) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (tab != std::string::npos) captions[Wide(line.substr(0, tab))] = Wide(line.substr(tab + 1));
    start = end + 1;
  }
  return true;
}

struct Reference {
  HMENU Menu = nullptr;
  std::vector<std::wstring> Captions;
  std::wstring LayoutPath;
  bool Written = false;
};
Reference reference;

void WriteLayout(HWND menuWindow) {
  RECT window{};
  GetWindowRect(menuWindow, &window);
  std::string text = "menu\t" + std::to_string(window.left) + "\t" + std::to_string(window.top) +
                     "\t" + std::to_string(window.right) + "\t" + std::to_string(window.bottom) +
                     "\n";
  for (size_t i = 0; i < reference.Captions.size(); ++i) {
    RECT item{};
    // No window: for a popup menu the platform then takes the menu's own window.
    GetMenuItemRect(nullptr, reference.Menu, static_cast<UINT>(i), &item);
    text += "item\t" + std::to_string(i) + "\t" + std::to_string(item.left) + "\t" +
            std::to_string(item.top) + "\t" + std::to_string(item.right) + "\t" +
            std::to_string(item.bottom) + "\t" + Utf8(reference.Captions[i]) + "\n";
  }
  // Written whole under another name first, so that a reader never sees half of it.
  const std::wstring partial = reference.LayoutPath + L".part";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  MoveFileExW(partial.c_str(), reference.LayoutPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

LRESULT CALLBACK OwnerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  if (msg == WM_ENTERIDLE && wParam == MSGF_MENU && !reference.Written) {
    reference.Written = true;
    WriteLayout(reinterpret_cast<HWND>(lParam));
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fputs("usage: menuref DESKTOP_DIR CAPTIONS_FILE LAYOUT_FILE\n", stderr);
    return 2;
  }
  std::wstring directory = argv[1];
  if (!directory.empty() && directory.back() != L'\\') directory += L'\\';
  std::map<std::wstring, std::wstring> expected;
  if (!ReadCaptions(argv[2], expected)) return 1;
  reference.LayoutPath = argv[3];

  const int rowsPerColumn =
      std::max(GetSystemMetrics(SM_CYSCREEN) / (GetSystemMetrics(SM_CYMENU) + 2), 1);
  reference.Menu = CreatePopupMenu();
  std::vector<std::wstring> folders = {directory};
  PWSTR shared = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_PublicDesktop, 0, nullptr, &shared)) && shared &&
      lstrcmpiW((std::wstring(shared) + L"\\").c_str(), directory.c_str()) != 0)
    folders.push_back(std::wstring(shared) + L"\\");
  CoTaskMemFree(shared);
  struct Listed {
    std::wstring Name;
    size_t Folder;
    bool IsFolder;
  };
  std::vector<Listed> listed;
  for (size_t folder = 0; folder < folders.size(); ++folder) {
    WIN32_FIND_DATAW found{};
    HANDLE listing = FindFirstFileW((folders[folder] + L"*.*").c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) continue;
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
        continue;
      listed.push_back({name, folder, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
  }
  std::sort(listed.begin(), listed.end(), [](const Listed& a, const Listed& b) {
    if (a.IsFolder != b.IsFolder) return a.IsFolder;
    if (const int byName = StrCmpLogicalW(a.Name.c_str(), b.Name.c_str()); byName != 0)
      return byName < 0;
    if (a.Name != b.Name) return a.Name < b.Name;
    return a.Folder < b.Folder;
  });
  int entry = 0;
  for (const Listed& item : listed) {
    auto caption = expected.find(item.Name);
    if (caption == expected.end()) {
      std::fprintf(stderr, "menuref: no caption expected for '%s'\n", Utf8(item.Name).c_str());
      return 3;
    }
    UINT flags = MF_STRING | (entry > 0 && entry % rowsPerColumn == 0 ? MF_MENUBARBREAK : 0);
    AppendMenuW(reference.Menu, flags, 100 + entry, caption->second.c_str());
    reference.Captions.push_back(caption->second);
    ++entry;
  }
  AppendMenuW(reference.Menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(reference.Menu, MF_STRING, 1, L"Options");
  AppendMenuW(reference.Menu, MF_STRING, 2, L"Exit");
  reference.Captions.insert(reference.Captions.end(), {L"-", L"Options", L"Exit"});

  WNDCLASSW wc{};
  wc.lpfnWndProc = &OwnerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TrelvixMenuReference";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, wc.hInstance, nullptr);
  SetForegroundWindow(owner);
  TrackPopupMenu(reference.Menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, 100, 100, 0,
                 owner, nullptr);
  DestroyWindow(owner);
  DestroyMenu(reference.Menu);
  return reference.Written ? 0 : 1;
}
