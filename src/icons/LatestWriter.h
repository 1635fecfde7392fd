#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace trelvix {

// Runs writes of one file on a thread of its own, so that the thread that
// shows menus never waits for the disk. Each write is handed over whole (a
// copy of what to write); only the newest matters, so one handed over while
// a write runs replaces any that still waits. The thread starts with the
// first write and ends when nothing is left. A write that throws leaves the
// file as it was (the menu goes on without it).
class LatestWriter {
public:
  using Write = std::function<void()>;

  LatestWriter();
  // Waits a moment for what was handed over to be written; a write held by a
  // disk that does not answer is left to the end of the process instead of
  // holding up the exit (the file it replaces stays whole).
  ~LatestWriter();
  LatestWriter(const LatestWriter&) = delete;
  LatestWriter& operator=(const LatestWriter&) = delete;

  // Runs write after the write that runs now, in place of one still waiting.
  void Hand(Write write);
  // Waits until everything handed over is written or the time is up; true
  // when it is.
  bool WaitIdle(std::chrono::milliseconds limit) const;

  // How long the destructor waits for a write.
  static constexpr std::chrono::milliseconds kExitWait{300};

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared) noexcept;

  // Shared with the thread, which may outlive this object (see ~LatestWriter).
  std::shared_ptr<Shared> shared_;
};

} // namespace trelvix
