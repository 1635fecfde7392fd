/*
 * Converts a request to bytes and back, with no state kept between calls. Both directions apply
 * the same limits, so whatever the writer produces the reader turns back into an equal request. A
 * refusal is an empty result, no request or no bytes, and never a partial one.
 */
#include "app/RemoteRequest.h"

namespace trelvix {

namespace {

constexpr std::size_t kNumberSize = 4;
constexpr std::size_t kUnitSize = 2;

// Built byte by byte, so neither the host's byte order nor the alignment of the buffer matters.
// Each byte is widened before its shift, which keeps the top one out of a signed int's sign bit.
std::uint32_t ReadNumber(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void WriteNumber(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool IsPlainCommand(std::uint32_t number) {
  return number == static_cast<std::uint32_t>(TrelvixCommand::Menu) ||
         number == static_cast<std::uint32_t>(TrelvixCommand::Options) ||
         number == static_cast<std::uint32_t>(TrelvixCommand::Exit);
}

bool IsGoodPath(const std::wstring& path) {
  if (path.empty() || path.size() > kRemoteRequestMaxPath) return false;
  for (wchar_t unit : path) {
    if (unit == L'\0') return false;
    // Where wchar_t is wider, a unit beyond 16 bits has no UTF-16 form.
    if ((static_cast<std::uint32_t>(unit) & ~std::uint32_t{0xFFFF}) != 0) return false;
  }
  return true;
}

} // namespace

std::optional<RemoteRequest> ParseRemoteRequest(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kNumberSize) return std::nullopt;
  const std::uint32_t number = ReadNumber(data);
  if (IsPlainCommand(number)) {
    if (size != kNumberSize) return std::nullopt;
    return RemoteRequest{static_cast<TrelvixCommand>(number), {}};
  }
  if (number != static_cast<std::uint32_t>(TrelvixCommand::FolderMenu)) return std::nullopt;
  // Must come before the length is read and before 8 is subtracted from the unsigned size, which
  // would otherwise wrap. For a path of 3 units the size is 8 + 3 x 2 = 14, and 14 - 8 matches the
  // 6 bytes of text.
  if (size < 2 * kNumberSize) return std::nullopt;
  const std::uint32_t length = ReadNumber(data + kNumberSize);
  if (length == 0 || length > kRemoteRequestMaxPath) return std::nullopt;
  // The text ends exactly where its length says: nothing missing, nothing after.
  if (size - 2 * kNumberSize != static_cast<std::size_t>(length) * kUnitSize) return std::nullopt;
  RemoteRequest request{TrelvixCommand::FolderMenu, {}};
  request.Folder.reserve(length);
  const std::uint8_t* unit = data + 2 * kNumberSize;
  for (std::uint32_t i = 0; i < length; ++i, unit += kUnitSize) {
    // Low byte first: 0x41 0x00 becomes 0x0041. Surrogates are not checked for pairing.
    const auto value = static_cast<wchar_t>(unit[0] | unit[1] << 8);
    if (value == L'\0') return std::nullopt;
    request.Folder.push_back(value);
  }
  return request;
}

std::vector<std::uint8_t> RemoteRequestBytes(const RemoteRequest& request) {
  std::vector<std::uint8_t> out;
  const auto number = static_cast<std::uint32_t>(request.Command);
  if (IsPlainCommand(number)) {
    // These commands have no place for a folder in their bytes, so one is refused rather than
    // silently dropped.
    if (!request.Folder.empty()) return out;
    WriteNumber(out, number);
    return out;
  }
  if (request.Command != TrelvixCommand::FolderMenu || !IsGoodPath(request.Folder)) return out;
  out.reserve(2 * kNumberSize + request.Folder.size() * kUnitSize);
  WriteNumber(out, number);
  WriteNumber(out, static_cast<std::uint32_t>(request.Folder.size()));
  for (wchar_t unit : request.Folder) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  return out;
}

} // namespace trelvix
