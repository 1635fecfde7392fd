#pragma once
#include "icons/IconCacheFile.h"
#include "icons/LatestWriter.h"

#include <chrono>
#include <functional>
#include <string>

namespace trelvix {

// Writes the icon cache file in the background (see LatestWriter): it is
// given a copy of what to write (the pictures themselves are shared and never
// change), and only the newest copy is written.
class IconCacheWriter {
public:
  // Writes the pictures to the file at path; false when it could not.
  using SaveCall = std::function<bool(const std::wstring& path, const KeptPictures& pictures,
                                      int width, int height)>;
  // The cache file's own Save.
  static bool SaveToFile(const std::wstring& path, const KeptPictures& pictures, int width,
                         int height);

  explicit IconCacheWriter(SaveCall save) : save_(std::move(save)) {}

  // Has these pictures written to path, after the write that runs now.
  void Write(std::wstring path, KeptPictures pictures, int width, int height);
  // Waits until everything handed over is written or the time is up; true
  // when it is.
  bool WaitIdle(std::chrono::milliseconds limit) const { return writer_.WaitIdle(limit); }

  // How long the destructor waits for a write.
  static constexpr std::chrono::milliseconds kExitWait = LatestWriter::kExitWait;

private:
  SaveCall save_;
  LatestWriter writer_;
};

} // namespace trelvix
