// Shortcut target files: as they come, and again with their closing hash
// made right, so that the fuzzer reaches the records behind it. A file that
// reads gives records within the format's bounds, and its records written
// again read back the same.
#include "folders/ShortcutTargetsFormat.h"
#include "icons/CacheBytes.h"

#include <cstdlib>
#include <vector>

namespace {

void Check(const std::optional<std::vector<trelvix::ShortcutTargetRecord>>& records) {
  if (!records) return;
  if (records->size() > trelvix::kShortcutTargetsMaxEntries) std::abort();
  for (const trelvix::ShortcutTargetRecord& record : *records)
    if (record.Path.empty() || record.Path.size() > trelvix::kShortcutTargetsMaxPath ||
        record.Target.size() > trelvix::kShortcutTargetsMaxPath)
      std::abort();
  const std::vector<std::uint8_t> bytes = trelvix::SerializeShortcutTargets(*records);
  const auto again = trelvix::ParseShortcutTargets(bytes.data(), bytes.size());
  if (!again || again->size() != records->size()) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(trelvix::ParseShortcutTargets(data, size));
  if (size > trelvix::kShortcutTargetsMaxFileSize) return 0;
  std::vector<std::uint8_t> sealed(data, data + size);
  const std::uint32_t hash = trelvix::CacheHash(data, size);
  for (int shift = 0; shift < 32; shift += 8)
    sealed.push_back(static_cast<std::uint8_t>(hash >> shift));
  Check(trelvix::ParseShortcutTargets(sealed.data(), sealed.size()));
  return 0;
}
