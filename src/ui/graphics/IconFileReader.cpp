#include "ui/graphics/IconFileReader.h"

#include "ui/core/Handles.h"
#include "ui/graphics/IconParser.h"

#include <algorithm>
#include <vector>

namespace trelvix {

namespace {

using UniqueFile = UniqueHandle<HANDLE, &CloseHandle>;

// Bytes are read in pieces of this size, so that a small file costs a small
// buffer whatever the bound on what is read.
constexpr DWORD kReadPiece = 64 << 10;

// A file on disk opened for reading. The path can come from a shortcut's icon
// location, which anybody can write: a pipe's server must not act as the
// user (identification-level impersonation at most), and neither pipes nor
// devices are read.
class DiskFile {
public:
  explicit DiskFile(const std::wstring& path) {
    HANDLE handle = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    handle_.reset(handle);
    if (GetFileType(handle) != FILE_TYPE_DISK) handle_.reset();
  }
  bool Ok() const { return handle_ != nullptr; }

  // At most limit bytes from offset on; fewer where the file ends first.
  std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t limit) const {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < limit) {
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

private:
  UniqueFile handle_;
};

std::optional<IconPixels> ReadPixels(const DiskFile& file, int index, int width, int height) {
  const std::vector<std::uint8_t> head = file.Read(0, kProgramHeadBytes);
  if (!IsProgram(head)) {
    // One more byte than an icon file may have tells one that is too large.
    const std::vector<std::uint8_t> whole =
        head.size() < kProgramHeadBytes ? head : file.Read(0, kLargestIconFile + 1);
    return ParseIconFile(whole, index, width, height);
  }
  const std::optional<ResourceSection> place = FindResourceSection(head);
  if (!place) return std::nullopt;
  return ParseProgramIcon(file.Read(place->FileOffset, place->Bytes), *place, index, width, height);
}

} // namespace

std::optional<IconPicture> ReadIconPicture(const std::wstring& file, int index, int width,
                                           int height) {
  const DiskFile opened(file);
  if (!opened.Ok()) return std::nullopt;
  std::optional<IconPixels> pixels = ReadPixels(opened, index, width, height);
  if (!pixels) return std::nullopt;
  return IconPicture(pixels->Width, pixels->Height, std::move(pixels->Pixels));
}

} // namespace trelvix
