#pragma once
#include "icons/IconFinder.h"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace trelvix {

// A picture found for a key.
struct FoundPicture {
  std::wstring Key;
  Picture Found;
};

// Finds pictures for keys on threads of its own, so that no file the shell
// must read (a program, a shortcut, a target on a share that does not answer)
// holds the thread that shows menus. One thread looks up, in order; when every
// looking thread has been stuck in one lookup for kStuckAfter, another one
// goes on with the rest (at most kMostThreads), and goes again once nothing
// is left. A key is looked up by one thread at a time: while its lookup runs,
// asking for it again adds nothing (its answer is on its way), so a lookup
// that never returns holds one thread however often it is asked for. What
// they find waits in the worker until taken; each time something new waits,
// Notify is called on a worker's thread (it may post a message, nothing
// more): the worker never touches a window or a component.
// Notify says whether the news went out; until something is taken it is not
// called again, unless it could not tell (then the next result tries again).
// The threads are started on the first Find.
class IconWorker {
public:
  using NotifyCall = std::function<bool()>;

  explicit IconWorker(NotifyCall notify);
  // Waits a moment for the thread to end; a thread stuck in a lookup (a file
  // that does not answer) is left to the end of the process instead of
  // holding up the exit.
  ~IconWorker();
  IconWorker(const IconWorker&) = delete;
  IconWorker& operator=(const IconWorker&) = delete;

  // Looks up these sources in their order, in place of whatever is still
  // waiting from an earlier call (what it found stays to be taken).
  void Find(std::vector<IconSource> sources, int width, int height, IconLookups lookups);
  // Looks up these sources first, then what is still waiting from earlier
  // calls of the same size (a sub-menu opened before the tray menu's icons
  // are all found).
  void FindFirst(std::vector<IconSource> sources, int width, int height, IconLookups lookups);
  // Starts no lookup until Release or until most has passed (lookups that
  // run go on): the thread that shows menus builds and opens one, and the
  // lookups would take the processor and the shell from it.
  void Hold(std::chrono::milliseconds most);
  void Release();
  // What was found since the last call, in the order found.
  std::vector<FoundPicture> Take();
  // Whether everything asked for has been looked up.
  bool Idle() const;
  // Waits until Idle or the time is up; true when idle.
  bool WaitIdle(std::chrono::milliseconds limit) const;

  // How long the destructor waits for a thread that is still looking up.
  static constexpr std::chrono::milliseconds kExitWait{300};
  // A lookup that takes this long counts as stuck.
  static constexpr std::chrono::milliseconds kStuckAfter{250};
  static constexpr int kMostThreads = 16;

private:
  void Queue(std::vector<IconSource> sources, int width, int height, IconLookups lookups,
             bool keepWaiting);

  struct Shared;
  struct Looker;
  static void StartLooker(const std::shared_ptr<Shared>& shared);
  static void Look(std::shared_ptr<Shared> shared, std::list<Looker>::iterator self) noexcept;
  static void Watch(std::shared_ptr<Shared> shared) noexcept;

  // Shared with the thread, which may outlive this object (see ~IconWorker).
  std::shared_ptr<Shared> shared_;
};

} // namespace trelvix
