#pragma once
#include "folders/DesktopEntry.h"
#include "folders/ShortcutTargetsFormat.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace trelvix {

class ShortcutReader;
struct ShortcutInfo;

// What the shortcuts of the folders' menus point to, by the shortcut's path,
// size and last-write time, and which of them open as sub-menus. Safe to use
// from any number of threads at once.
//
// Nothing that decides waits on a target: a shortcut cascades when its
// target is a folder as far as is known, which is what the target answered
// when a worker asked it (in this process or, through the file, an earlier
// one), else what the shortcut recorded when it was saved (the target's
// attributes kept in the link; a shortcut that recorded none has a decision
// that read it wait for its target's answer, within the same bound). The
// targets are asked on threads of their
// own, so that a share whose server is off, a drive that sleeps or an empty
// card reader holds no menu; the answer is for the next opening. A shortcut
// file not read yet (new or changed) is read on such a thread too, and a
// decision waits at most kReadWait for it; past that it is taken as no
// cascade until the next time. Each shortcut and target is asked by one
// thread at a time, however often it is asked for while that runs.
class ShortcutTargets {
public:
  // The attributes of a target, INVALID_FILE_ATTRIBUTES when it is not
  // there: the file system's own answer. On a worker's thread.
  using AttributesCall = std::function<DWORD(const std::wstring& target)>;
  static DWORD AskFileSystem(const std::wstring& target);
  // Reads a shortcut file with the reader of the calling thread; none when
  // it cannot be read. On a worker's thread.
  using ReadCall =
      std::function<std::optional<ShortcutInfo>(const std::wstring& path, ShortcutReader& reader)>;
  static std::optional<ShortcutInfo> ReadLink(const std::wstring& path, ShortcutReader& reader);

  // How long a decision waits for shortcut files that are not read yet.
  static constexpr std::chrono::milliseconds kReadWait{150};
  // An answer asked this long ago is asked again (in the background) when
  // its shortcut is shown: a target folder may go, or come.
  static constexpr std::chrono::seconds kAskAgainAfter{60};
  // How long the destructor waits for a worker that is still asking.
  static constexpr std::chrono::milliseconds kExitWait{300};

  ShortcutTargets();
  // Lets go of workers still stuck on a file: they end with the process.
  ~ShortcutTargets();
  ShortcutTargets(ShortcutTargets&&) noexcept;
  ShortcutTargets& operator=(ShortcutTargets&&) noexcept;

  // The calls the workers use from now on; none: the defaults. wait: how
  // long decisions wait from now on when they are not told.
  void SetCalls(AttributesCall attributes, ReadCall read,
                std::chrono::milliseconds wait = kReadWait);

  // When the targets are asked.
  enum class Asking {
    // In the background, for the next time: an answer that is kAskAgainAfter
    // old or older, or none (what a right click does: it waits on no target).
    Later,
    // Every target anew, the decision waiting for the answers as for the
    // shortcut files (what the listing of a sub-menu does: a target folder
    // may have gone since the last opening).
    Now,
  };

  // Per entry, the folder it opens as a sub-menu: itself, or the folder its
  // shortcut points to, followed by "\"; empty for any other entry. Waits
  // at most wait (none given: kReadWait, or what SetCalls said) for the
  // shortcuts among them that are not read yet (and with Asking::Now, for
  // their targets).
  std::vector<std::wstring> CascadeFolders(
      const std::vector<DesktopEntry>& entries, Asking asking,
      std::optional<std::chrono::milliseconds> wait = std::nullopt);

  // Per entry, the attributes its shortcut's target is known to have (see
  // CascadeFolders); kNotRead for a shortcut not read yet, 0 for an entry
  // that is no shortcut. Asks nothing: a picture keyed with them is looked
  // up again once what is known of the target changes.
  static constexpr DWORD kNotRead = 0xFFFFFFFEu;
  std::vector<DWORD> KnownTargetAttributes(const std::vector<DesktopEntry>& entries) const;

  // What is known, for the file that keeps it across processes.
  std::vector<ShortcutTargetRecord> Records() const;
  // Adds what an earlier process knew; what is known here wins.
  void Restore(std::vector<ShortcutTargetRecord> records);
  // Whether something was learnt since the last call (the file is behind).
  bool TakeNews();

  // Waits until no worker runs or the time is up; true when none runs.
  bool WaitIdle(std::chrono::milliseconds limit) const;

private:
  struct Shared;
  struct Job;
  static void Work(std::shared_ptr<Shared> shared, Job job) noexcept;

  // Shared with the workers, which may outlive this object.
  std::shared_ptr<Shared> shared_;
};

} // namespace trelvix
