// Shortcut (.lnk) files: whatever their bytes, a reading stays within them,
// and an answer is within the bounds the reader states.
#include "ui/system/LinkFileFormat.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using Answer = trelvix::LinkFileContent::Answer;
  const trelvix::LinkFileContent content = trelvix::ParseLinkFile(data, size);
  if (content.Outcome == Answer::Read) {
    if (content.Target.empty() || content.Target.size() > trelvix::kLinkFileMaxPath ||
        content.IconFile.size() > trelvix::kLinkFileMaxPath ||
        (content.IconFile.empty() && content.IconIndex != 0))
      std::abort();
  } else if (!content.Target.empty() || !content.IconFile.empty()) {
    std::abort();
  }
  return 0;
}
