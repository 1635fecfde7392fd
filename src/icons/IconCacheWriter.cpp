#include "icons/IconCacheWriter.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace trelvix {

namespace {
struct CacheWrite {
  std::wstring Path;
  KeptPictures Pictures;
  int Width = 0;
  int Height = 0;
};
} // namespace

struct IconCacheWriter::Shared {
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::optional<CacheWrite> Next;
  bool Running = false; // the thread runs
  bool Stopping = false;
  SaveCall Save;
};

bool IconCacheWriter::SaveToFile(const std::wstring& path, const KeptPictures& pictures, int width,
                                 int height) {
  return IconCacheFile(path).Save(pictures, width, height);
}

IconCacheWriter::IconCacheWriter(SaveCall save) : shared_(std::make_shared<Shared>()) {
  shared_->Save = std::move(save);
}

IconCacheWriter::~IconCacheWriter() {
  std::unique_lock lock(shared_->Lock);
  shared_->Changed.wait_for(lock, kExitWait, [this] { return !shared_->Running; });
  // Nothing more is started once the process is on its way out.
  shared_->Stopping = true;
  shared_->Next.reset();
}

void IconCacheWriter::Write(std::wstring path, KeptPictures pictures, int width, int height) {
  std::lock_guard lock(shared_->Lock);
  shared_->Next = CacheWrite{std::move(path), std::move(pictures), width, height};
  if (shared_->Running) return;
  try {
    std::thread(&IconCacheWriter::Run, shared_).detach();
    shared_->Running = true;
  } catch (const std::system_error&) {
    // No thread to be had: the next write tries again.
  }
}

bool IconCacheWriter::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->Lock);
  return shared_->Changed.wait_for(lock, limit, [this] { return !shared_->Running; });
}

void IconCacheWriter::Run(std::shared_ptr<Shared> shared) noexcept {
  // The disk is background work: the thread that shows the menu goes first.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  try {
    std::unique_lock lock(shared->Lock);
    while (shared->Next && !shared->Stopping) {
      CacheWrite write = std::move(*shared->Next);
      shared->Next.reset();
      lock.unlock();
      try {
        // Save is set once, before any thread starts.
        shared->Save(write.Path, write.Pictures, write.Width, write.Height);
      } catch (...) {
        // The file stays as it was.
      }
      // The copy goes outside the lock.
      write = {};
      lock.lock();
    }
  } catch (...) {}
  std::lock_guard lock(shared->Lock);
  shared->Running = false;
  shared->Changed.notify_all();
}

} // namespace trelvix
