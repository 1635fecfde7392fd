#pragma once
// The format of the file that keeps what shortcuts point to, read and written
// without any platform call (so that the reader, which takes whatever bytes
// the file holds, can be built and fuzzed anywhere).
//
// Version 1, all numbers little-endian:
//   8 bytes   magic "TrvxLnk\x1A"
//   u32       version (1)
//   u32       entry count: at most kShortcutTargetsMaxEntries
//   per entry:
//     u32     the shortcut's path length in UTF-16 code units: 1..kShortcutTargetsMaxPath
//     u16[]   the path
//     u64     the shortcut file's size, u64 its last-write time (a file time)
//     u64     when a menu last showed it (a file time)
//     u32     the target's path length: 0..kShortcutTargetsMaxPath
//     u16[]   the target's path
//     u32     the target's attributes as the shortcut recorded them
//     u32     1 when the target itself was asked, else 0
//     u32     the attributes it answered (INVALID_FILE_ATTRIBUTES: none there)
//   u32       FNV-1a hash of every byte before it
// Nothing may follow. The whole file is at most kShortcutTargetsMaxFileSize
// bytes; a writer that has more drops the shortcuts shown longest ago first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// What is known of one shortcut file, as it was when it was read.
struct ShortcutTargetRecord {
  std::wstring Path; // the shortcut's (UTF-16 code units, whatever the width of wchar_t)
  std::uint64_t Size = 0;
  std::uint64_t LastWrite = 0;
  std::uint64_t LastUsed = 0;
  std::wstring Target; // empty for a shortcut to no file (or one that could not be read)
  std::uint32_t Recorded = 0; // the target's attributes as the shortcut recorded them
  bool Asked = false;         // the target itself was asked
  std::uint32_t Answered = 0; // what it answered
  bool operator==(const ShortcutTargetRecord&) const = default;
};

constexpr std::uint32_t kShortcutTargetsVersion = 1;
constexpr std::uint32_t kShortcutTargetsMaxEntries = 8192;
constexpr std::uint32_t kShortcutTargetsMaxPath = 32767;
constexpr std::size_t kShortcutTargetsMaxFileSize = 2u << 20;

// The records in a file's bytes; none for anything but a whole, undamaged
// file of this version (a truncated, foreign or damaged one).
std::optional<std::vector<ShortcutTargetRecord>> ParseShortcutTargets(const std::uint8_t* data,
                                                                     std::size_t size);

// The bytes of a file holding as many of the records as the bounds allow,
// the most recently used first. Records with an empty or too long path or
// target are left out.
std::vector<std::uint8_t> SerializeShortcutTargets(const std::vector<ShortcutTargetRecord>& records);

} // namespace trelvix
