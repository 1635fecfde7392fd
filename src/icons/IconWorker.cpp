#include "icons/IconWorker.h"

#include <objbase.h>

#include <compare>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace trelvix {

namespace {
using Clock = std::chrono::steady_clock;

// A key being looked up, in the size it is looked up in.
struct KeyInFlight {
  std::wstring Key;
  int Width = 0;
  int Height = 0;
  auto operator<=>(const KeyInFlight&) const = default;
};
} // namespace

// One thread that looks up.
struct IconWorker::Looker {
  bool Busy = false;
  Clock::time_point Since; // of the lookup it is busy with
};

struct IconWorker::Shared {
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::deque<IconSource> Waiting;
  int Width = 0;
  int Height = 0;
  IconLookups Lookups;
  std::list<Looker> Lookers;
  int Busy = 0;
  // Keys whose lookup runs: their answer is on its way, however long it
  // takes, so no other thread looks them up and queueing them again (each
  // rebuild asks for every key it misses) adds nothing. Otherwise every
  // rebuild would cost one more stuck thread per dead shortcut.
  std::set<KeyInFlight> InFlight;
  bool Watching = false; // the watch thread runs
  std::vector<FoundPicture> Found;
  bool Notified = false; // a notification went out and nothing was taken since
  bool Stopping = false;
  Clock::time_point HeldUntil; // no lookup starts before (see Hold)
  // Threads gone from Lookers that still let go of their shell objects and
  // their apartment: a process that ends under them may not end cleanly.
  int Leaving = 0;
  NotifyCall Notify;

  bool Idle() const { return Waiting.empty() && Busy == 0; }
  bool Ended() const { return Lookers.empty() && !Watching && Leaving == 0; }
};

IconWorker::IconWorker(NotifyCall notify) : shared_(std::make_shared<Shared>()) {
  shared_->Notify = std::move(notify);
}

IconWorker::~IconWorker() {
  std::unique_lock lock(shared_->Lock);
  shared_->Stopping = true;
  shared_->Waiting.clear();
  shared_->Notify = nullptr;
  shared_->Changed.notify_all();
  // Threads stuck in a lookup are left to the end of the process: they
  // hold the shared state, not this object.
  shared_->Changed.wait_for(lock, kExitWait, [this] { return shared_->Ended(); });
}

void IconWorker::Find(std::vector<IconSource> sources, int width, int height, IconLookups lookups) {
  Queue(std::move(sources), width, height, std::move(lookups), false);
}

void IconWorker::FindFirst(std::vector<IconSource> sources, int width, int height,
                           IconLookups lookups) {
  Queue(std::move(sources), width, height, std::move(lookups), true);
}

void IconWorker::Queue(std::vector<IconSource> sources, int width, int height, IconLookups lookups,
                       bool keepWaiting) {
  std::lock_guard lock(shared_->Lock);
  if (!keepWaiting || width != shared_->Width || height != shared_->Height)
    shared_->Waiting.clear();
  std::erase_if(sources, [&](const IconSource& source) {
    return shared_->InFlight.contains({source.Key, width, height});
  });
  shared_->Waiting.insert(shared_->Waiting.begin(), std::make_move_iterator(sources.begin()),
                          std::make_move_iterator(sources.end()));
  shared_->Width = width;
  shared_->Height = height;
  shared_->Lookups = std::move(lookups);
  shared_->Changed.notify_all();
  if (!shared_->Lookers.empty() || shared_->Waiting.empty()) return;
  try {
    StartLooker(shared_);
    shared_->Watching = true;
    std::thread(&IconWorker::Watch, shared_).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the placeholders stay until a later call.
    shared_->Watching = false;
  }
}

void IconWorker::Hold(std::chrono::milliseconds most) {
  std::lock_guard lock(shared_->Lock);
  shared_->HeldUntil = Clock::now() + most;
}

void IconWorker::Release() {
  std::lock_guard lock(shared_->Lock);
  shared_->HeldUntil = {};
  shared_->Changed.notify_all();
}

std::vector<FoundPicture> IconWorker::Take() {
  std::lock_guard lock(shared_->Lock);
  shared_->Notified = false;
  return std::exchange(shared_->Found, {});
}

bool IconWorker::Idle() const {
  std::lock_guard lock(shared_->Lock);
  return shared_->Idle();
}

bool IconWorker::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->Lock);
  return shared_->Changed.wait_for(lock, limit, [this] { return shared_->Idle(); });
}

// Called with the lock held.
void IconWorker::StartLooker(const std::shared_ptr<Shared>& shared) {
  shared->Lookers.emplace_back();
  try {
    std::thread(&IconWorker::Look, shared, std::prev(shared->Lookers.end())).detach();
  } catch (...) {
    shared->Lookers.pop_back();
    throw;
  }
}

void IconWorker::Look(std::shared_ptr<Shared> shared, std::list<Looker>::iterator self) noexcept {
  // Icons are background work: the thread that shows the menu goes first.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  // The shell's icon and shortcut objects want an apartment on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  bool left = false;
  std::unique_ptr<IconFinder> finder;
  try {
    int width = 0, height = 0;
    std::unique_lock lock(shared->Lock);
    while (!shared->Stopping) {
      if (shared->Waiting.empty()) {
        // One thread stays for the next call; the others came for stuck
        // lookups and go.
        if (shared->Lookers.size() > 1) break;
        if (finder) finder->Prune();
        shared->Changed.wait(lock, [&] { return shared->Stopping || !shared->Waiting.empty(); });
        continue;
      }
      if (const Clock::time_point held = shared->HeldUntil; held > Clock::now()) {
        shared->Changed.wait_until(
            lock, held, [&] { return shared->Stopping || shared->HeldUntil != held; });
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
      // Queued again before its first lookup started, which still runs.
      const KeyInFlight inFlight{source.Key, width, height};
      if (!shared->InFlight.insert(inFlight).second) continue;
      self->Busy = true;
      self->Since = Clock::now();
      ++shared->Busy;
      shared->Changed.notify_all(); // the watch thread starts timing it
      lock.unlock();
      Picture found;
      try {
        found = finder->Find(source, lookups);
      } catch (...) {
        // No picture for this one: its placeholder stays.
      }
      lock.lock();
      shared->InFlight.erase(inFlight);
      if (found) shared->Found.push_back({std::move(source.Key), std::move(found)});
      NotifyCall notify;
      if (!shared->Found.empty() && !shared->Notified && shared->Notify) {
        shared->Notified = true;
        notify = shared->Notify;
      }
      if (notify) {
        lock.unlock();
        bool told = false;
        try {
          told = notify();
        } catch (...) {}
        lock.lock();
        // A post that failed (the window gone, its queue full) told nobody:
        // the next result tries again.
        if (!told) shared->Notified = false;
      }
      // Idle only once the news is out.
      self->Busy = false;
      --shared->Busy;
      shared->Changed.notify_all();
    }
    // Gone from the list under the same lock that saw it go, so that no two
    // threads leave counting on each other to stay.
    shared->Lookers.erase(self);
    ++shared->Leaving;
    left = true;
    shared->Changed.notify_all();
  } catch (...) {}
  if (!left) {
    std::lock_guard lock(shared->Lock);
    shared->Lookers.erase(self);
    ++shared->Leaving;
    shared->Changed.notify_all();
  }
  finder.reset();
  if (SUCCEEDED(com)) CoUninitialize();
  std::lock_guard lock(shared->Lock);
  --shared->Leaving;
  shared->Changed.notify_all();
}

void IconWorker::Watch(std::shared_ptr<Shared> shared) noexcept {
  try {
    std::unique_lock lock(shared->Lock);
    while (!shared->Stopping) {
      // Asleep unless something waits behind a lookup.
      if (shared->Busy == 0 || shared->Waiting.empty()) {
        shared->Changed.wait(lock, [&] {
          return shared->Stopping || (shared->Busy > 0 && !shared->Waiting.empty());
        });
        continue;
      }
      shared->Changed.wait_for(lock, kStuckAfter / 2);
      if (shared->Stopping || shared->Lookers.empty()) break;
      if (shared->Waiting.empty() || static_cast<int>(shared->Lookers.size()) >= kMostThreads)
        continue;
      // Everything waits behind lookups that take long (a file that does not
      // answer): another thread goes on with the rest.
      const Clock::time_point now = Clock::now();
      bool allStuck = true;
      for (const Looker& looker : shared->Lookers)
        if (!looker.Busy || now - looker.Since < kStuckAfter) allStuck = false;
      if (allStuck) StartLooker(shared);
    }
  } catch (...) {}
  std::lock_guard lock(shared->Lock);
  shared->Watching = false;
  shared->Changed.notify_all();
}

} // namespace trelvix
