#include "ui/graphics/IconParser.h"

#include <algorithm>
#include <cstring>

namespace trelvix {

namespace {

// Limits for damaged or hostile files, beside those in the header.
constexpr std::uint32_t kLargestImage = 1u << 20;
constexpr std::uint16_t kMostImages = 256;
constexpr std::uint32_t kMostDirectoryEntries = 4096;
constexpr std::uint16_t kMostSections = 96;

// Icon files and icon group resources.
constexpr std::size_t kIconHeaderBytes = 6;  // reserved, type, count (16 bits each)
constexpr std::size_t kFileEntryBytes = 16;  // facts, then the image's offset (32 bits)
constexpr std::size_t kGroupEntryBytes = 14; // facts, then the icon resource's id (16 bits)
constexpr std::uint16_t kIconType = 1;
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
constexpr int kPngDepth = 32; // what a PNG image counts as where the directory says nothing

// A bitmap image's header (BITMAPINFOHEADER).
constexpr std::uint32_t kBitmapHeaderBytes = 40;
constexpr std::uint32_t kUncompressed = 0; // BI_RGB
constexpr std::size_t kColourBytes = 4;    // an RGBQUAD

// Programs (the PE format).
constexpr std::uint16_t kDosSignature = 0x5A4D;    // "MZ"
constexpr std::uint32_t kPeSignature = 0x00004550; // "PE\0\0"
constexpr std::size_t kNewHeaderAt = 0x3C;
constexpr std::size_t kFileHeaderBytes = 20;
constexpr std::uint16_t kOptional32 = 0x10B;
constexpr std::uint16_t kOptional64 = 0x20B;
constexpr std::size_t kDirectoriesAt32 = 96; // NumberOfRvaAndSizes lies just before
constexpr std::size_t kDirectoriesAt64 = 112;
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::size_t kDataDirectoryBytes = 8;
constexpr std::size_t kSectionBytes = 40;
constexpr std::size_t kResourceDirectoryBytes = 16;
constexpr std::size_t kResourceEntryBytes = 8;
constexpr std::size_t kResourceDataBytes = 16;
constexpr std::uint32_t kResourceIcon = 3;
constexpr std::uint32_t kResourceGroupIcon = 14;
constexpr std::uint32_t kSubdirectory = 0x80000000;
constexpr std::uint32_t kNamed = 0x80000000;
constexpr int kLargestResourceId = 0xFFFF;

// Little-endian fields at given places, never beyond the bytes' end.
class ByteReader {
public:
  explicit ByteReader(ByteSpan bytes) : bytes_(bytes) {}
  std::size_t Size() const { return bytes_.size(); }
  bool Has(std::size_t at, std::size_t count) const {
    return at <= bytes_.size() && count <= bytes_.size() - at;
  }
  // The count bytes at at; none where they do not all lie here.
  std::optional<ByteSpan> Piece(std::uint64_t at, std::uint64_t count) const {
    if (at > bytes_.size() || count > bytes_.size() - at) return std::nullopt;
    return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
  }
  bool U8(std::size_t at, std::uint8_t& value) const {
    if (!Has(at, 1)) return false;
    value = bytes_[at];
    return true;
  }
  bool U16(std::size_t at, std::uint16_t& value) const {
    if (!Has(at, 2)) return false;
    value = static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    return true;
  }
  bool U32(std::size_t at, std::uint32_t& value) const {
    if (!Has(at, 4)) return false;
    value = static_cast<std::uint32_t>(bytes_[at]) |
            static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
            static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
            static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
    return true;
  }
  bool I32(std::size_t at, std::int32_t& value) const {
    std::uint32_t raw = 0;
    if (!U32(at, raw)) return false;
    value = static_cast<std::int32_t>(raw);
    return true;
  }

private:
  ByteSpan bytes_;
};

// What an icon file's and a group resource's directory say of each image.
struct ImageFacts {
  int Width = 0;
  int Height = 0;
  int BitCount = 0; // 0 where the directory leaves it out
  std::uint32_t Bytes = 0;
  std::uint32_t Where = 0; // an icon file: the image's offset; a group: its icon's id
};

int Side(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

// The directory of an icon file or group: header, then count entries of
// entryBytes. None where it is damaged.
std::optional<std::vector<ImageFacts>> ReadImageDirectory(const ByteReader& bytes,
                                                          std::size_t entryBytes) {
  std::uint16_t reserved = 1, type = 0, count = 0;
  if (!bytes.U16(0, reserved) || !bytes.U16(2, type) || !bytes.U16(4, count) || reserved != 0 ||
      type != kIconType || count == 0 || count > kMostImages ||
      !bytes.Has(kIconHeaderBytes, count * entryBytes))
    return std::nullopt;
  std::vector<ImageFacts> images(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kIconHeaderBytes + i * entryBytes;
    std::uint8_t width = 0, height = 0;
    std::uint16_t bitCount = 0, id = 0;
    ImageFacts& facts = images[i];
    bytes.U8(at, width);
    bytes.U8(at + 1, height);
    bytes.U16(at + 6, bitCount);
    bytes.U32(at + 8, facts.Bytes);
    if (entryBytes == kFileEntryBytes)
      bytes.U32(at + 12, facts.Where);
    else
      bytes.U16(at + 12, id), facts.Where = id;
    facts.Width = Side(width);
    facts.Height = Side(height);
    facts.BitCount = bitCount;
  }
  return images;
}

bool IsPng(ByteSpan image) {
  return image.size() >= sizeof(kPngSignature) &&
         std::memcmp(image.data(), kPngSignature, sizeof(kPngSignature)) == 0;
}

// An image's depth as its own header gives it; 0 when it cannot tell.
int OwnDepth(ByteSpan image) {
  if (IsPng(image)) return kPngDepth;
  std::uint16_t bitCount = 0;
  ByteReader(image).U16(14, bitCount);
  return bitCount;
}

// The image of the wanted size with the most colours; -1 for none. The
// directory's bit count ranks; where it says 0, the image's own header does.
template <class ImageOf>
int BestImage(const std::vector<ImageFacts>& images, int width, int height, ImageOf imageOf) {
  int best = -1, bestDepth = -1;
  for (std::size_t i = 0; i < images.size(); ++i) {
    const ImageFacts& facts = images[i];
    if (facts.Width != width || facts.Height != height) continue;
    int depth = facts.BitCount;
    if (depth == 0)
      if (std::optional<ByteSpan> image = imageOf(facts)) depth = OwnDepth(*image);
    if (depth > bestDepth) best = static_cast<int>(i), bestDepth = depth;
  }
  return best;
}

// An icon image as stored: a bitmap header, a colour table, colours (bottom
// row first), then a one-bit mask in which a set bit is transparent. (A masked
// pixel with a colour would invert what lies below; a picture cannot, so it is
// transparent.)
std::optional<IconPixels> DecodeImage(ByteSpan image, int width, int height) {
  const ByteReader data(image);
  if (IsPng(image)) return std::nullopt;
  std::uint32_t headerBytes = 0, compression = 0, coloursUsed = 0;
  std::int32_t storedWidth = 0, storedHeight = 0;
  std::uint16_t planes = 0, bits = 0;
  if (!data.U32(0, headerBytes) || headerBytes < kBitmapHeaderBytes || !data.Has(0, headerBytes) ||
      !data.I32(4, storedWidth) || !data.I32(8, storedHeight) || !data.U16(12, planes) ||
      !data.U16(14, bits) || !data.U32(16, compression) || !data.U32(32, coloursUsed))
    return std::nullopt;
  if (storedWidth != width || storedHeight != 2 * height || planes != 1 ||
      compression != kUncompressed ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return std::nullopt;
  // A paletted image's table holds the colours used (all of its depth's when
  // 0); a true-colour image may carry an optional table of coloursUsed too,
  // which its pixels follow.
  const std::size_t fullTable = bits > 8 ? 0 : std::size_t{1} << bits;
  const std::size_t tableSize =
      coloursUsed != 0 && (bits > 8 || coloursUsed < fullTable) ? coloursUsed : fullTable;
  if (tableSize > data.Size() / kColourBytes) return std::nullopt;
  const std::size_t colourStride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  const std::size_t maskStride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  const std::size_t tableAt = headerBytes;
  const std::size_t coloursAt = tableAt + tableSize * kColourBytes;
  const std::size_t maskAt = coloursAt + colourStride * height;
  if (!data.Has(coloursAt, colourStride * height) || !data.Has(maskAt, maskStride * height))
    return std::nullopt;
  const std::uint8_t* bytes = image.data();
  const std::size_t paletteSize = bits > 8 ? 0 : tableSize;
  auto palette = [&](std::size_t index) {
    if (index >= paletteSize) return std::uint32_t{0};
    const std::uint8_t* entry = bytes + tableAt + index * kColourBytes;
    return static_cast<std::uint32_t>(entry[2]) << 16 | entry[1] << 8 | entry[0];
  };
  auto masked = [&](int x, int y) {
    return (bytes[maskAt + maskStride * (height - 1 - y) + x / 8] & (0x80 >> (x % 8))) != 0;
  };
  // A 32-bit image whose alpha is all 0 has none: its mask tells then.
  bool hasAlpha = false;
  IconPixels picture{width, height,
                     std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* colours = bytes + coloursAt + colourStride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      std::uint32_t rgb = 0, alpha = 0xFF;
      switch (bits) {
      case 32:
        rgb = colours[x * 4 + 2] << 16 | colours[x * 4 + 1] << 8 | colours[x * 4];
        alpha = colours[x * 4 + 3];
        hasAlpha |= alpha != 0;
        break;
      case 24:
        rgb = colours[x * 3 + 2] << 16 | colours[x * 3 + 1] << 8 | colours[x * 3];
        break;
      default: {
        const int perByte = 8 / bits;
        const int shift = (perByte - 1 - x % perByte) * bits;
        rgb = palette((colours[x / perByte] >> shift) & ((1 << bits) - 1));
      }
      }
      if (bits != 32 && masked(x, y)) alpha = 0;
      picture.Pixels[static_cast<std::size_t>(y) * width + x] = alpha << 24 | rgb;
    }
  }
  if (bits == 32 && !hasAlpha)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (!masked(x, y)) picture.Pixels[static_cast<std::size_t>(y) * width + x] |= 0xFF000000u;
  // Fully transparent pixels carry no colour.
  for (std::uint32_t& pixel : picture.Pixels)
    if ((pixel >> 24) == 0) pixel = 0;
  return picture;
}

bool WantedSize(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestIconSide && height <= kLargestIconSide;
}

// A program's resource section: directories of entries, three levels deep
// (type, name, language), then the data.
class Resources {
public:
  Resources(ByteSpan section, const ResourceSection& place) : bytes_(section), place_(place) {}

  // The entries (name, offset pairs) of the directory at offset (from the
  // resource directory's start); empty where it is damaged.
  struct Entry {
    std::uint32_t Name;
    std::uint32_t OffsetToData;
  };
  std::vector<Entry> Directory(std::uint32_t offset) const {
    std::uint16_t named = 0, numbered = 0;
    const std::optional<std::size_t> at = DirectoryPlace(offset);
    if (!at || !bytes_.U16(*at + 12, named) || !bytes_.U16(*at + 14, numbered)) return {};
    const std::uint32_t count = std::uint32_t{named} + numbered;
    const std::size_t entriesAt = *at + kResourceDirectoryBytes;
    if (count > kMostDirectoryEntries || !bytes_.Has(entriesAt, count * kResourceEntryBytes))
      return {};
    std::vector<Entry> entries(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      bytes_.U32(entriesAt + i * kResourceEntryBytes, entries[i].Name);
      bytes_.U32(entriesAt + i * kResourceEntryBytes + 4, entries[i].OffsetToData);
    }
    return entries;
  }
  // The subdirectory of the entry with this identifier; none for 0.
  static std::uint32_t WithId(const std::vector<Entry>& entries, std::uint32_t id) {
    for (const Entry& entry : entries)
      if (!(entry.Name & kNamed) && entry.Name == id && (entry.OffsetToData & kSubdirectory))
        return entry.OffsetToData & ~kSubdirectory;
    return 0;
  }
  // The data of the first language of a resource whose names start at offset.
  std::optional<ByteSpan> Data(std::uint32_t offset) const {
    const std::vector<Entry> languages = Directory(offset);
    std::uint32_t address = 0, size = 0;
    if (languages.empty() || (languages[0].OffsetToData & kSubdirectory)) return std::nullopt;
    const std::optional<std::size_t> at = DirectoryPlace(languages[0].OffsetToData);
    if (!at || !bytes_.Has(*at, kResourceDataBytes) || !bytes_.U32(*at, address) ||
        !bytes_.U32(*at + 4, size) || address < place_.Address || size > kLargestImage)
      return std::nullopt;
    return bytes_.Piece(address - place_.Address, size);
  }

private:
  // Where an offset from the resource directory's start lies in the section.
  std::optional<std::size_t> DirectoryPlace(std::uint32_t offset) const {
    const std::uint64_t at = std::uint64_t{place_.DirectoryAddress} - place_.Address + offset;
    if (at >= bytes_.Size()) return std::nullopt;
    return static_cast<std::size_t>(at);
  }

  ByteReader bytes_;
  ResourceSection place_;
};

} // namespace

bool IsProgram(ByteSpan head) {
  std::uint16_t signature = 0;
  return ByteReader(head).U16(0, signature) && signature == kDosSignature;
}

std::optional<IconPixels> ParseIconFile(ByteSpan file, int index, int width, int height) {
  const ByteReader bytes(file);
  if (index != 0 || !WantedSize(width, height) || file.size() > kLargestIconFile)
    return std::nullopt;
  const std::optional<std::vector<ImageFacts>> images = ReadImageDirectory(bytes, kFileEntryBytes);
  if (!images) return std::nullopt;
  auto imageOf = [&](const ImageFacts& facts) {
    return facts.Bytes > kLargestImage ? std::nullopt : bytes.Piece(facts.Where, facts.Bytes);
  };
  const int best = BestImage(*images, width, height, imageOf);
  if (best < 0) return std::nullopt;
  const std::optional<ByteSpan> image = imageOf((*images)[best]);
  return image ? DecodeImage(*image, width, height) : std::nullopt;
}

std::optional<ResourceSection> FindResourceSection(ByteSpan head) {
  const ByteReader bytes(head.first(std::min(head.size(), kProgramHeadBytes)));
  std::int32_t newHeaderAt = 0;
  std::uint32_t signature = 0;
  std::uint16_t sections = 0, optionalBytes = 0, magic = 0;
  if (!IsProgram(head) || !bytes.I32(kNewHeaderAt, newHeaderAt) || newHeaderAt <= 0 ||
      !bytes.U32(static_cast<std::size_t>(newHeaderAt), signature) || signature != kPeSignature)
    return std::nullopt;
  const std::size_t fileHeaderAt = static_cast<std::size_t>(newHeaderAt) + 4;
  const std::size_t optionalAt = fileHeaderAt + kFileHeaderBytes;
  if (!bytes.U16(fileHeaderAt + 2, sections) || !bytes.U16(fileHeaderAt + 16, optionalBytes) ||
      !bytes.U16(optionalAt, magic) || sections == 0 || sections > kMostSections)
    return std::nullopt;
  std::size_t directoriesAt = 0;
  if (magic == kOptional32)
    directoriesAt = kDirectoriesAt32;
  else if (magic == kOptional64)
    directoriesAt = kDirectoriesAt64;
  else
    return std::nullopt;
  const std::size_t resourceAt = directoriesAt + kResourceDirectory * kDataDirectoryBytes;
  std::uint32_t directories = 0, address = 0;
  if (optionalBytes < resourceAt + kDataDirectoryBytes ||
      !bytes.U32(optionalAt + directoriesAt - 4, directories) ||
      directories <= kResourceDirectory || !bytes.U32(optionalAt + resourceAt, address) ||
      address == 0)
    return std::nullopt;
  const std::size_t sectionsAt = optionalAt + optionalBytes;
  for (std::size_t i = 0; i < sections; ++i) {
    const std::size_t at = sectionsAt + i * kSectionBytes;
    std::uint32_t virtualSize = 0, virtualAddress = 0, rawSize = 0, rawAt = 0;
    if (!bytes.U32(at + 8, virtualSize) || !bytes.U32(at + 12, virtualAddress) ||
        !bytes.U32(at + 16, rawSize) || !bytes.U32(at + 20, rawAt))
      return std::nullopt;
    const std::uint32_t size = std::max(virtualSize, rawSize);
    if (address < virtualAddress || address - virtualAddress >= size) continue;
    if (rawSize > kLargestResourceSection) return std::nullopt;
    return ResourceSection{rawAt, rawSize, virtualAddress, address};
  }
  return std::nullopt;
}

std::optional<IconPixels> ParseProgramIcon(ByteSpan section, const ResourceSection& place,
                                           int index, int width, int height) {
  if (!WantedSize(width, height) || place.DirectoryAddress < place.Address ||
      section.size() > kLargestResourceSection)
    return std::nullopt;
  const Resources resources(section, place);
  const std::vector<Resources::Entry> types = resources.Directory(0);
  const std::uint32_t groupsAt = Resources::WithId(types, kResourceGroupIcon);
  const std::uint32_t iconsAt = Resources::WithId(types, kResourceIcon);
  if (groupsAt == 0 || iconsAt == 0) return std::nullopt;
  const std::vector<Resources::Entry> groups = resources.Directory(groupsAt);
  const std::vector<Resources::Entry> icons = resources.Directory(iconsAt);
  // Icons count in the directory's order: named ones first, then by number.
  std::uint32_t groupAt = 0;
  if (index >= 0 && static_cast<std::size_t>(index) < groups.size() &&
      (groups[index].OffsetToData & kSubdirectory))
    groupAt = groups[index].OffsetToData & ~kSubdirectory;
  else if (index < 0 && index >= -kLargestResourceId)
    groupAt = Resources::WithId(groups, static_cast<std::uint32_t>(-index));
  const std::optional<ByteSpan> group = groupAt == 0 ? std::nullopt : resources.Data(groupAt);
  if (!group) return std::nullopt;
  const std::optional<std::vector<ImageFacts>> images =
      ReadImageDirectory(ByteReader(*group), kGroupEntryBytes);
  if (!images) return std::nullopt;
  auto imageOf = [&](const ImageFacts& facts) -> std::optional<ByteSpan> {
    const std::uint32_t iconAt = Resources::WithId(icons, facts.Where);
    return iconAt == 0 ? std::nullopt : resources.Data(iconAt);
  };
  const int best = BestImage(*images, width, height, imageOf);
  if (best < 0) return std::nullopt;
  const std::optional<ByteSpan> image = imageOf((*images)[best]);
  return image ? DecodeImage(*image, width, height) : std::nullopt;
}

std::optional<IconPixels> ParseIconPicture(ByteSpan file, int index, int width, int height) {
  if (!IsProgram(file)) return ParseIconFile(file, index, width, height);
  const std::optional<ResourceSection> place = FindResourceSection(file);
  if (!place || place->FileOffset > file.size()) return std::nullopt;
  const ByteSpan section = file.subspan(static_cast<std::size_t>(place->FileOffset));
  return ParseProgramIcon(section.first(std::min<std::size_t>(section.size(), place->Bytes)),
                          *place, index, width, height);
}

} // namespace trelvix
