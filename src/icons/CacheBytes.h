#pragma once
// The pieces every cache file's format is read and written with, without any
// platform call: little-endian numbers, a bounds-checked reader and the
// closing hash that catches a torn or damaged file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace trelvix {

// FNV-1a over the bytes.
inline std::uint32_t CacheHash(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash;
}

// Reads forward through the bytes; every read is checked against the end.
class CacheByteReader {
public:
  CacheByteReader(const std::uint8_t* data, std::size_t size) : data_(data), left_(size) {}

  bool Bytes(void* out, std::size_t count) {
    if (count > left_) return false;
    if (count) std::memcpy(out, data_, count);
    data_ += count;
    left_ -= count;
    return true;
  }
  template <class T> bool Number(T& value) {
    std::uint8_t bytes[sizeof(T)];
    if (!Bytes(bytes, sizeof(T))) return false;
    value = 0;
    for (std::size_t i = sizeof(T); i-- > 0;) value = static_cast<T>(value << 8 | bytes[i]);
    return true;
  }
  // count UTF-16 code units, whatever the width of wchar_t.
  bool Text(std::wstring& text, std::size_t count) {
    if (count > left_ / 2) return false;
    text.resize(count);
    for (wchar_t& unit : text) {
      std::uint16_t value = 0;
      Number(value);
      unit = static_cast<wchar_t>(value);
    }
    return true;
  }
  std::size_t Left() const { return left_; }

private:
  const std::uint8_t* data_;
  std::size_t left_;
};

class CacheByteWriter {
public:
  template <class T> void Number(T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  void Bytes(const std::uint8_t* data, std::size_t size) {
    bytes_.insert(bytes_.end(), data, data + size);
  }
  void Text(const std::wstring& text) {
    for (wchar_t unit : text) Number<std::uint16_t>(static_cast<std::uint16_t>(unit));
  }
  // The bytes with their closing hash.
  std::vector<std::uint8_t> Sealed() {
    Number<std::uint32_t>(CacheHash(bytes_.data(), bytes_.size()));
    return std::move(bytes_);
  }

private:
  std::vector<std::uint8_t> bytes_;
};

// Whether the bytes end in the hash of what comes before it: a file torn by a
// crash, or changed by anything else, does not.
inline bool CacheHashHolds(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kHashSize = 4;
  if (!data || size < kHashSize) return false;
  std::uint32_t stored = 0;
  CacheByteReader reader(data + size - kHashSize, kHashSize);
  return reader.Number(stored) && stored == CacheHash(data, size - kHashSize);
}

} // namespace trelvix
