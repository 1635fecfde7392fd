#include "ui/graphics/IconFileReader.h"

#include "ui/core/Handles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace trelvix {

namespace {

using UniqueFile = UniqueHandle<HANDLE, &CloseHandle>;

// Limits for damaged or hostile files.
constexpr DWORD kLargestImage = 1 << 20;
constexpr WORD kMostImages = 256;
constexpr DWORD kMostDirectoryEntries = 4096;
constexpr WORD kMostSections = 96;

constexpr WORD kIconType = 1; // of an icon file's header
constexpr WORD kResourceIcon = 3;
constexpr WORD kResourceGroupIcon = 14;
constexpr DWORD kSubdirectory = 0x80000000;
constexpr DWORD kNamed = 0x80000000;
constexpr BYTE kPngSignature[] = {0x89, 'P', 'N', 'G'};

#pragma pack(push, 2)
// The header of an icon file and of a group-icon resource.
struct IconHeader {
  WORD Reserved;
  WORD Type;
  WORD Count;
};
// What both say of each image; an icon file then gives the image's place in
// the file, a group-icon resource the identifier of its icon resource.
struct ImageFacts {
  BYTE Width; // 0 stands for 256
  BYTE Height;
  BYTE ColourCount;
  BYTE Reserved;
  WORD Planes;
  WORD BitCount;
  DWORD Bytes;
};
struct FileImageEntry {
  ImageFacts Facts;
  DWORD Offset;
};
struct ResourceImageEntry {
  ImageFacts Facts;
  WORD Id;
};
#pragma pack(pop)
static_assert(sizeof(IconHeader) == 6 && sizeof(FileImageEntry) == 16 &&
              sizeof(ResourceImageEntry) == 14);

// Reads whole pieces at given places, never beyond the file's end.
class File {
public:
  explicit File(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    handle_.reset(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
    LARGE_INTEGER size{};
    if (handle_ && GetFileSizeEx(handle_.get(), &size))
      size_ = static_cast<ULONGLONG>(size.QuadPart);
  }
  bool Ok() const { return handle_ && size_ > 0; }

  bool Read(ULONGLONG offset, void* buffer, DWORD bytes) const {
    if (offset > size_ || bytes > size_ - offset) return false;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ReadFile(handle_.get(), buffer, bytes, &read, &at) && read == bytes;
  }
  template <class T> bool Read(ULONGLONG offset, T& value) const {
    return Read(offset, &value, sizeof(T));
  }
  bool Read(ULONGLONG offset, DWORD bytes, std::vector<BYTE>& data) const {
    if (bytes > kLargestImage) return false;
    data.resize(bytes);
    return Read(offset, data.data(), bytes);
  }

private:
  UniqueFile handle_;
  ULONGLONG size_ = 0;
};

int Side(BYTE stored) { return stored == 0 ? 256 : stored; }

// The image of the wanted size with the most colours; -1 for none.
template <class Entry> int BestImage(const std::vector<Entry>& entries, int width, int height) {
  int best = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    const ImageFacts& facts = entries[i].Facts;
    if (Side(facts.Width) != width || Side(facts.Height) != height) continue;
    if (best < 0 || facts.BitCount > entries[best].Facts.BitCount) best = static_cast<int>(i);
  }
  return best;
}

// An icon image as stored: a bitmap header, colours (bottom row first), then
// a one-bit mask in which a set bit is transparent. (A masked pixel with a
// colour would invert what lies below; a picture cannot, so it is transparent.)
std::optional<IconPicture> DecodeImage(const std::vector<BYTE>& data, int width, int height) {
  if (data.size() >= sizeof(kPngSignature) &&
      std::memcmp(data.data(), kPngSignature, sizeof(kPngSignature)) == 0)
    return std::nullopt;
  BITMAPINFOHEADER header{};
  if (data.size() < sizeof(header)) return std::nullopt;
  std::memcpy(&header, data.data(), sizeof(header));
  const int bits = header.biBitCount;
  if (header.biSize < sizeof(header) || header.biSize > data.size() || header.biWidth != width ||
      header.biHeight != 2 * height || header.biPlanes != 1 || header.biCompression != BI_RGB ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return std::nullopt;
  const size_t paletteSize =
      bits > 8 ? 0
               : (header.biClrUsed != 0 && header.biClrUsed < (1u << bits) ? header.biClrUsed
                                                                           : 1u << bits);
  const size_t colourStride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(width) + 31) / 32 * 4;
  const size_t paletteAt = header.biSize;
  const size_t coloursAt = paletteAt + paletteSize * sizeof(RGBQUAD);
  const size_t maskAt = coloursAt + colourStride * height;
  if (maskAt + maskStride * height > data.size()) return std::nullopt;
  auto palette = [&](size_t index) {
    if (index >= paletteSize) return std::uint32_t{0};
    const BYTE* entry = data.data() + paletteAt + index * sizeof(RGBQUAD);
    return static_cast<std::uint32_t>(entry[2]) << 16 | entry[1] << 8 | entry[0];
  };
  // A 32-bit image whose alpha is all 0 has none: its mask tells then.
  bool hasAlpha = false;
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const BYTE* colours = data.data() + coloursAt + colourStride * (height - 1 - y);
    const BYTE* mask = data.data() + maskAt + maskStride * (height - 1 - y);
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
      const bool transparent = mask[x / 8] & (0x80 >> (x % 8));
      pixels[static_cast<size_t>(y) * width + x] = (bits == 32    ? alpha
                                                    : transparent ? 0
                                                                  : 0xFF)
                                                       << 24 |
                                                   rgb;
    }
  }
  if (bits == 32 && !hasAlpha)
    for (int y = 0; y < height; ++y) {
      const BYTE* mask = data.data() + maskAt + maskStride * (height - 1 - y);
      for (int x = 0; x < width; ++x)
        if (!(mask[x / 8] & (0x80 >> (x % 8))))
          pixels[static_cast<size_t>(y) * width + x] |= 0xFF000000u;
    }
  // Fully transparent pixels carry no colour.
  for (std::uint32_t& pixel : pixels)
    if ((pixel >> 24) == 0) pixel = 0;
  return IconPicture(width, height, std::move(pixels));
}

std::optional<IconPicture> ReadIconFile(const File& file, int index, int width, int height) {
  IconHeader header{};
  if (index != 0 || !file.Read(0, header) || header.Reserved != 0 || header.Type != kIconType ||
      header.Count == 0 || header.Count > kMostImages)
    return std::nullopt;
  std::vector<FileImageEntry> entries(header.Count);
  if (!file.Read(sizeof(header), entries.data(),
                 static_cast<DWORD>(entries.size() * sizeof(FileImageEntry))))
    return std::nullopt;
  const int best = BestImage(entries, width, height);
  std::vector<BYTE> image;
  if (best < 0 || !file.Read(entries[best].Offset, entries[best].Facts.Bytes, image))
    return std::nullopt;
  return DecodeImage(image, width, height);
}

// The resources of a program or library.
class Resources {
public:
  explicit Resources(const File& file) : file_(file) { ok_ = ReadHeaders(); }
  bool Ok() const { return ok_; }

  // The entries of the resource directory at offset (from the resources' start).
  bool Directory(DWORD offset, std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY>& entries) const {
    IMAGE_RESOURCE_DIRECTORY directory{};
    if (!ReadResource(offset, &directory, sizeof(directory))) return false;
    const DWORD count = DWORD{directory.NumberOfNamedEntries} + directory.NumberOfIdEntries;
    if (count == 0 || count > kMostDirectoryEntries) return false;
    entries.resize(count);
    return ReadResource(offset + sizeof(directory), entries.data(),
                        count * sizeof(IMAGE_RESOURCE_DIRECTORY_ENTRY));
  }
  // The subdirectory of the entry with this identifier; none for 0.
  DWORD WithId(const std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY>& entries, DWORD id) const {
    for (const auto& entry : entries)
      if (!(entry.Name & kNamed) && entry.Name == id && (entry.OffsetToData & kSubdirectory))
        return entry.OffsetToData & ~kSubdirectory;
    return 0;
  }
  // The data of the first language of a resource whose names start at offset.
  bool Data(DWORD offset, std::vector<BYTE>& data) const {
    std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY> languages;
    if (!Directory(offset, languages) || (languages[0].OffsetToData & kSubdirectory)) return false;
    IMAGE_RESOURCE_DATA_ENTRY entry{};
    ULONGLONG at = 0;
    return ReadResource(languages[0].OffsetToData, &entry, sizeof(entry)) &&
           FileOffset(entry.OffsetToData, at) && file_.Read(at, entry.Size, data);
  }

private:
  bool ReadHeaders() {
    IMAGE_DOS_HEADER dos{};
    DWORD signature = 0;
    IMAGE_FILE_HEADER header{};
    WORD magic = 0;
    if (!file_.Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0)
      return false;
    const ULONGLONG ntAt = static_cast<ULONGLONG>(dos.e_lfanew);
    const ULONGLONG optionalAt = ntAt + sizeof(signature) + sizeof(header);
    if (!file_.Read(ntAt, signature) || signature != IMAGE_NT_SIGNATURE ||
        !file_.Read(ntAt + sizeof(signature), header) || !file_.Read(optionalAt, magic) ||
        header.NumberOfSections == 0 || header.NumberOfSections > kMostSections)
      return false;
    IMAGE_DATA_DIRECTORY resources{};
    if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
      IMAGE_OPTIONAL_HEADER32 optional{};
      if (header.SizeOfOptionalHeader < sizeof(optional) || !file_.Read(optionalAt, optional) ||
          optional.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_RESOURCE)
        return false;
      resources = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
      IMAGE_OPTIONAL_HEADER64 optional{};
      if (header.SizeOfOptionalHeader < sizeof(optional) || !file_.Read(optionalAt, optional) ||
          optional.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_RESOURCE)
        return false;
      resources = optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    } else {
      return false;
    }
    sections_.resize(header.NumberOfSections);
    if (resources.VirtualAddress == 0 ||
        !file_.Read(optionalAt + header.SizeOfOptionalHeader, sections_.data(),
                    static_cast<DWORD>(sections_.size() * sizeof(IMAGE_SECTION_HEADER))))
      return false;
    start_ = resources.VirtualAddress;
    return true;
  }

  // Where a place in the loaded image lies in the file.
  bool FileOffset(DWORD address, ULONGLONG& offset) const {
    for (const IMAGE_SECTION_HEADER& section : sections_) {
      const DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
      if (address >= section.VirtualAddress && address - section.VirtualAddress < size) {
        offset = ULONGLONG{section.PointerToRawData} + (address - section.VirtualAddress);
        return true;
      }
    }
    return false;
  }
  bool ReadResource(DWORD offset, void* buffer, DWORD bytes) const {
    ULONGLONG at = 0;
    return offset < MAXDWORD - start_ && FileOffset(start_ + offset, at) &&
           file_.Read(at, buffer, bytes);
  }

  const File& file_;
  std::vector<IMAGE_SECTION_HEADER> sections_;
  DWORD start_ = 0;
  bool ok_ = false;
};

std::optional<IconPicture> ReadProgram(const File& file, int index, int width, int height) {
  Resources resources(file);
  std::vector<IMAGE_RESOURCE_DIRECTORY_ENTRY> types, groups, icons;
  if (!resources.Ok() || !resources.Directory(0, types)) return std::nullopt;
  const DWORD groupsAt = resources.WithId(types, kResourceGroupIcon);
  const DWORD iconsAt = resources.WithId(types, kResourceIcon);
  if (groupsAt == 0 || iconsAt == 0 || !resources.Directory(groupsAt, groups) ||
      !resources.Directory(iconsAt, icons))
    return std::nullopt;
  // Icons count in the directory's order: named ones first, then by number.
  DWORD groupAt = 0;
  if (index >= 0 && static_cast<size_t>(index) < groups.size() &&
      (groups[index].OffsetToData & kSubdirectory))
    groupAt = groups[index].OffsetToData & ~kSubdirectory;
  else if (index < 0 && index > -0x10000)
    groupAt = resources.WithId(groups, static_cast<DWORD>(-index));
  std::vector<BYTE> group;
  IconHeader header{};
  if (groupAt == 0 || !resources.Data(groupAt, group) || group.size() < sizeof(header))
    return std::nullopt;
  std::memcpy(&header, group.data(), sizeof(header));
  if (header.Type != kIconType || header.Count == 0 ||
      group.size() < sizeof(header) + header.Count * sizeof(ResourceImageEntry))
    return std::nullopt;
  std::vector<ResourceImageEntry> entries(header.Count);
  std::memcpy(entries.data(), group.data() + sizeof(header),
              entries.size() * sizeof(ResourceImageEntry));
  const int best = BestImage(entries, width, height);
  const DWORD iconAt = best < 0 ? 0 : resources.WithId(icons, entries[best].Id);
  std::vector<BYTE> image;
  if (iconAt == 0 || !resources.Data(iconAt, image)) return std::nullopt;
  return DecodeImage(image, width, height);
}

} // namespace

std::optional<IconPicture> ReadIconPicture(const std::wstring& file, int index, int width,
                                           int height) {
  const File opened(file);
  WORD start = 0;
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !opened.Ok() ||
      !opened.Read(0, start))
    return std::nullopt;
  return start == IMAGE_DOS_SIGNATURE ? ReadProgram(opened, index, width, height)
                                      : ReadIconFile(opened, index, width, height);
}

} // namespace trelvix
