#include "app/IconWorker.h"

#include <objbase.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace trelvix {

struct IconWorker::Shared {
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::deque<IconSource> Waiting;
  int Width = 0;
  int Height = 0;
  IconLookups Lookups;
  bool LookingUp = false;
  std::vector<FoundPicture> Found;
  bool Notified = false; // a notification is out and nothing was taken since
  bool Stopping = false;
  bool Ended = false;
  NotifyCall Notify;
};

IconWorker::IconWorker(NotifyCall notify) : shared_(std::make_shared<Shared>()) {
  shared_->Notify = std::move(notify);
}

IconWorker::~IconWorker() {
  if (!started_) return;
  std::unique_lock lock(shared_->Lock);
  shared_->Stopping = true;
  shared_->Waiting.clear();
  shared_->Notify = nullptr;
  shared_->Changed.notify_all();
  shared_->Changed.wait_for(lock, kExitWait, [this] { return shared_->Ended; });
}

void IconWorker::Find(std::vector<IconSource> sources, int width, int height, IconLookups lookups) {
  {
    std::lock_guard lock(shared_->Lock);
    shared_->Waiting.assign(std::make_move_iterator(sources.begin()),
                            std::make_move_iterator(sources.end()));
    shared_->Width = width;
    shared_->Height = height;
    shared_->Lookups = std::move(lookups);
    shared_->Changed.notify_all();
  }
  if (!started_) {
    std::thread(&IconWorker::Run, shared_).detach();
    started_ = true;
  }
}

std::vector<FoundPicture> IconWorker::Take() {
  std::lock_guard lock(shared_->Lock);
  shared_->Notified = false;
  return std::exchange(shared_->Found, {});
}

bool IconWorker::Idle() const {
  std::lock_guard lock(shared_->Lock);
  return shared_->Waiting.empty() && !shared_->LookingUp;
}

bool IconWorker::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->Lock);
  return shared_->Changed.wait_for(
      lock, limit, [this] { return shared_->Waiting.empty() && !shared_->LookingUp; });
}

void IconWorker::Run(std::shared_ptr<Shared> shared) noexcept {
  // The shell's icon and shortcut objects want an apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  try {
    std::unique_ptr<IconFinder> finder;
    int width = 0, height = 0;
    std::unique_lock lock(shared->Lock);
    while (!shared->Stopping) {
      if (shared->Waiting.empty()) {
        if (finder) finder->Prune();
        shared->Changed.wait(lock, [&] { return shared->Stopping || !shared->Waiting.empty(); });
        continue;
      }
      IconSource source = std::move(shared->Waiting.front());
      shared->Waiting.pop_front();
      if (!finder || width != shared->Width || height != shared->Height) {
        width = shared->Width;
        height = shared->Height;
        finder = std::make_unique<IconFinder>(width, height);
      }
      const IconLookups lookups = shared->Lookups;
      shared->LookingUp = true;
      lock.unlock();
      Picture found;
      try {
        found = finder->Find(source, lookups);
      } catch (...) {
        // No picture for this one: its placeholder stays.
      }
      lock.lock();
      if (found) shared->Found.push_back({std::move(source.Key), std::move(found)});
      NotifyCall notify;
      if (!shared->Found.empty() && !shared->Notified && shared->Notify) {
        shared->Notified = true;
        notify = shared->Notify;
      }
      if (notify) {
        lock.unlock();
        try {
          notify();
        } catch (...) {}
        lock.lock();
      }
      // Idle only once the news is out.
      shared->LookingUp = false;
      shared->Changed.notify_all();
    }
  } catch (...) {}
  if (SUCCEEDED(com)) CoUninitialize();
  std::lock_guard lock(shared->Lock);
  shared->Ended = true;
  shared->Changed.notify_all();
}

} // namespace trelvix
