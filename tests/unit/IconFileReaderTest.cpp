#include "ui/graphics/IconFileReader.h"
#include "MemoryPicture.h"
#include "ScratchDesktop.h"
#include "ui/graphics/IconRenderer.h"
#include "ui/graphics/ImageList.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace trelvix {
namespace {

using test::MemoryPicture;
using test::ScratchDesktop;

using Bytes = std::vector<BYTE>;
// A pixel as 0xAARRGGBB, not multiplied by its alpha; alpha 0 is transparent.
using PixelAt = std::function<std::uint32_t(int x, int y)>;

template <class T> void Append(Bytes& bytes, const T& value) {
  const BYTE* raw = reinterpret_cast<const BYTE*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

// An icon image as icon files keep it: header, palette, colours and mask,
// the bottom row first. Paletted images take their colours from the palette
// by the pixel's blue value. A pixel is transparent in the mask where its
// alpha is 0, or where transparent says so.
Bytes IconImage(int size, int bits, const PixelAt& pixel, const std::vector<RGBQUAD>& palette = {},
                const std::function<bool(int x, int y)>& transparent = {}) {
  Bytes bytes;
  BITMAPINFOHEADER header{sizeof(header), size, 2 * size, 1, static_cast<WORD>(bits), BI_RGB};
  header.biClrUsed = static_cast<DWORD>(palette.size());
  Append(bytes, header);
  for (const RGBQUAD& colour : palette) Append(bytes, colour);
  const size_t colourStride = (static_cast<size_t>(size) * bits + 31) / 32 * 4;
  const size_t maskStride = (static_cast<size_t>(size) + 31) / 32 * 4;
  Bytes colours(colourStride * size, 0), mask(maskStride * size, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const std::uint32_t value = pixel(x, y);
      BYTE* row = colours.data() + colourStride * (size - 1 - y);
      if (bits == 32) {
        std::memcpy(row + x * 4, &value, 4);
      } else if (bits == 24) {
        std::memcpy(row + x * 3, &value, 3);
      } else {
        const int perByte = 8 / bits;
        row[x / perByte] |= (value & 0xFF) << ((perByte - 1 - x % perByte) * bits);
      }
      if (transparent ? transparent(x, y) : (value >> 24) == 0)
        mask[maskStride * (size - 1 - y) + x / 8] |= 0x80 >> (x % 8);
    }
  bytes.insert(bytes.end(), colours.begin(), colours.end());
  bytes.insert(bytes.end(), mask.begin(), mask.end());
  return bytes;
}

struct Image {
  int Size;
  int Bits; // as the directory says it; many files leave it at 0
  Bytes Data;
};

// An icon file holding the images.
Bytes IconFile(const std::vector<Image>& images) {
  Bytes bytes;
  Append(bytes, WORD{0});
  Append(bytes, WORD{1});
  Append(bytes, static_cast<WORD>(images.size()));
  DWORD offset = static_cast<DWORD>(6 + 16 * images.size());
  for (const Image& image : images) {
    const BYTE side = static_cast<BYTE>(image.Size == 256 ? 0 : image.Size);
    Append(bytes, side);
    Append(bytes, side);
    Append(bytes, BYTE{0});
    Append(bytes, BYTE{0});
    Append(bytes, WORD{1});
    Append(bytes, static_cast<WORD>(image.Bits));
    Append(bytes, static_cast<DWORD>(image.Data.size()));
    Append(bytes, offset);
    offset += static_cast<DWORD>(image.Data.size());
  }
  for (const Image& image : images) bytes.insert(bytes.end(), image.Data.begin(), image.Data.end());
  return bytes;
}

bool Save(const std::wstring& path, const Bytes& bytes) {
  return ScratchDesktop::WriteBytes(path, bytes.data(), bytes.size());
}

Bytes Load(const std::wstring& path) {
  Bytes bytes;
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  bytes.resize(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// How the picture read and the platform's own small icon of the file look,
// drawn through image lists on a background: the largest channel difference.
int DifferenceFromThePlatform(const IconPicture& picture, const std::wstring& file, int index,
                              COLORREF background) {
  HICON small = nullptr;
  ExtractIconExW(file.c_str(), index, nullptr, &small, 1);
  UniqueHIcon icon(small);
  if (!icon) return 1000;
  IconRenderer renderer(16, 16);
  const IconPicture platform = renderer.Render(icon.get());
  TImageList read(nullptr), made(nullptr);
  read.AddPictures({&picture});
  made.AddPictures({&platform});
  MemoryPicture expected(16, 16, background), actual(16, 16, background);
  made.Draw(expected.DC(), 0, 0, 0);
  read.Draw(actual.DC(), 0, 0, 0);
  return actual.LargestDifference(expected);
}

bool UnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

class IconFileReaderTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(folder_.Ok()); }
  ScratchDesktop folder_;
};

TEST_F(IconFileReaderTest, IconFilesGiveTheirImageOfTheWantedSizeAsThePlatformDrawsIt) {
  std::vector<RGBQUAD> palette(16);
  for (int i = 0; i < 16; ++i)
    palette[i] = {static_cast<BYTE>(i * 16), static_cast<BYTE>(i * 13), static_cast<BYTE>(i * 8),
                  0}; // black first: icons keep black under their mask
  auto paletteColour = [&](int i) {
    return 0xFF000000u | palette[i].rgbRed << 16 | palette[i].rgbGreen << 8 | palette[i].rgbBlue;
  };
  // Transparent corners; elsewhere a pattern per kind.
  auto corner = [](int x, int y) { return (x < 4 && y < 4) || (x > 11 && y > 11); };
  struct Case {
    const char* What;
    int Bits;
    PixelAt Written;  // what goes into the file
    PixelAt Expected; // what reading gives
    std::function<bool(int x, int y)> Transparent = {};
  };
  const Case cases[] = {
      {"16 colours with a mask", 4,
       [&](int x, int y) { return corner(x, y) ? 0u : 0xFF000000u | (x + y) % 16; },
       [&](int x, int y) { return corner(x, y) ? 0u : paletteColour((x + y) % 16); }},
      {"true colour with a mask", 24,
       [&](int x, int y) {
         return corner(x, y) ? 0u : 0xFF000000u | x * 16 << 16 | y * 16 << 8 | 0x40;
       },
       [&](int x, int y) {
         return corner(x, y) ? 0u : 0xFF000000u | x * 16 << 16 | y * 16 << 8 | 0x40;
       }},
      {"alpha", 32,
       [&](int x, int y) { return static_cast<std::uint32_t>(x * 17) << 24 | (0x2060A0u + y); },
       [&](int x, int y) {
         return x == 0 ? 0u : static_cast<std::uint32_t>(x * 17) << 24 | (0x2060A0u + y);
       }},
      {"32 bits without alpha: the mask tells", 32,
       [&](int x, int y) { return corner(x, y) ? 0u : 0x00102030u + x; },
       [&](int x, int y) { return corner(x, y) ? 0u : 0xFF102030u + x; }, corner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::wstring path = folder_.Directory() + L"test.ico";
    // A larger image first: the one of the wanted size is picked.
    const Image large{32, 32, IconImage(32, 32, [](int, int) { return 0xFFFF0000u; })};
    const Image wanted{16, c.Bits,
                       IconImage(16, c.Bits, c.Written,
                                 c.Bits <= 8 ? palette : std::vector<RGBQUAD>{}, c.Transparent)};
    ASSERT_TRUE(Save(path, IconFile({large, wanted})));
    std::optional<IconPicture> picture = ReadIconPicture(path, 0, 16, 16);
    ASSERT_TRUE(picture);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(picture->Pixels()[y * 16 + x], c.Expected(x, y)) << x << "," << y;
    for (COLORREF background : {RGB(255, 255, 255), RGB(0, 90, 40)})
      EXPECT_LE(DifferenceFromThePlatform(*picture, path, 0, background), 3);
    // An icon file holds one icon; no 24-pixel image here.
    EXPECT_FALSE(ReadIconPicture(path, 1, 16, 16));
    EXPECT_FALSE(ReadIconPicture(path, 0, 24, 24));
    ASSERT_TRUE(ReadIconPicture(path, 0, 32, 32));
    EXPECT_EQ(ReadIconPicture(path, 0, 32, 32)->Pixels()[0], 0xFFFF0000u);
  }
}

TEST_F(IconFileReaderTest, ProgramsGiveTheirFirstIconAsThePlatformDrawsIt) {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring notepad = std::wstring(system) + L"\\notepad.exe";
  std::optional<IconPicture> picture = ReadIconPicture(notepad, 0, 16, 16);
  ASSERT_TRUE(picture);
  for (COLORREF background : {RGB(255, 255, 255), RGB(0, 90, 40)})
    EXPECT_LE(DifferenceFromThePlatform(*picture, notepad, 0, background), 3);
  EXPECT_FALSE(ReadIconPicture(notepad, 5000, 16, 16));
  EXPECT_FALSE(ReadIconPicture(notepad, -30000, 16, 16));
  // This program's one icon is named (named ones count first) and holds a
  // single 32 x 32 image, as our toolchain writes it.
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_TRUE(ReadIconPicture(self, 0, 32, 32));
  EXPECT_FALSE(ReadIconPicture(self, 0, 16, 16));
  EXPECT_FALSE(ReadIconPicture(self, 1, 32, 32));
}

TEST_F(IconFileReaderTest, DamagedAndForeignFilesGiveNothing) {
  const std::wstring path = folder_.Directory() + L"damaged";
  EXPECT_FALSE(ReadIconPicture(path, 0, 16, 16)); // not there
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const Bytes program = Load(std::wstring(system) + L"\\notepad.exe");
  ASSERT_GT(program.size(), 4096u);
  const Bytes icon = IconFile({{16, 24, IconImage(16, 24, [](int, int) { return 0xFF808080u; })}});
  const std::vector<Bytes> damaged = {
      {},
      Bytes(4096, 0),
      Bytes(4096, 0xFF),
      Bytes(icon.begin(), icon.begin() + 22), // the entry, no image
      Bytes(icon.begin(), icon.end() - 1),    // the mask cut short
      Bytes(program.begin(), program.begin() + 1024),
      Bytes(program.begin(), program.begin() + program.size() / 2),
  };
  for (size_t i = 0; i < damaged.size(); ++i) {
    ASSERT_TRUE(Save(path, damaged[i]));
    EXPECT_FALSE(ReadIconPicture(path, 0, 16, 16)) << i;
  }
  // Bytes changed in the headers, the resource directories or anywhere are
  // read safely: some picture or none, never a fault.
  const std::string sectionName = ".rsrc";
  const auto named =
      std::search(program.begin(), program.begin() + 4096, sectionName.begin(), sectionName.end());
  ASSERT_NE(named, program.begin() + 4096);
  DWORD resourcesAt = 0;
  std::memcpy(&resourcesAt, &*named + 20, sizeof(resourcesAt)); // the section's place in the file
  ASSERT_LT(resourcesAt + 4096, program.size());
  unsigned seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 300; ++round) {
    const bool inProgram = round % 2 == 1;
    Bytes changed = inProgram ? program : icon;
    for (int n = 0; n < 8; ++n) {
      size_t at = next() % changed.size();
      if (inProgram && round % 3 == 0) at = next() % 1024;
      if (inProgram && round % 3 == 1) at = resourcesAt + next() % 4096;
      changed[at] = static_cast<BYTE>(next() >> 16);
    }
    ASSERT_TRUE(Save(path, changed));
    if (auto picture = ReadIconPicture(path, 0, 16, 16)) {
      EXPECT_EQ(picture->Pixels().size(), 256u);
    }
  }
}

TEST_F(IconFileReaderTest, ImagesRankByTheirOwnDepthWhereTheDirectoryGivesNone) {
  std::vector<RGBQUAD> palette(16, RGBQUAD{0x10, 0x20, 0x30, 0});
  const Image fewColours{16, 0,
                         IconImage(
                             16, 4, [](int, int) { return 0xFF000000u; }, palette)};
  const Image trueColour{16, 0, IconImage(16, 32, [](int, int) { return 0xFF4080C0u; })};
  const std::wstring path = folder_.Directory() + L"depth.ico";
  for (const auto& images :
       {std::vector<Image>{fewColours, trueColour}, std::vector<Image>{trueColour, fewColours}}) {
    ASSERT_TRUE(Save(path, IconFile(images)));
    std::optional<IconPicture> picture = ReadIconPicture(path, 0, 16, 16);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Pixels()[0], 0xFF4080C0u);
  }
}

TEST_F(IconFileReaderTest, TrueColourImagesSkipTheColourTableTheirHeaderCounts) {
  const std::vector<RGBQUAD> table = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  const PixelAt pattern = [](int x, int y) {
    return 0xFF000000u | static_cast<std::uint32_t>(x * 15) << 16 | y * 15 << 8 | 0x55;
  };
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const std::wstring path = folder_.Directory() + L"table.ico";
    ASSERT_TRUE(Save(path, IconFile({{16, bits, IconImage(16, bits, pattern, table)}})));
    std::optional<IconPicture> picture = ReadIconPicture(path, 0, 16, 16);
    ASSERT_TRUE(picture);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(picture->Pixels()[y * 16 + x], pattern(x, y)) << x << "," << y;
  }
}

// A shortcut's icon location can name a pipe, whose server could then act as
// the user, or a device. Neither is read.
TEST_F(IconFileReaderTest, PipesAndDevicesAreNotRead) {
  const Bytes icon = IconFile({{16, 32, IconImage(16, 32, [](int, int) { return 0xFF00FF00u; })}});
  const std::wstring name = L"\\\\.\\pipe\\trelvix-icon-" + std::to_wstring(GetCurrentProcessId());
  UniqueHandle<HANDLE, &CloseHandle> pipe(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                                                           PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64 << 10,
                                                           64 << 10, 0, nullptr));
  ASSERT_NE(pipe.get(), INVALID_HANDLE_VALUE);
  UniqueHandle<HANDLE, &CloseHandle> done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // What the server could do as its client: its token's level when it
  // impersonates, or 0 when it cannot impersonate at all.
  SECURITY_IMPERSONATION_LEVEL level{};
  std::atomic<bool> impersonated = false, connected = false;
  std::thread server([&] {
    connected = ConnectNamedPipe(pipe.get(), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED;
    if (!connected) return;
    if (ImpersonateNamedPipeClient(pipe.get())) {
      HANDLE token = nullptr;
      if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) {
        DWORD size = 0;
        impersonated = GetTokenInformation(token, TokenImpersonationLevel, &level, sizeof(level),
                                           &size) != FALSE;
        CloseHandle(token);
      }
      RevertToSelf();
    }
    DWORD written = 0;
    WriteFile(pipe.get(), icon.data(), static_cast<DWORD>(icon.size()), &written, nullptr);
    WaitForSingleObject(done.get(), 10000);
  });
  EXPECT_FALSE(ReadIconPicture(name, 0, 16, 16));
  SetEvent(done.get());
  if (!connected) { // the reader never opened it: let the server go
    HANDLE client = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
  }
  server.join();
  // Wine 8 opens a pipe at full impersonation level whatever the flags ask:
  // there the refusal to read is all that can be seen.
  if (impersonated && !UnderWine()) {
    EXPECT_LE(level, SecurityIdentification);
  }
  for (const wchar_t* device : {L"\\\\.\\NUL", L"NUL", L"CON", L"\\\\.\\CON", L"CONIN$"})
    EXPECT_FALSE(ReadIconPicture(device, 0, 16, 16)) << device;
}

} // namespace
} // namespace trelvix
