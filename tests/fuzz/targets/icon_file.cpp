// Icon files (.ico): every size a menu may ask for.
#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const trelvix::ByteSpan file(data, size);
  for (int side : trelvix::fuzz::kSides)
    trelvix::fuzz::CheckPicture(trelvix::ParseIconFile(file, 0, side, side), side, side);
  return 0;
}
