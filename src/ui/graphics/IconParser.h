#pragma once
// Parsing of icon files (.ico) and of the icon resources of programs and
// libraries, from bytes already read. Plain C++ with no platform call, so that
// it builds anywhere and can be fuzzed natively: these bytes come from files
// that anybody can put on a Desktop.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace trelvix {

using ByteSpan = std::span<const std::uint8_t>;

// An icon image's pixels: Width x Height values 0xAARRGGBB, rows from the top,
// colours not multiplied by their alpha; alpha 0 is transparent.
struct IconPixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

// Bounds on what is read of a file. A larger icon file or resource section
// gives no picture here (the platform's own icon calls serve then).
inline constexpr int kLargestIconSide = 256;
inline constexpr std::size_t kLargestIconFile = 4u << 20;
inline constexpr std::size_t kLargestResourceSection = 16u << 20;
// A program's headers lie in its first bytes; this many are read to find them.
inline constexpr std::size_t kProgramHeadBytes = 64u << 10;

// Whether a file whose first bytes are head is a program or library (else it
// is taken for an icon file).
bool IsProgram(ByteSpan head);

// The image of exactly width x height of an icon file, which holds one icon
// (index 0). None for a damaged file or an image in a form not read here
// (only uncompressed bitmaps of 1, 4, 8, 24 or 32 bits per pixel are).
std::optional<IconPixels> ParseIconFile(ByteSpan file, int index, int width, int height);

// Where a program's resources lie, found from its first kProgramHeadBytes.
struct ResourceSection {
  std::uint64_t FileOffset = 0;       // where the section's bytes start in the file
  std::uint32_t Bytes = 0;            // how many the file holds (at most kLargestResourceSection)
  std::uint32_t Address = 0;          // where the section starts once loaded
  std::uint32_t DirectoryAddress = 0; // where the resource directory starts once loaded
};
std::optional<ResourceSection> FindResourceSection(ByteSpan head);

// The image of exactly width x height of the program's icon at index, given
// the bytes of its resource section (fewer than place.Bytes if the file ends
// early). Icons count as the shell counts them: the index-th icon group in the
// resource directory's order; a negative index is a group's identifier.
std::optional<IconPixels> ParseProgramIcon(ByteSpan section, const ResourceSection& place,
                                           int index, int width, int height);

// Either of the above on a whole file held in memory.
std::optional<IconPixels> ParseIconPicture(ByteSpan file, int index, int width, int height);

} // namespace trelvix
