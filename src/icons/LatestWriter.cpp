#include "icons/LatestWriter.h"

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace trelvix {

struct LatestWriter::Shared {
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  Write Next;
  bool Running = false; // the thread runs
  bool Stopping = false;
};

LatestWriter::LatestWriter() : shared_(std::make_shared<Shared>()) {}

LatestWriter::~LatestWriter() {
  std::unique_lock lock(shared_->Lock);
  shared_->Changed.wait_for(lock, kExitWait, [this] { return !shared_->Running; });
  // Nothing more is started once the process is on its way out.
  shared_->Stopping = true;
  shared_->Next = nullptr;
}

void LatestWriter::Hand(Write write) {
  std::lock_guard lock(shared_->Lock);
  shared_->Next = std::move(write);
  if (shared_->Running || !shared_->Next) return;
  try {
    std::thread(&LatestWriter::Run, shared_).detach();
    shared_->Running = true;
  } catch (const std::system_error&) {
    // No thread to be had: the next write tries again.
  }
}

bool LatestWriter::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->Lock);
  return shared_->Changed.wait_for(lock, limit, [this] { return !shared_->Running; });
}

void LatestWriter::Run(std::shared_ptr<Shared> shared) noexcept {
  // The disk is background work: the thread that shows the menu goes first.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  try {
    std::unique_lock lock(shared->Lock);
    while (shared->Next && !shared->Stopping) {
      Write write = std::exchange(shared->Next, nullptr);
      lock.unlock();
      try {
        write();
      } catch (...) {
        // The file stays as it was.
      }
      // The copy goes outside the lock.
      write = nullptr;
      lock.lock();
    }
  } catch (...) {}
  std::lock_guard lock(shared->Lock);
  shared->Running = false;
  shared->Changed.notify_all();
}

} // namespace trelvix
