#pragma once
// The shell link (.lnk) binary format, read without any platform call (so that
// the reader, which takes whatever bytes a shortcut file holds, can be built
// and fuzzed anywhere). All numbers little-endian:
//   header (76 bytes): size 0x4C, the shell link class id, link flags, the
//     target's attributes, its times and size, the icon index, ...
//   the target's ID list (when flagged): u16 size, then that many bytes
//   LinkInfo (when flagged): where the target lay, on a volume (a local base
//     path) or on a share (a net name), plus a common path suffix; ANSI
//     strings, and UTF-16 ones when its header is 0x24 bytes or more
//   string data (each when flagged): name, relative path, working folder,
//     arguments, icon location; u16 count, then UTF-16 or ANSI characters
//   extra data blocks: u32 size, u32 signature, the block; ends with a block
//     of size < 4
// Only what a menu needs is taken: the target's path, its attributes as
// recorded, and the icon location. ANSI text is taken only where it is plain
// ASCII, which every code page reads alike; anything else goes to the shell.
#include <cstddef>
#include <cstdint>
#include <string>

namespace trelvix {

// What a shortcut file's bytes say about its target and its icon.
struct LinkFileContent {
  enum class Answer {
    // Target and the icon are as the shortcut recorded them.
    Read,
    // A well-formed shortcut whose target only the shell can derive: known by
    // its ID list alone (a Control Panel item, say), through a special or
    // known folder, an advertised (installer) shortcut, a relative path only,
    // text in a code page, or a path too long for the shell's answer.
    NeedsShell,
    // Not a shortcut, or bytes that contradict themselves (a size or offset
    // past the end, a string without its end).
    Damaged,
  };
  Answer Outcome = Answer::Damaged;
  // The target's path (UTF-16 code units, whatever the width of wchar_t);
  // with TargetHasVariables, its %NAME%s are still to be expanded.
  std::wstring Target;
  bool TargetHasVariables = false;
  std::uint32_t TargetAttributes = 0; // as recorded when the shortcut was saved
  // The icon location, its %NAME%s still to be expanded; empty when the
  // shortcut names no icon of its own (IconIndex is then 0).
  std::wstring IconFile;
  std::int32_t IconIndex = 0;
};

// Shortcut files are a few kilobytes; a larger one is not read at all.
constexpr std::size_t kLinkFileMaxSize = 1u << 20;
// The longest path or icon location answered (in UTF-16 code units, without
// the end): the shell answers in buffers of MAX_PATH (260) characters.
constexpr std::size_t kLinkFileMaxPath = 259;

LinkFileContent ParseLinkFile(const std::uint8_t* data, std::size_t size);

} // namespace trelvix
