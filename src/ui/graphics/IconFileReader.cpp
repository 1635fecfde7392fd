#include "ui/graphics/IconFileReader.h"

#include "ui/core/DiskFile.h"
#include "ui/graphics/IconParser.h"

#include <vector>

namespace trelvix {

namespace {

std::optional<IconPixels> ReadPixels(const DiskFile& file, int index, int width, int height) {
  const std::vector<std::uint8_t> head = file.Read(0, kProgramHeadBytes);
  if (!IsProgram(head)) {
    // One more byte than an icon file may have tells one that is too large.
    const std::vector<std::uint8_t> whole =
        head.size() < kProgramHeadBytes ? head : file.Read(0, kLargestIconFile + 1);
    return ParseIconFile(whole, index, width, height);
  }
  const std::optional<ResourceSection> place = FindResourceSection(head);
  if (!place) return std::nullopt;
  return ParseProgramIcon(file.Read(place->FileOffset, place->Bytes), *place, index, width, height);
}

} // namespace

std::optional<IconPicture> ReadIconPicture(const std::wstring& file, int index, int width,
                                           int height) {
  const DiskFile opened(file);
  if (!opened.Ok()) return std::nullopt;
  std::optional<IconPixels> pixels = ReadPixels(opened, index, width, height);
  if (!pixels) return std::nullopt;
  return IconPicture(pixels->Width, pixels->Height, std::move(pixels->Pixels));
}

} // namespace trelvix
