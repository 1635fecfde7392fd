// Turns a text picture into a 16-colour (4-bit) Windows picture: an .ico with
// one 32x32 image, or a .bmp of any size.
//
//   make_picture PICTURE.txt OUTPUT.ico
//   make_picture PICTURE.txt OUTPUT.bmp
//
// The text: '#' starts a comment line. A "palette" line is followed by exactly
// 16 lines "C RRGGBB" (C: the character that stands for that colour in the
// picture; the order is the palette order). A "transparent C" line names the
// character of transparent pixels (icons only). A "picture" line is followed
// by its rows, top row first, all of the same length: 32 rows of 32
// characters for an icon.
//
// A host tool: it runs on the build machine, so it uses only standard C++.
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kIconSize = 32;
constexpr int kColours = 16;
constexpr int kBitsPerPixel = 4;

struct Picture {
  std::array<std::uint32_t, kColours> palette{}; // 0xRRGGBB
  std::map<char, int> index;                     // picture character -> palette index
  char transparent = 0;
  std::vector<std::string> rows;
};

[[noreturn]] void Fail(int line, const std::string& message) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

Picture Parse(std::istream& in) {
  Picture picture;
  enum class Section { None, Palette, Picture } section = Section::None;
  int colours = 0;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    if (text == "palette") {
      section = Section::Palette;
      continue;
    }
    if (text == "picture") {
      section = Section::Picture;
      continue;
    }
    if (text.rfind("transparent ", 0) == 0 && text.size() == 13) {
      picture.transparent = text[12];
      continue;
    }
    if (section == Section::Palette) {
      std::istringstream fields(text);
      std::string character, hex;
      if (!(fields >> character >> hex) || character.size() != 1 || hex.size() != 6)
        Fail(line, "expected a palette entry \"C RRGGBB\"");
      for (char digit : hex)
        if (!std::isxdigit(static_cast<unsigned char>(digit))) Fail(line, "not a hex colour");
      if (colours == kColours) Fail(line, "more than 16 palette entries");
      if (picture.index.count(character[0])) Fail(line, "character used twice");
      picture.palette[colours] = static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16));
      picture.index[character[0]] = colours++;
    } else if (section == Section::Picture) {
      if (!picture.rows.empty() && text.size() != picture.rows.front().size())
        Fail(line, "the rows differ in length");
      for (char c : text)
        if (c != picture.transparent && !picture.index.count(c))
          Fail(line, std::string("unknown character '") + c + "'");
      picture.rows.push_back(text);
    } else {
      Fail(line, "text outside the palette and picture sections");
    }
  }
  if (colours != kColours) throw std::runtime_error("the palette needs 16 entries");
  if (picture.rows.empty() || picture.rows.front().empty())
    throw std::runtime_error("the picture is empty");
  if (picture.transparent && picture.index.count(picture.transparent))
    throw std::runtime_error("the transparent character is also a colour");
  return picture;
}

class Writer {
public:
  void U8(std::uint8_t value) { bytes_.push_back(value); }
  void U16(std::uint16_t value) {
    U8(value & 0xFF);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

int Colour(const Picture& picture, int x, int y) {
  char c = picture.rows[y][x];
  return c == picture.transparent ? 0 : picture.index.at(c);
}

void WritePalette(Writer& out, const Picture& picture) {
  for (std::uint32_t rgb : picture.palette) { // RGBQUAD: blue, green, red, 0
    out.U8(rgb & 0xFF);
    out.U8((rgb >> 8) & 0xFF);
    out.U8((rgb >> 16) & 0xFF);
    out.U8(0);
  }
}

std::vector<std::uint8_t> EncodeIcon(const Picture& picture) {
  constexpr int kSize = kIconSize;
  if (picture.rows.size() != kSize || picture.rows.front().size() != kSize)
    throw std::runtime_error("an icon picture needs 32 rows of 32 characters");
  constexpr std::uint32_t kHeaderSize = 40;
  constexpr std::uint32_t kPaletteSize = kColours * 4;
  constexpr std::uint32_t kColourRow = kSize * kBitsPerPixel / 8; // already a multiple of 4
  constexpr std::uint32_t kMaskRow = 4;                           // 32 bits, padded to 32 bits
  constexpr std::uint32_t kImageSize =
      kHeaderSize + kPaletteSize + kColourRow * kSize + kMaskRow * kSize;
  constexpr std::uint32_t kDirectorySize = 6 + 16;

  Writer out;
  // ICONDIR and its one entry.
  out.U16(0);
  out.U16(1); // icon
  out.U16(1); // one image
  out.U8(kSize);
  out.U8(kSize);
  out.U8(kColours);
  out.U8(0);
  out.U16(1); // planes
  out.U16(kBitsPerPixel);
  out.U32(kImageSize);
  out.U32(kDirectorySize);
  // BITMAPINFOHEADER: the height counts the colour bitmap and the mask.
  out.U32(kHeaderSize);
  out.U32(kSize);
  out.U32(kSize * 2);
  out.U16(1);
  out.U16(kBitsPerPixel);
  out.U32(0); // BI_RGB
  out.U32(kColourRow * kSize + kMaskRow * kSize);
  out.U32(0);
  out.U32(0);
  out.U32(kColours);
  out.U32(0);
  WritePalette(out, picture);
  // Rows bottom-up. A transparent pixel is colour 0 (black) under a set mask bit,
  // so the screen shows through unchanged.
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; x += 2)
      out.U8(static_cast<std::uint8_t>(Colour(picture, x, y) << 4 | Colour(picture, x + 1, y)));
  }
  for (int y = kSize - 1; y >= 0; --y) {
    std::uint32_t mask = 0;
    for (int x = 0; x < kSize; ++x)
      if (picture.rows[y][x] == picture.transparent) mask |= 0x80000000u >> x;
    // Most significant bit first within each byte.
    out.U8(mask >> 24);
    out.U8((mask >> 16) & 0xFF);
    out.U8((mask >> 8) & 0xFF);
    out.U8(mask & 0xFF);
  }
  return out.Bytes();
}

// A bottom-up 4-bit BMP file with the picture's palette.
std::vector<std::uint8_t> EncodeBitmap(const Picture& picture) {
  if (picture.transparent) throw std::runtime_error("a bitmap has no transparent pixels");
  const auto width = static_cast<std::uint32_t>(picture.rows.front().size());
  const auto height = static_cast<std::uint32_t>(picture.rows.size());
  const std::uint32_t row = (width * kBitsPerPixel + 31) / 32 * 4; // padded to 32 bits
  constexpr std::uint32_t kFileHeaderSize = 14;
  constexpr std::uint32_t kInfoHeaderSize = 40;
  constexpr std::uint32_t kPaletteSize = kColours * 4;
  const std::uint32_t bitsOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;

  Writer out;
  // BITMAPFILEHEADER
  out.U8('B');
  out.U8('M');
  out.U32(bitsOffset + row * height);
  out.U32(0);
  out.U32(bitsOffset);
  // BITMAPINFOHEADER
  out.U32(kInfoHeaderSize);
  out.U32(width);
  out.U32(height);
  out.U16(1);
  out.U16(kBitsPerPixel);
  out.U32(0); // BI_RGB
  out.U32(row * height);
  out.U32(0);
  out.U32(0);
  out.U32(kColours);
  out.U32(0);
  WritePalette(out, picture);
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    std::vector<std::uint8_t> bytes(row, 0);
    for (std::uint32_t x = 0; x < width; ++x)
      bytes[x / 2] |=
          static_cast<std::uint8_t>(Colour(picture, static_cast<int>(x), y) << (x % 2 ? 0 : 4));
    for (std::uint8_t byte : bytes) out.U8(byte);
  }
  return out.Bytes();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !(EndsWith(argv[2], ".ico") || EndsWith(argv[2], ".bmp"))) {
    std::cerr << "usage: make_picture PICTURE.txt OUTPUT.ico|OUTPUT.bmp\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error("cannot read the picture");
    const Picture picture = Parse(in);
    const auto bytes = EndsWith(argv[2], ".ico") ? EncodeIcon(picture) : EncodeBitmap(picture);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the picture");
  } catch (const std::exception& error) {
    std::cerr << argv[1] << ": " << error.what() << '\n';
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
