#pragma once
#include "ui/graphics/IconPicture.h"

#include <optional>
#include <string>

namespace trelvix {

// Reads an icon's picture straight from an icon file (.ico) or from the
// resources of a program or library, without making an icon object (which
// costs far more than reading): the image of exactly width x height of the
// icon at index, counted as the shell counts a file's icons (the index-th
// icon of the file; a negative index is a resource identifier). None when the
// file holds no such image in a form read here (uncompressed bitmaps of 1, 4,
// 8, 24 or 32 bits per pixel) or cannot be read; the platform's own icon
// calls serve then. Damaged files give none and never read outside the file.
// Only files on disk are read (no pipe, no device: the path can come from a
// shortcut, which anybody can write); the parsing is IconParser's.
std::optional<IconPicture> ReadIconPicture(const std::wstring& file, int index, int width,
                                           int height);

} // namespace trelvix
