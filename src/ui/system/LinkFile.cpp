#include "ui/system/LinkFile.h"

#include "ui/core/DiskFile.h"
#include "ui/system/Environment.h"
#include "ui/system/LinkFileFormat.h"
#include "ui/system/ShellPath.h"

namespace trelvix {

namespace {

// What the file's bytes answer; none where the shell has to.
std::optional<ShortcutInfo> ReadOwn(const std::wstring& path) {
  const DiskFile file(ExtendedLengthPath(path));
  if (!file.Ok()) return std::nullopt;
  // One byte more than the bound tells a file that is too large.
  const std::vector<std::uint8_t> bytes = file.Read(0, kLinkFileMaxSize + 1);
  LinkFileContent content = ParseLinkFile(bytes.data(), bytes.size());
  if (content.Outcome != LinkFileContent::Answer::Read) return std::nullopt;
  ShortcutInfo info;
  info.Target =
      content.TargetHasVariables ? ExpandEnvironment(content.Target) : std::move(content.Target);
  if (info.Target.empty() || info.Target.size() > kLinkFileMaxPath) return std::nullopt;
  info.TargetAttributes = content.TargetAttributes;
  if (!content.IconFile.empty()) {
    info.IconFile = ExpandEnvironment(content.IconFile);
    info.IconIndex = content.IconIndex;
  }
  return info;
}

} // namespace

std::optional<ShortcutInfo> ReadShortcutFile(const std::wstring& path, ShortcutReader& shell) {
  if (std::optional<ShortcutInfo> info = ReadOwn(path)) return info;
  return shell.Read(path);
}

} // namespace trelvix
