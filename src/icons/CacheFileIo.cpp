/*
 * Reads and replaces whole files in a folder under the user's local application data. An empty
 * path, which is what a missing folder yields, makes both reading and replacing fail at once.
 * Reading gives all the bytes or none, while replacing writes a neighbouring file, closes it and
 * then moves it over the old one.
 */
#include "icons/CacheFileIo.h"

#include "ui/core/Handles.h"

#include <shlobj.h>

namespace trelvix {

namespace {

constexpr wchar_t kCacheFolder[] = L"\\Trelvix\\";

using UniqueFile = UniqueHandle<HANDLE, &CloseHandle>;

UniqueFile OpenFile(const std::wstring& path, DWORD access, DWORD disposition) {
  HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null; mapped to null, it
  // lets callers simply test the handle.
  return UniqueFile(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

} // namespace

std::wstring CacheFilePath(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)) ||
      !folder[0])
    return {};
  return std::wstring(folder) + kCacheFolder + name;
}

std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::wstring& path,
                                                       std::size_t mostBytes) {
  if (path.empty()) return std::nullopt;
  UniqueFile file = OpenFile(path, GENERIC_READ, OPEN_EXISTING);
  LARGE_INTEGER size{};
  // The size is checked before the buffer is made, so an oversized file costs no memory.
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<ULONGLONG>(size.QuadPart) > mostBytes)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // An empty file gives an empty vector, not none; a short read is a failure.
  if (!bytes.empty() &&
      (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
       read != bytes.size()))
    return std::nullopt;
  return bytes;
}

bool ReplaceCacheFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  if (path.empty()) return false;
  const std::wstring folder = FolderOf(path);
  if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);
  // A name of this process's own, so that two copies never write one file.
  const std::wstring written = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
  bool ok = false;
  {
    // The scope closes the handle before the move: without FILE_SHARE_DELETE, renaming the still
    // open file would fail.
    UniqueFile file = OpenFile(written, GENERIC_WRITE, CREATE_ALWAYS);
    DWORD count = 0;
    ok = file &&
         WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr) &&
         count == bytes.size();
  }
  // Neither flushed nor moved with write-through: it is a cache, and a file
  // torn by a crash is caught by its hash and ignored.
  if (ok) ok = MoveFileExW(written.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
  // After a failed write or move the new file is removed, and the old one at path stays as it was.
  if (!ok) DeleteFileW(written.c_str());
  return ok;
}

} // namespace trelvix
