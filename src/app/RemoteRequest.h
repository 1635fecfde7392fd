#pragma once
// The bytes of a request to the running copy, read and written without any
// platform call (the reader takes whatever another process sent, so it is
// built and fuzzed anywhere). RemoteCommand.h tells how they travel.
//
// All numbers little-endian:
//   u32      the command, a TrelvixCommand
//   for 1 menu, 2 options, 3 exit: nothing more (4 bytes in all)
//   for 4 a folder's menu:
//     u32    the folder's path length in UTF-16 code units: 1..kRemoteRequestMaxPath
//     u16[]  the path, no NUL among them and none after them
// Nothing may follow.
#include "app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// The longest path the platform takes (its extended-length limit).
inline constexpr std::uint32_t kRemoteRequestMaxPath = 32767;

struct RemoteRequest {
  TrelvixCommand Command = TrelvixCommand::Menu;
  std::wstring Folder; // UTF-16 code units, whatever the width of wchar_t; FolderMenu only

  bool operator==(const RemoteRequest&) const = default;
};

// The request of these bytes; none for anything else: an unknown command, a
// size that is not the command's, a path that is empty, too long, not ending
// where its length says, or holds a NUL.
std::optional<RemoteRequest> ParseRemoteRequest(const std::uint8_t* data, std::size_t size);

// The bytes of request; empty for one that ParseRemoteRequest would refuse.
std::vector<std::uint8_t> RemoteRequestBytes(const RemoteRequest& request);

} // namespace trelvix
