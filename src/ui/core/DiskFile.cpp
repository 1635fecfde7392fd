#include "ui/core/DiskFile.h"

#include <algorithm>

namespace trelvix {

namespace {
// Bytes are read in pieces of this size, so that a small file costs a small
// buffer whatever the bound on what is read.
constexpr DWORD kReadPiece = 64 << 10;
} // namespace

DiskFile::DiskFile(const std::wstring& path) {
  HANDLE handle = CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  handle_.reset(handle);
  if (GetFileType(handle) != FILE_TYPE_DISK) handle_.reset();
}

std::vector<std::uint8_t> DiskFile::Read(std::uint64_t offset, std::size_t limit) const {
  std::vector<std::uint8_t> bytes;
  while (handle_ && bytes.size() < limit) {
    const std::size_t had = bytes.size();
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(kReadPiece, limit - had));
    bytes.resize(had + wanted);
    const std::uint64_t at = offset + had;
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(at);
    place.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD read = 0;
    if (!ReadFile(handle_.get(), bytes.data() + had, wanted, &read, &place)) read = 0;
    bytes.resize(had + read);
    if (read < wanted) break;
  }
  return bytes;
}

} // namespace trelvix
