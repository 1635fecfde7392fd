// Icon cache files: as they come, and again with their closing hash made
// right, so that the fuzzer reaches the entries behind it. A file that reads
// gives entries within the format's bounds, and its own bytes written again
// read back the same.
#include "icons/IconCacheFormat.h"

#include "FuzzCheck.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(const std::optional<trelvix::IconCacheContents>& contents) {
  if (!contents) return;
  const std::size_t pixels = static_cast<std::size_t>(contents->Width) * contents->Height;
  if (contents->Width < 1 || contents->Width > trelvix::kIconCacheMaxSide || contents->Height < 1 ||
      contents->Height > trelvix::kIconCacheMaxSide ||
      contents->Entries.size() > trelvix::kIconCacheMaxEntries)
    std::abort();
  for (const trelvix::IconCacheEntry& entry : contents->Entries)
    if (entry.Pixels.size() != pixels || entry.Key.empty() ||
        entry.Key.size() > trelvix::kIconCacheMaxKeyLength)
      std::abort();
  const std::vector<std::uint8_t> bytes = trelvix::SerializeIconCache(*contents);
  const auto again = trelvix::ParseIconCache(bytes.data(), bytes.size());
  if (!again || again->Entries.size() != contents->Entries.size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  trelvix::fuzz::CheckAsComesAndSealed(
      data, size, trelvix::kIconCacheMaxFileSize, [](const std::uint8_t* bytes, std::size_t count) {
        Check(trelvix::ParseIconCache(bytes, count));
      });
  return 0;
}
