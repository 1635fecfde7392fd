#pragma once
#include "ui/core/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trelvix {

// A file on disk opened for reading, others free to read, write and delete it
// meanwhile. The path can come from a shortcut, which anybody can write: a
// pipe's server must not act as the user (identification-level impersonation
// at most), and neither pipes nor devices are read.
class DiskFile {
public:
  explicit DiskFile(const std::wstring& path);
  bool Ok() const { return handle_ != nullptr; }

  // At most limit bytes from offset on; fewer where the file ends first.
  std::vector<std::uint8_t> Read(std::uint64_t offset, std::size_t limit) const;

private:
  UniqueKernelHandle handle_;
};

} // namespace trelvix
