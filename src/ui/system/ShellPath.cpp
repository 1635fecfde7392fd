#include "ui/system/ShellPath.h"

#include <windows.h>

#include <string_view>

namespace trelvix {

namespace {

// A working directory needs room for its trailing backslash and the zero.
constexpr size_t kShellPathLimit = MAX_PATH - 2;
// A folder's path leaves room for a file name of 8.3 characters.
constexpr size_t kPlainPathLimit = MAX_PATH - 12;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// The full path that path names: relative parts, "/" and "." and ".."
// resolved as the file functions resolve a plain path.
std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

// A drive's or a share's path; not a URL, nor a name the shell looks up.
bool IsAbsoluteFilePath(const std::wstring& path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  const bool drive =
      path.size() >= 3 &&
      ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
      path[1] == L':' && separator(path[2]);
  return drive || (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}

std::wstring WithoutLongPrefix(const std::wstring& path) {
  // The UNC prefix begins with the plain one, so it must be tested first.
  if (path.starts_with(kLongUncPrefix)) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.starts_with(kLongPrefix)) return path.substr(kLongPrefix.size());
  return path;
}

} // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
  if (path.size() < kPlainPathLimit || path.starts_with(kLongPrefix) ||
      path.starts_with(kDevicePrefix))
    return path;
  const std::wstring full = FullPath(path);
  if (full.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + full.substr(2);
  return std::wstring(kLongPrefix) + full;
}

std::wstring ShellPath(const std::wstring& path) {
  if (path.size() <= kShellPathLimit || !IsAbsoluteFilePath(path)) return path;
  const std::wstring longForm = ExtendedLengthPath(path);
  const DWORD size = GetShortPathNameW(longForm.c_str(), nullptr, 0);
  if (size == 0) return longForm;
  std::wstring shortForm(size, L'\0');
  const DWORD written = GetShortPathNameW(longForm.c_str(), shortForm.data(), size);
  if (written == 0 || written >= size) return longForm;
  shortForm.resize(written);
  shortForm = WithoutLongPrefix(shortForm);
  return shortForm.size() <= kShellPathLimit ? shortForm : longForm;
}

} // namespace trelvix
