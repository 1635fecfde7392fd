// Finds top-level windows by class and caption and talks to them from outside,
// so end-to-end tests can see and drive a running program.
//
//   wininfo find     CLASS CAPTION                    every matching window
//   wininfo children CLASS CAPTION                    child windows of every match,
//                                                     with their texts
//   wininfo text     CLASS CAPTION CHILD_CLASS        the text (WM_GETTEXT) of each child
//                                                     of that class, one per line
//   wininfo post     CLASS CAPTION MSG [WPARAM [LPARAM]]
//   wininfo send     CLASS CAPTION MSG [WPARAM [LPARAM]]  prints the result
//   wininfo close    CLASS CAPTION                    posts WM_CLOSE
//   wininfo syscolor INDEX                            a system colour (COLOR_xxx) as RRGGBB
//   wininfo shellicon PATH RRGGBB [INDEX]             the shell's small icon of a file (or
//                                                     the one at INDEX in it) drawn on
//                                                     that colour: "x y rrggbb" for each
//                                                     of its 16 x 16 pixels
//   wininfo settingchange AREA                        broadcasts WM_SETTINGCHANGE naming AREA
//   wininfo watch    CLASS CAPTION STOPFILE           every matching window that exists at
//                                                     any moment until the file STOPFILE
//                                                     exists (60 s at most), each once, as
//                                                     it is first seen; 1 on the time limit
//   wininfo palette apps|windows                      the palette Trelvix draws in for that
//                                                     mode now: "role rrggbb" per line
//
// CLASS or CAPTION "*" matches any. Numbers are decimal or 0x-hex.
// One line per window: hwnd, class, caption (a child: its text), visible (0/1),
// left,top,right,bottom, process id, separated by tabs, in UTF-8.
//
// Exit code: 0 found (and delivered), 1 not found or not delivered, 2 bad usage.
#include "WriteUtf8.h"
#include "ui/graphics/Palette.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr UINT kSendTimeoutMs = 5000;

struct Selector {
  std::wstring className;
  std::wstring caption;
};

bool MatchesField(const std::wstring& wanted, const std::wstring& actual) {
  return wanted == L"*" || wanted == actual;
}

std::wstring ClassOf(HWND wnd) {
  wchar_t buffer[256] = {};
  GetClassNameW(wnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

std::wstring CaptionOf(HWND wnd) {
  // InternalGetWindowText does not send WM_GETTEXT, so a hung window cannot block us.
  wchar_t buffer[512] = {};
  InternalGetWindowText(wnd, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

bool Matches(HWND wnd, const Selector& selector) {
  return MatchesField(selector.className, ClassOf(wnd)) &&
         MatchesField(selector.caption, CaptionOf(wnd));
}

struct Search {
  const Selector* selector;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectMatching(HWND wnd, LPARAM param) noexcept {
  auto* search = reinterpret_cast<Search*>(param);
  try {
    if (Matches(wnd, *search->selector)) search->found.push_back(wnd);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectAll(HWND wnd, LPARAM param) noexcept {
  try {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
  } catch (...) {
    return FALSE;
  }
  return TRUE;
}

std::vector<HWND> FindTopLevel(const Selector& selector) {
  Search search{&selector, {}};
  EnumWindows(&CollectMatching, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::wstring Hex(ULONG_PTR value) {
  wchar_t buffer[32];
  swprintf(buffer, std::size(buffer), L"0x%llx", static_cast<unsigned long long>(value));
  return buffer;
}

// A control's text as the control itself gives it (an edit control keeps its
// own); a control that does not answer in time shows its caption instead.
std::wstring TextOf(HWND wnd) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length)) {
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (SendMessageTimeoutW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                            SMTO_ABORTIFHUNG, kSendTimeoutMs, &copied)) {
      text.resize(std::min<size_t>(copied, length));
      return text;
    }
  }
  return CaptionOf(wnd);
}

void PrintWindow(HWND wnd, const std::wstring& text) {
  RECT rect{};
  GetWindowRect(wnd, &rect);
  DWORD processId = 0;
  GetWindowThreadProcessId(wnd, &processId);
  std::wstring line = Hex(reinterpret_cast<ULONG_PTR>(wnd)) + L'\t' + ClassOf(wnd) + L'\t' + text +
                      L'\t' + (IsWindowVisible(wnd) ? L"1" : L"0") + L'\t' +
                      std::to_wstring(rect.left) + L',' + std::to_wstring(rect.top) + L',' +
                      std::to_wstring(rect.right) + L',' + std::to_wstring(rect.bottom) + L'\t' +
                      std::to_wstring(processId) + L'\n';
  WriteUtf8(line);
}

bool ParseNumber(const wchar_t* text, ULONG_PTR& value) {
  wchar_t* end = nullptr;
  unsigned long long parsed = wcstoull(text, &end, 0);
  if (end == text || *end != L'\0') return false;
  value = static_cast<ULONG_PTR>(parsed);
  return true;
}

int Usage() {
  WriteUtf8(L"usage: wininfo find|children|close CLASS CAPTION\n"
            L"       wininfo text CLASS CAPTION CHILD_CLASS\n"
            L"       wininfo post|send CLASS CAPTION MSG [WPARAM [LPARAM]]\n"
            L"       wininfo syscolor INDEX\n"
            L"       wininfo settingchange AREA\n"
            L"       wininfo watch CLASS CAPTION STOPFILE\n"
            L"       wininfo palette apps|windows\n");
  return 2;
}

int Find(const Selector& selector) {
  auto windows = FindTopLevel(selector);
  for (HWND wnd : windows) PrintWindow(wnd, CaptionOf(wnd));
  return windows.empty() ? 1 : 0;
}

// Windows that live for a moment only (a copy of a program that ends at once)
// are caught by looking again every millisecond.
constexpr ULONGLONG kWatchLimitMs = 60000;
constexpr DWORD kWatchIntervalMs = 1;

int Watch(const Selector& selector, const wchar_t* stopFile) {
  std::vector<HWND> seen;
  const ULONGLONG deadline = GetTickCount64() + kWatchLimitMs;
  while (GetFileAttributesW(stopFile) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() > deadline) return 1;
    for (HWND wnd : FindTopLevel(selector)) {
      if (std::find(seen.begin(), seen.end(), wnd) != seen.end()) continue;
      // A window gone since it was found has no process to show any more.
      if (GetWindowThreadProcessId(wnd, nullptr) == 0) continue;
      seen.push_back(wnd);
      PrintWindow(wnd, CaptionOf(wnd));
    }
    Sleep(kWatchIntervalMs);
  }
  return 0;
}

int Children(const Selector& selector) {
  auto windows = FindTopLevel(selector);
  if (windows.empty()) return 1;
  for (HWND window : windows) {
    std::vector<HWND> children;
    EnumChildWindows(window, &CollectAll, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children) PrintWindow(child, TextOf(child));
  }
  return 0;
}

// Edit controls keep their text to themselves: only WM_GETTEXT gives it.
int ChildText(const Selector& selector, const std::wstring& childClass) {
  auto windows = FindTopLevel(selector);
  if (windows.empty()) return 1;
  std::vector<HWND> children;
  EnumChildWindows(windows.front(), &CollectAll, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children)
    if (ClassOf(child) == childClass) WriteUtf8(TextOf(child) + L'\n');
  return 0;
}

int Deliver(const Selector& selector, bool send, UINT message, WPARAM wParam, LPARAM lParam) {
  auto windows = FindTopLevel(selector);
  if (windows.empty()) return 1;
  HWND target = windows.front();
  PrintWindow(target, CaptionOf(target));
  if (!send) return PostMessageW(target, message, wParam, lParam) ? 0 : 1;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(target, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs,
                           &result))
    return 1;
  WriteUtf8(L"result\t" + Hex(result) + L'\n');
  return 0;
}

// The settings-change broadcast to every top-level window, naming area (as
// the system's environment editor sends "Environment").
int SettingChange(const wchar_t* area) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(area),
                             SMTO_ABORTIFHUNG, 5000, &result)
             ? 0
             : 1;
}

int SysColor(const wchar_t* index) {
  ULONG_PTR number = 0;
  if (!ParseNumber(index, number)) return Usage();
  const COLORREF colour = GetSysColor(static_cast<int>(number));
  wchar_t text[16] = {};
  swprintf(text, std::size(text), L"%02x%02x%02x\n", GetRValue(colour), GetGValue(colour),
           GetBValue(colour));
  WriteUtf8(text);
  return 0;
}

int Palette(std::wstring_view mode) {
  if (mode != L"apps" && mode != L"windows") return Usage();
  const trelvix::TPalette palette = trelvix::PaletteOf(
      trelvix::ReadColorScheme(mode == L"apps" ? trelvix::cmAppMode : trelvix::cmWindowsMode));
  struct Role {
    const wchar_t* Name;
    COLORREF trelvix::TPalette::*Colour;
  };
  using trelvix::TPalette;
  const Role kRoles[] = {
      {L"face", &TPalette::Face},
      {L"text", &TPalette::Text},
      {L"highlight", &TPalette::Highlight},
      {L"highlighttext", &TPalette::HighlightText},
      {L"disabledtext", &TPalette::DisabledText},
      {L"lightedge", &TPalette::LightEdge},
      {L"darkedge", &TPalette::DarkEdge},
      {L"bannerface", &TPalette::BannerFace},
      {L"bannertext", &TPalette::BannerText},
      {L"link", &TPalette::Link},
  };
  for (const Role& role : kRoles) {
    const COLORREF colour = palette.*role.Colour;
    wchar_t text[48] = {};
    swprintf(text, std::size(text), L"%ls %02x%02x%02x\n", role.Name, GetRValue(colour),
             GetGValue(colour), GetBValue(colour));
    WriteUtf8(text);
  }
  return 0;
}

int ShellIcon(const wchar_t* path, const wchar_t* background, const wchar_t* index) {
  const unsigned long rgb = std::wcstoul(background, nullptr, 16);
  SHFILEINFOW info{};
  if (index)
    ExtractIconExW(path, _wtoi(index), nullptr, &info.hIcon, 1);
  else
    SHGetFileInfoW(path, 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON);
  if (!info.hIcon) return 1;
  constexpr int kSize = 16;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, brush);
  DrawIconEx(dc, 0, 0, info.hIcon, kSize, kSize, 0, nullptr, DI_NORMAL);
  std::wstring text;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const COLORREF colour = GetPixel(dc, x, y);
      wchar_t line[32] = {};
      swprintf(line, std::size(line), L"%d %d %02x%02x%02x\n", x, y, GetRValue(colour),
               GetGValue(colour), GetBValue(colour));
      text += line;
    }
  SelectObject(dc, previous);
  DeleteObject(brush);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  DestroyIcon(info.hIcon);
  WriteUtf8(text);
  return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring_view(argv[1]) == L"syscolor") return SysColor(argv[2]);
  if ((argc == 4 || argc == 5) && std::wstring_view(argv[1]) == L"shellicon")
    return ShellIcon(argv[2], argv[3], argc == 5 ? argv[4] : nullptr);
  if (argc == 3 && std::wstring_view(argv[1]) == L"settingchange") return SettingChange(argv[2]);
  if (argc == 3 && std::wstring_view(argv[1]) == L"palette") return Palette(argv[2]);
  if (argc < 4) return Usage();
  const std::wstring command = argv[1];
  const Selector selector{argv[2], argv[3]};
  if (command == L"find" && argc == 4) return Find(selector);
  if (command == L"children" && argc == 4) return Children(selector);
  if (command == L"watch" && argc == 5) return Watch(selector, argv[4]);
  if (command == L"text" && argc == 5) return ChildText(selector, argv[4]);
  if (command == L"close" && argc == 4) return Deliver(selector, false, WM_CLOSE, 0, 0);
  if ((command == L"post" || command == L"send") && argc >= 5 && argc <= 7) {
    ULONG_PTR message = 0, wParam = 0, lParam = 0;
    if (!ParseNumber(argv[4], message) || (argc > 5 && !ParseNumber(argv[5], wParam)) ||
        (argc > 6 && !ParseNumber(argv[6], lParam)))
      return Usage();
    return Deliver(selector, command == L"send", static_cast<UINT>(message),
                   static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  }
  return Usage();
}
