#include "ui/system/LinkFileFormat.h"

#include <optional>

namespace trelvix {

namespace {

using Answer = LinkFileContent::Answer;

constexpr std::uint32_t kHeaderSize = 0x4C;
// {00021401-0000-0000-C000-000000000046} as it lies in the file.
constexpr std::uint8_t kLinkClassId[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                           0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Link flags.
constexpr std::uint32_t kHasTargetIdList = 0x1;
constexpr std::uint32_t kHasLinkInfo = 0x2;
constexpr std::uint32_t kHasName = 0x4;
constexpr std::uint32_t kHasRelativePath = 0x8;
constexpr std::uint32_t kHasWorkingDir = 0x10;
constexpr std::uint32_t kHasArguments = 0x20;
constexpr std::uint32_t kHasIconLocation = 0x40;
constexpr std::uint32_t kIsUnicode = 0x80;
constexpr std::uint32_t kForceNoLinkInfo = 0x100;
constexpr std::uint32_t kHasExpString = 0x200;
constexpr std::uint32_t kHasDarwinId = 0x1000;
constexpr std::uint32_t kHasExpIcon = 0x4000;

// LinkInfo.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kLinkInfoUnicodeHeaderSize = 0x24;
constexpr std::uint32_t kVolumeIdAndLocalBasePath = 0x1;
constexpr std::uint32_t kCommonNetworkRelativeLink = 0x2;
constexpr std::uint32_t kNetworkLinkSize = 0x14;

// Extra data blocks.
constexpr std::uint32_t kEnvironmentBlock = 0xA0000001;
constexpr std::uint32_t kDarwinBlock = 0xA0000006;
constexpr std::uint32_t kIconEnvironmentBlock = 0xA0000007;
constexpr std::uint32_t kSpecialFolderBlock = 0xA0000005;
constexpr std::uint32_t kKnownFolderBlock = 0xA000000B;
// The environment blocks: an ANSI path of 260 bytes, then a UTF-16 one of 260
// characters.
constexpr std::uint32_t kEnvironmentBlockSize = 0x314;
constexpr std::size_t kEnvironmentAnsiAt = 8;
constexpr std::size_t kEnvironmentUnicodeAt = 8 + 260;
constexpr std::size_t kEnvironmentChars = 260;

// The bytes of a file or of a part of it; every read is checked against its end.
class Bytes {
public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t Size() const { return size_; }
  // The part of count bytes at offset; none past the end.
  std::optional<Bytes> Part(std::size_t offset, std::size_t count) const {
    if (offset > size_ || count > size_ - offset) return std::nullopt;
    return Bytes(data_ + offset, count);
  }
  template <class T> std::optional<T> Number(std::size_t offset) const {
    if (offset > size_ || sizeof(T) > size_ - offset) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = value << 8 | data_[offset + i];
    return static_cast<T>(value);
  }
  bool Equals(std::size_t offset, const std::uint8_t* other, std::size_t count) const {
    if (offset > size_ || count > size_ - offset) return false;
    for (std::size_t i = 0; i < count; ++i)
      if (data_[offset + i] != other[i]) return false;
    return true;
  }
  const std::uint8_t* At(std::size_t offset) const { return data_ + offset; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Text as read: none when it runs past its bytes, Ansi when it is in a code
// page and not plain ASCII.
struct Text {
  std::wstring Value;
  bool Ansi = false;
};

// A UTF-16 string that ends with a 0 within bytes, from offset on.
std::optional<Text> UnicodeString(const Bytes& bytes, std::size_t offset) {
  Text text;
  for (std::size_t at = offset;; at += 2) {
    const std::optional<std::uint16_t> unit = bytes.Number<std::uint16_t>(at);
    if (!unit) return std::nullopt;
    if (*unit == 0) return text;
    text.Value.push_back(static_cast<wchar_t>(*unit));
  }
}

// An ANSI string that ends with a 0 within bytes, from offset on.
std::optional<Text> AnsiString(const Bytes& bytes, std::size_t offset) {
  Text text;
  for (std::size_t at = offset;; ++at) {
    const std::optional<std::uint8_t> unit = bytes.Number<std::uint8_t>(at);
    if (!unit) return std::nullopt;
    if (*unit == 0) return text;
    // A '?' stands where a character had no form in the code page (no file
    // name holds one).
    if (*unit >= 0x80 || *unit == '?') text.Ansi = true;
    text.Value.push_back(static_cast<wchar_t>(*unit));
  }
}

// What the LinkInfo says the target's path is.
struct LinkInfoPath {
  Answer Outcome = Answer::NeedsShell;
  std::wstring Path;
};

LinkInfoPath ReadLinkInfo(const Bytes& info) {
  const auto headerSize = info.Number<std::uint32_t>(4);
  const auto flags = info.Number<std::uint32_t>(8);
  const auto localBaseAt = info.Number<std::uint32_t>(16);
  const auto networkAt = info.Number<std::uint32_t>(20);
  const auto suffixAt = info.Number<std::uint32_t>(24);
  if (!headerSize || !flags || !localBaseAt || !networkAt || !suffixAt ||
      *headerSize < kLinkInfoHeaderSize || *headerSize > info.Size())
    return {Answer::Damaged, {}};
  const bool unicode = *headerSize >= kLinkInfoUnicodeHeaderSize;
  const auto localBaseUnicodeAt = unicode ? info.Number<std::uint32_t>(28) : 0u;
  const auto suffixUnicodeAt = unicode ? info.Number<std::uint32_t>(32) : 0u;
  if (!localBaseUnicodeAt || !suffixUnicodeAt) return {Answer::Damaged, {}};

  // The UTF-16 form where there is one, else the ANSI one.
  auto pick = [&](std::uint32_t ansiAt, std::uint32_t unicodeAt) -> std::optional<Text> {
    if (unicodeAt) return UnicodeString(info, unicodeAt);
    return AnsiString(info, ansiAt);
  };
  std::optional<Text> suffix = pick(*suffixAt, *suffixUnicodeAt);
  if (!suffix) return {Answer::Damaged, {}};

  std::optional<Text> base;
  bool share = false;
  if (*flags & kVolumeIdAndLocalBasePath) {
    base = pick(*localBaseAt, *localBaseUnicodeAt);
  } else if (*flags & kCommonNetworkRelativeLink) {
    const auto networkSize = info.Number<std::uint32_t>(*networkAt);
    if (!networkSize || *networkSize < kNetworkLinkSize) return {Answer::Damaged, {}};
    const std::optional<Bytes> network = info.Part(*networkAt, *networkSize);
    const auto netNameAt = network ? network->Number<std::uint32_t>(8) : std::nullopt;
    if (!netNameAt) return {Answer::Damaged, {}};
    // Past the fixed part come the offsets of the UTF-16 forms.
    const auto netNameUnicodeAt =
        *netNameAt > kNetworkLinkSize ? network->Number<std::uint32_t>(20) : 0u;
    if (!netNameUnicodeAt) return {Answer::Damaged, {}};
    base = *netNameUnicodeAt ? UnicodeString(*network, *netNameUnicodeAt)
                             : AnsiString(*network, *netNameAt);
    share = true;
  } else {
    return {Answer::NeedsShell, {}};
  }
  if (!base) return {Answer::Damaged, {}};
  if (base->Ansi || suffix->Ansi || base->Value.empty()) return {Answer::NeedsShell, {}};
  std::wstring path = std::move(base->Value);
  if (!suffix->Value.empty()) {
    // A share's name and the path on it, or a volume's base path and the rest.
    if (share && path.back() != L'\\') path.push_back(L'\\');
    path += suffix->Value;
  }
  return {Answer::Read, std::move(path)};
}

// The path of an environment block: the UTF-16 form, else the ANSI one.
std::optional<Text> EnvironmentPath(const Bytes& block) {
  const std::optional<Bytes> unicode = block.Part(kEnvironmentUnicodeAt, kEnvironmentChars * 2);
  const std::optional<Bytes> ansi = block.Part(kEnvironmentAnsiAt, kEnvironmentChars);
  if (!unicode || !ansi) return std::nullopt;
  std::optional<Text> path = UnicodeString(*unicode, 0);
  if (path && !path->Value.empty()) return path;
  return AnsiString(*ansi, 0);
}

} // namespace

LinkFileContent ParseLinkFile(const std::uint8_t* data, std::size_t size) {
  LinkFileContent content;
  if (!data || size > kLinkFileMaxSize) return content;
  const Bytes file(data, size);
  const auto headerSize = file.Number<std::uint32_t>(0);
  const auto flagsRead = file.Number<std::uint32_t>(20);
  const auto attributes = file.Number<std::uint32_t>(24);
  const auto iconIndex = file.Number<std::int32_t>(56);
  if (!headerSize || *headerSize != kHeaderSize || size < kHeaderSize ||
      !file.Equals(4, kLinkClassId, sizeof(kLinkClassId)) || !flagsRead || !attributes ||
      !iconIndex)
    return content;
  const std::uint32_t flags = *flagsRead;
  std::size_t at = kHeaderSize;

  if (flags & kHasTargetIdList) {
    const auto idListSize = file.Number<std::uint16_t>(at);
    if (!idListSize || !file.Part(at + 2, *idListSize)) return content;
    at += 2 + *idListSize;
  }

  LinkInfoPath linkInfo;
  if (flags & kHasLinkInfo) {
    const auto infoSize = file.Number<std::uint32_t>(at);
    const std::optional<Bytes> info = infoSize ? file.Part(at, *infoSize) : std::nullopt;
    if (!info) return content;
    if (!(flags & kForceNoLinkInfo)) linkInfo = ReadLinkInfo(*info);
    if (linkInfo.Outcome == Answer::Damaged) return content;
    at += *infoSize;
  }

  // The strings, in the order of their flags; only the icon location is kept.
  std::optional<Text> iconLocation;
  for (const std::uint32_t flag :
       {kHasName, kHasRelativePath, kHasWorkingDir, kHasArguments, kHasIconLocation}) {
    if (!(flags & flag)) continue;
    const auto count = file.Number<std::uint16_t>(at);
    const std::size_t bytes = count ? std::size_t{*count} * ((flags & kIsUnicode) ? 2 : 1) : 0;
    const std::optional<Bytes> string = count ? file.Part(at + 2, bytes) : std::nullopt;
    if (!string) return content;
    if (flag == kHasIconLocation) {
      // Some writers count the string's closing 0 in: the text ends there.
      Text text;
      for (std::size_t i = 0; i < *count; ++i) {
        const std::uint16_t unit = (flags & kIsUnicode) ? *string->Number<std::uint16_t>(2 * i)
                                                        : *string->Number<std::uint8_t>(i);
        if (unit == 0) break;
        if (!(flags & kIsUnicode) && (unit >= 0x80 || unit == '?')) text.Ansi = true;
        text.Value.push_back(static_cast<wchar_t>(unit));
      }
      iconLocation = std::move(text);
    }
    at += 2 + bytes;
  }

  bool needsShell = (flags & kHasDarwinId) != 0;
  std::optional<Text> environmentTarget, environmentIcon;
  // The blocks run to one smaller than 4 bytes; a file may also end without it.
  while (file.Size() - at >= 4) {
    const std::uint32_t blockSize = *file.Number<std::uint32_t>(at);
    if (blockSize < 4) break;
    const std::optional<Bytes> block = file.Part(at, blockSize);
    if (!block || blockSize < 8) return content;
    const std::uint32_t signature = *block->Number<std::uint32_t>(4);
    if (signature == kEnvironmentBlock || signature == kIconEnvironmentBlock) {
      if (blockSize != kEnvironmentBlockSize) return content;
      std::optional<Text> path = EnvironmentPath(*block);
      if (!path) return content;
      (signature == kEnvironmentBlock ? environmentTarget : environmentIcon) = std::move(path);
    } else if (signature == kSpecialFolderBlock || signature == kKnownFolderBlock ||
               signature == kDarwinBlock) {
      needsShell = true;
    }
    at += blockSize;
  }

  content.TargetAttributes = *attributes;
  content.Outcome = Answer::NeedsShell;
  if (needsShell) return content;
  std::wstring target;
  bool variables = false;
  if (flags & kHasExpString) {
    if (!environmentTarget || environmentTarget->Ansi || environmentTarget->Value.empty())
      return content;
    target = std::move(environmentTarget->Value);
    variables = true;
  } else if (linkInfo.Outcome == Answer::Read) {
    target = std::move(linkInfo.Path);
  } else {
    return content;
  }
  if ((flags & kHasExpIcon) && environmentIcon && !environmentIcon->Value.empty())
    iconLocation = std::move(environmentIcon);
  std::wstring iconFile = iconLocation ? std::move(iconLocation->Value) : std::wstring();
  if ((iconLocation && iconLocation->Ansi) || target.size() > kLinkFileMaxPath ||
      iconFile.size() > kLinkFileMaxPath)
    return content;
  content.Target = std::move(target);
  content.TargetHasVariables = variables;
  if (!iconFile.empty()) {
    content.IconFile = std::move(iconFile);
    content.IconIndex = *iconIndex;
  }
  content.Outcome = Answer::Read;
  return content;
}

} // namespace trelvix
