#pragma once
#include "icons/IconCacheFile.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace trelvix {

// Writes the icon cache file on a thread of its own, so that the thread that
// shows menus never waits for the disk. It is given a copy of what to write
// (the pictures themselves are shared and never change); only the newest
// copy matters, so one handed over while a write runs replaces any that still
// waits. The thread starts with the first write and ends when nothing is
// left. A write that fails or throws leaves the file as it was (the menu goes
// on without it).
class IconCacheWriter {
public:
  // Writes the pictures to the file at path; false when it could not.
  using SaveCall = std::function<bool(const std::wstring& path, const KeptPictures& pictures,
                                      int width, int height)>;
  // The cache file's own Save.
  static bool SaveToFile(const std::wstring& path, const KeptPictures& pictures, int width,
                         int height);

  explicit IconCacheWriter(SaveCall save);
  // Waits a moment for what was handed over to be written; a write held by a
  // disk that does not answer is left to the end of the process instead of
  // holding up the exit (the file it replaces stays whole).
  ~IconCacheWriter();
  IconCacheWriter(const IconCacheWriter&) = delete;
  IconCacheWriter& operator=(const IconCacheWriter&) = delete;

  // Has these pictures written to path, after the write that runs now.
  void Write(std::wstring path, KeptPictures pictures, int width, int height);
  // Waits until everything handed over is written or the time is up; true
  // when it is.
  bool WaitIdle(std::chrono::milliseconds limit) const;

  // How long the destructor waits for a write.
  static constexpr std::chrono::milliseconds kExitWait{300};

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared) noexcept;

  // Shared with the thread, which may outlive this object (see ~IconCacheWriter).
  std::shared_ptr<Shared> shared_;
};

} // namespace trelvix
