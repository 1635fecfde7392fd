#pragma once
// The icon cache file's format, read and written without any platform call
// (so that the reader, which takes whatever bytes the file holds, can be
// built and fuzzed anywhere).
//
// Version 1, all numbers little-endian:
//   8 bytes   magic "TrvxIcn\x1A"
//   u32       version (1)
//   u32       picture width, u32 picture height: 1..kMaxSide each; every
//             picture of the file has this size
//   u32       entry count: at most kMaxEntries
//   per entry:
//     u32     key length in UTF-16 code units: 1..kMaxKeyLength
//     u16[]   the key
//     u64     when a menu last showed the picture (a file time)
//     u32[]   width x height pixels 0xAARRGGBB, rows from the top
//   u32       FNV-1a hash of every byte before it
// Nothing may follow. The whole file is at most kMaxFileSize bytes; a
// writer that has more drops the pictures shown longest ago first.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

struct IconCacheEntry {
  std::wstring Key; // UTF-16 code units, whatever the width of wchar_t
  std::uint64_t LastUsed = 0;
  std::vector<std::uint32_t> Pixels;
};

struct IconCacheContents {
  int Width = 0;
  int Height = 0;
  std::vector<IconCacheEntry> Entries;
};

constexpr std::uint32_t kIconCacheVersion = 1;
constexpr int kIconCacheMaxSide = 256;
constexpr std::uint32_t kIconCacheMaxEntries = 8192;
constexpr std::uint32_t kIconCacheMaxKeyLength = 4096;
constexpr std::size_t kIconCacheMaxFileSize = 4u << 20;

// The contents of a cache file's bytes; none for anything but a whole,
// undamaged file of this version (a truncated, foreign or damaged one).
std::optional<IconCacheContents> ParseIconCache(const std::uint8_t* data, std::size_t size);

// The bytes of a cache file holding as many of the entries as the bounds
// allow, the most recently used first. Entries whose pixels do not fit the
// size, or whose key is empty or too long, are left out.
std::vector<std::uint8_t> SerializeIconCache(const IconCacheContents& contents);

} // namespace trelvix
