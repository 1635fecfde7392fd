#pragma once
// What every reader's result must satisfy, whatever the input: a picture of
// the size asked for, or none.
#include "ui/graphics/IconParser.h"

#include "icons/CacheBytes.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace trelvix::fuzz {

inline void CheckPicture(const std::optional<IconPixels>& picture, int width, int height) {
  if (picture && (picture->Width != width || picture->Height != height ||
                  picture->Pixels.size() != static_cast<std::size_t>(width) * height))
    std::abort();
}

// Hands a cache file's bytes to check as they come, and again with their
// closing hash made right, so that the fuzzer reaches what lies behind it.
template <class Check>
void CheckAsComesAndSealed(const std::uint8_t* data, std::size_t size, std::size_t mostBytes,
                           Check check) {
  check(data, size);
  if (size > mostBytes) return;
  std::vector<std::uint8_t> sealed(data, data + size);
  const std::uint32_t hash = CacheHash(data, size);
  for (int shift = 0; shift < 32; shift += 8)
    sealed.push_back(static_cast<std::uint8_t>(hash >> shift));
  check(sealed.data(), sealed.size());
}

// The sizes a menu asks for, and the largest an icon can have.
inline constexpr int kSides[] = {16, 24, 32, 48, 256};

} // namespace trelvix::fuzz
