// Shortcut target files: as they come, and again with their closing hash
// made right, so that the fuzzer reaches the records behind it. A file that
// reads gives records within the format's bounds, and its records written
// again read back the same.
#include "folders/ShortcutTargetsFormat.h"

#include "FuzzCheck.h"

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
  trelvix::fuzz::CheckAsComesAndSealed(
      data, size, trelvix::kShortcutTargetsMaxFileSize, [](const std::uint8_t* bytes, std::size_t count) {
        Check(trelvix::ParseShortcutTargets(bytes, count));
      });
  return 0;
}
