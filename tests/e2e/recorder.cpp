// A stand-in for a launched program: records how it was started and exits.
// Appends one UTF-8 line to the file named by TRELVIX_RECORDER_LOG (default:
// recorder.log beside the .exe) with, tab-separated: the command-line parameters
// after the program name, the working directory, STARTUPINFO's dwFlags and its
// wShowWindow (meaningful when dwFlags has STARTF_USESHOWWINDOW, 1), and the
// parameters as a long path when they name one existing file in a short form
// (the parameters as they stand otherwise), and the value of the environment
// variable TRELVIX_E2E_PROBE as this program got it (empty when it has none).
#include <windows.h>

#include <string>

namespace {

constexpr DWORD kMaxPath = 32768;

// The command line without the program name and the blanks after it.
std::wstring Parameters() {
  const wchar_t* p = GetCommandLineW();
  if (*p == L'"') {
    ++p;
    while (*p && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

std::wstring CurrentDirectory() {
  std::wstring buffer(kMaxPath, L'\0');
  buffer.resize(GetCurrentDirectoryW(kMaxPath, buffer.data()));
  return buffer;
}

std::wstring LogPath() {
  std::wstring buffer(kMaxPath, L'\0');
  DWORD length = GetEnvironmentVariableW(L"TRELVIX_RECORDER_LOG", buffer.data(), kMaxPath);
  if (length > 0 && length < kMaxPath) {
    buffer.resize(length);
    return buffer;
  }
  buffer.resize(GetModuleFileNameW(nullptr, buffer.data(), kMaxPath));
  buffer.erase(buffer.find_last_of(L'\\') + 1);
  return buffer + L"recorder.log";
}

// Tabs and line breaks inside a field would break the line format.
std::wstring Field(std::wstring text) {
  for (wchar_t& c : text)
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  return text;
}

std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string bytes(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

// The parameters, unquoted, in their long form when they name an existing
// file or folder; as they stand otherwise.
std::wstring LongForm(const std::wstring& parameters) {
  std::wstring path = parameters;
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"')
    path = path.substr(1, path.size() - 2);
  std::wstring buffer(kMaxPath, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), kMaxPath);
  if (length == 0 || length >= kMaxPath) return parameters;
  buffer.resize(length);
  return buffer;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const std::wstring parameters = Parameters();
  std::wstring probe(kMaxPath, L'\0');
  probe.resize(GetEnvironmentVariableW(L"TRELVIX_E2E_PROBE", probe.data(), kMaxPath));
  const std::string line =
      Utf8(Field(parameters) + L'\t' + Field(CurrentDirectory()) + L'\t' +
           std::to_wstring(startup.dwFlags) + L'\t' + std::to_wstring(startup.wShowWindow) + L'\t' +
           Field(LongForm(parameters)) + L'\t' + Field(probe) + L'\n');
  HANDLE file = CreateFileW(LogPath().c_str(), FILE_APPEND_DATA,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == line.size() ? 0 : 1;
}
