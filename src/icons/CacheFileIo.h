#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// The path of a cache file of this name in the user's local application data,
// "Trelvix\<name>", where the shell keeps its own caches; empty when the
// platform names no such folder.
std::wstring CacheFilePath(const wchar_t* name);

// The whole file's bytes; none when there is no file, it cannot be read or
// it is larger than mostBytes.
std::optional<std::vector<std::uint8_t>> ReadCacheFile(const std::wstring& path,
                                                       std::size_t mostBytes);

// Replaces the file with these bytes as a whole: a new file is written
// beside it and moved over it, so that a reader never sees half of one, and
// its folder is made when missing. Nothing waits for the disk to hold it (a
// file torn by a crash fails its hash and is ignored). False when the
// folder cannot be made or written. It may wait on the disk: not for the
// thread that shows menus (see LatestWriter).
bool ReplaceCacheFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes);

} // namespace trelvix
