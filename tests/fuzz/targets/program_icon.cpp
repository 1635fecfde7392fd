// Programs and libraries (PE): their headers, resource directory, icon groups
// and icon images, found the way the reader finds them in a file on disk.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trelvix::ByteSpan file(data, size);
  // The first two icons in the directory's order, and the one numbered 1.
  for (int index : {0, 1, -1})
    for (int side : {16, 32})
      trelvix::fuzz::CheckPicture(trelvix::ParseIconPicture(file, index, side, side), side, side);
  return 0;
}
