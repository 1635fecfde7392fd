/*
 * Shortens a path only when it exceeds 258 characters (MAX_PATH - 2): it adds the long-path
 * prefix, asks for the short form, strips the prefix and measures again. A failure at any step
 * returns the original path.
 */
#include "ui/system/ShellPath.h"

#include <windows.h>

#include <string_view>

namespace trelvix {

namespace {

// A working directory needs room for its trailing backslash and the zero.
constexpr size_t kShellPathLimit = MAX_PATH - 2;

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The path as the file functions take it past MAX_PATH.
std::wstring LongForm(const std::wstring& path) {
  if (path.starts_with(kLongPrefix)) return path;
  // A share such as \\server\docs becomes \\?\UNC\server\docs. The prefix test comes first because
  // a prefixed path also starts with two backslashes.
  if (path.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + path.substr(2);
  return std::wstring(kLongPrefix) + path;
}

std::wstring WithoutLongPrefix(const std::wstring& path) {
  // The UNC prefix begins with the plain one, so it must be tested first.
  if (path.starts_with(kLongUncPrefix)) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.starts_with(kLongPrefix)) return path.substr(kLongPrefix.size());
  return path;
}

} // namespace

std::wstring ShellPath(const std::wstring& path) {
  if (path.size() <= kShellPathLimit) return path;
  const std::wstring longForm = LongForm(path);
  const DWORD size = GetShortPathNameW(longForm.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring shortForm(size, L'\0');
  const DWORD written = GetShortPathNameW(longForm.c_str(), shortForm.data(), size);
  if (written == 0 || written >= size) return path;
  shortForm.resize(written);
  shortForm = WithoutLongPrefix(shortForm);
  return shortForm.size() <= kShellPathLimit ? shortForm : path;
}

} // namespace trelvix
