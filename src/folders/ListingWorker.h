#pragma once
#include "folders/FolderListing.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

// Lists folders on threads of its own, so that a folder whose file system
// does not answer (a share whose server is off, a drive that sleeps) holds no
// thread that shows menus. Each folder asked for is listed by one thread of
// its own; while its listing runs, asking for it again adds nothing (its
// answer is on its way), so a listing that never returns holds one thread
// however often its folder is pointed at. The asker waits at most as long as
// it chooses for an answer (WaitFor) and otherwise takes it later (Take):
// each time something new waits, Notify is called on the listing's thread (it
// may post a message, nothing more). The worker never touches a window or a
// component, and no exception leaves its threads (a listing that throws
// answers with an error, and with what it threw for the asker to report).
class ListingWorker {
public:
  using NotifyCall = std::function<bool()>;
  // Lists one folder; called on the worker's thread.
  using ListCall = std::function<FolderListing()>;

  explicit ListingWorker(NotifyCall notify);
  // Waits a moment for the listings that run; one stuck in the file system is
  // left to the end of the process instead of holding up the exit.
  ~ListingWorker();
  ListingWorker(const ListingWorker&) = delete;
  ListingWorker& operator=(const ListingWorker&) = delete;

  // Has folder listed by list, unless a listing of it runs already.
  void Ask(const std::wstring& folder, ListCall list);
  // Waits until the listing of folder is there or the time is up, and takes
  // it; none when the time was up first.
  std::optional<FolderListing> WaitFor(const std::wstring& folder, std::chrono::milliseconds limit);
  // Signalled each time a listing comes (an auto-reset event), for a thread
  // that waits for other things too.
  HANDLE ArrivalEvent() const;
  // The listings that came since the last call, one per folder, the newest.
  std::vector<FolderListing> Take();
  // Whether a listing of folder runs now.
  bool InFlight(const std::wstring& folder) const;

  // How long the destructor waits for a listing that still runs.
  static constexpr std::chrono::milliseconds kExitWait{300};

private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared, std::wstring folder, ListCall list) noexcept;

  // Shared with the threads, which may outlive this object (see ~ListingWorker).
  std::shared_ptr<Shared> shared_;
};

} // namespace trelvix
