#pragma once
// Holds calls made on other threads (a lookup, a write) until the test opens
// it, and counts them. Shared with those threads, which may still wait in it
// when a test ends; OpenedAtEnd lets them go however the test ends.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace trelvix::test {

class Gate {
public:
  // Waits until the gate is open; false when the time was up first.
  bool Pass(std::chrono::milliseconds limit = std::chrono::hours(24)) {
    std::unique_lock lock(lock_);
    ++reached_;
    changed_.notify_all();
    return changed_.wait_for(lock, limit, [this] { return open_; });
  }
  void Open() {
    std::lock_guard lock(lock_);
    open_ = true;
    changed_.notify_all();
  }
  // How many calls came here so far, without waiting.
  int Reached() {
    std::lock_guard lock(lock_);
    return reached_;
  }
  // Until a call came here (or the time is up).
  bool SomeoneWaits() {
    std::unique_lock lock(lock_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return reached_ > 0; });
  }

private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
  int reached_ = 0;
};

// Opens the gate when it goes out of scope; declared after what waits in the
// gate, so that it opens first.
struct OpenedAtEnd {
  std::shared_ptr<Gate> Opened;
  ~OpenedAtEnd() { Opened->Open(); }
};

} // namespace trelvix::test
