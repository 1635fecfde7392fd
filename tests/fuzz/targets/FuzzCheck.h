#pragma once
// What every reader's result must satisfy, whatever the input: a picture of
// the size asked for, or none.
#include "ui/graphics/IconParser.h"

#include <cstdlib>
#include <optional>

namespace trelvix::fuzz {

inline void CheckPicture(const std::optional<IconPixels>& picture, int width, int height) {
  if (picture && (picture->Width != width || picture->Height != height ||
                  picture->Pixels.size() != static_cast<std::size_t>(width) * height))
    std::abort();
}

// The sizes a menu asks for, and the largest an icon can have.
inline constexpr int kSides[] = {16, 24, 32, 48, 256};

} // namespace trelvix::fuzz
