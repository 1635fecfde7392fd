#include "folders/ShortcutTargets.h"

#include "ui/system/LinkFile.h"
#include "ui/system/ShellPath.h"

#include <objbase.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace trelvix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::wstring_view kShortcutExtension = L".lnk";

bool IsShortcut(const DesktopEntry& entry) {
  const std::wstring& name = entry.Name;
  return !entry.IsFolder() && name.size() >= kShortcutExtension.size() &&
         CompareStringOrdinal(name.c_str() + name.size() - kShortcutExtension.size(),
                              static_cast<int>(kShortcutExtension.size()),
                              kShortcutExtension.data(),
                              static_cast<int>(kShortcutExtension.size()), TRUE) == CSTR_EQUAL;
}

std::uint64_t Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return static_cast<std::uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
}

// Shortcut files read by one thread at least, and the most threads that
// read the files of one call.
constexpr size_t kReadsPerThread = 16;
constexpr size_t kMostReadThreads = 4;
// How many targets' answers a waiting decision hears of at a time.
constexpr size_t kAnswersPerNews = 32;

// The target's attributes as far as they are known: its own answer, else
// what the shortcut recorded.
DWORD KnownAttributes(const ShortcutTargetRecord& record) {
  return record.Asked ? record.Answered : record.Recorded;
}

// A shortcut file to read, as the listing found it.
struct LinkToRead {
  std::wstring Path;
  ULONGLONG Size = 0;
  ULONGLONG LastWrite = 0;
};

} // namespace

struct ShortcutTargets::Job {
  std::vector<LinkToRead> Read; // then their targets asked
  std::vector<std::wstring> Ask; // shortcuts whose targets to ask
  bool Waited = false;           // a decision waits for it
};

struct ShortcutTargets::Shared {
  struct Known {
    ShortcutTargetRecord Record;
    bool AskedHere = false; // by this process: the ask started at AskStarted, ended at AskedAt
    Clock::time_point AskStarted, AskedAt;
  };
  mutable std::mutex Lock;
  mutable std::condition_variable Changed;
  std::unordered_map<std::wstring, Known> Shortcuts;
  // Shortcut files being read and shortcuts whose targets are being asked:
  // their answers are on their way, however long they take, so no other
  // thread asks them again.
  std::unordered_set<std::wstring> Reading, Asking;
  AttributesCall Attributes = &ShortcutTargets::AskFileSystem;
  ReadCall ReadShortcut = &ShortcutTargets::ReadLink;
  std::chrono::milliseconds Wait = kReadWait;
  int Working = 0; // workers that run
  bool News = false;
  bool Stopping = false;

  bool Current(const Known& known, ULONGLONG size, ULONGLONG lastWrite) const {
    return known.Record.Size == size && known.Record.LastWrite == lastWrite;
  }
  const Known* Find(const DesktopEntry& entry) const {
    auto known = Shortcuts.find(entry.Path());
    return known != Shortcuts.end() && Current(known->second, entry.Size, entry.LastWrite)
               ? &known->second
               : nullptr;
  }
};

DWORD ShortcutTargets::AskFileSystem(const std::wstring& target) {
  return GetFileAttributesW(ExtendedLengthPath(target).c_str());
}

std::optional<ShortcutInfo> ShortcutTargets::ReadLink(const std::wstring& path,
                                                      ShortcutReader& reader) {
  return ReadShortcutFile(path, reader);
}

ShortcutTargets::ShortcutTargets() : shared_(std::make_shared<Shared>()) {}

ShortcutTargets::~ShortcutTargets() {
  if (!shared_) return;
  std::unique_lock lock(shared_->Lock);
  shared_->Stopping = true;
  // Workers stuck on a file are left to the end of the process: they hold
  // the shared state, not this object.
  shared_->Changed.wait_for(lock, kExitWait, [this] { return shared_->Working == 0; });
}

ShortcutTargets::ShortcutTargets(ShortcutTargets&& other) noexcept = default;

ShortcutTargets& ShortcutTargets::operator=(ShortcutTargets&& other) noexcept {
  if (this != &other) {
    ShortcutTargets gone(std::move(*this));
    shared_ = std::move(other.shared_);
  }
  return *this;
}

void ShortcutTargets::SetCalls(AttributesCall attributes, ReadCall read,
                               std::chrono::milliseconds wait) {
  std::lock_guard lock(shared_->Lock);
  shared_->Attributes = attributes ? std::move(attributes) : &AskFileSystem;
  shared_->ReadShortcut = read ? std::move(read) : &ReadLink;
  shared_->Wait = wait;
}

std::vector<std::wstring> ShortcutTargets::CascadeFolders(const std::vector<DesktopEntry>& entries,
                                                          Asking asking,
                                                          std::optional<std::chrono::milliseconds> wait) {
  const Clock::time_point start = Clock::now();
  const std::uint64_t shown = Now();
  std::unique_lock lock(shared_->Lock);
  const Clock::time_point deadline = start + wait.value_or(shared_->Wait);
  // The shortcuts among the entries, and their paths.
  std::vector<std::pair<const DesktopEntry*, std::wstring>> shortcuts;
  for (const DesktopEntry& entry : entries)
    if (IsShortcut(entry)) shortcuts.emplace_back(&entry, entry.Path());
  // The shortcut files this call had read.
  std::unordered_set<std::wstring> readHere;
  // Rounds until nothing is missing or the time is up: answers come in, or
  // an ask that started before this call ends and is asked anew.
  for (bool first = true;; first = false) {
    Job job;
    bool missing = false;
    for (const auto& [shortcut, shortcutPath] : shortcuts) {
      const DesktopEntry& entry = *shortcut;
      const std::wstring& path = shortcutPath;
      auto known = shared_->Shortcuts.find(path);
      if (known == shared_->Shortcuts.end() ||
          !shared_->Current(known->second, entry.Size, entry.LastWrite)) {
        missing = true;
        if (shared_->Reading.insert(path).second) {
          job.Read.push_back({path, entry.Size, entry.LastWrite});
          readHere.insert(path);
        }
        continue;
      }
      Shared::Known& current = known->second;
      current.Record.LastUsed = shown;
      if (current.Record.Target.empty()) continue;
      // A shortcut that recorded nothing of its target (some writers leave
      // its attributes out) and that this call had read: the decision waits
      // for the target's own answer, which its reader asks next, as for the
      // file itself.
      if (!current.Record.Asked && current.Record.Recorded == 0 && readHere.contains(path))
        missing = true;
      bool due = false;
      if (asking == Asking::Now) {
        due = !current.AskedHere || current.AskStarted < start;
        missing = missing || due;
      } else {
        due = first && (!current.AskedHere || start - current.AskedAt >= kAskAgainAfter);
      }
      if (due && shared_->Asking.insert(path).second) job.Ask.push_back(path);
    }
    if (!job.Read.empty() || !job.Ask.empty()) {
      // Many shortcut files are read by a few threads at once: each read
      // through the shell's object takes a millisecond or more, and the
      // decision waits for them.
      const size_t threads =
          std::clamp<size_t>(job.Read.size() / kReadsPerThread, 1, kMostReadThreads);
      std::vector<Job> jobs(threads);
      for (Job& part : jobs) part.Waited = missing;
      for (size_t i = 0; i < job.Read.size(); ++i) jobs[i % threads].Read.push_back(job.Read[i]);
      jobs[0].Ask = std::move(job.Ask);
      for (Job& part : jobs) {
        try {
          std::thread(&ShortcutTargets::Work, shared_, part).detach();
          ++shared_->Working;
        } catch (const std::system_error&) {
          // No thread to be had: what is known stands, and the next call tries again.
          for (const LinkToRead& link : part.Read) shared_->Reading.erase(link.Path);
          for (const std::wstring& path : part.Ask) shared_->Asking.erase(path);
        }
      }
    }
    if (!missing || shared_->Changed.wait_until(lock, deadline) == std::cv_status::timeout)
      break;
  }

  std::vector<std::wstring> folders(entries.size());
  for (size_t index = 0; index < entries.size(); ++index) {
    const DesktopEntry& entry = entries[index];
    if (entry.IsFolder()) {
      folders[index] = entry.Path() + L"\\";
      continue;
    }
    if (!IsShortcut(entry)) continue;
    const Shared::Known* known = shared_->Find(entry);
    if (!known || known->Record.Target.empty()) continue;
    const ShortcutTargetRecord& record = known->Record;
    const DWORD attributes = KnownAttributes(record);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    folders[index] = record.Target.ends_with(L'\\') ? record.Target : record.Target + L"\\";
  }
  return folders;
}

std::vector<DWORD> ShortcutTargets::KnownTargetAttributes(
    const std::vector<DesktopEntry>& entries) const {
  std::vector<DWORD> attributes(entries.size(), 0);
  std::lock_guard lock(shared_->Lock);
  for (size_t index = 0; index < entries.size(); ++index) {
    if (!IsShortcut(entries[index])) continue;
    const Shared::Known* known = shared_->Find(entries[index]);
    attributes[index] = known ? KnownAttributes(known->Record) : kNotRead;
  }
  return attributes;
}

void ShortcutTargets::Work(std::shared_ptr<Shared> shared, Job job) noexcept {
  // Background work, unless a menu waits for it: the thread that shows the
  // menu goes first.
  if (!job.Waited) SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  // Most shortcuts are read without the shell's shortcut object; the reader
  // sets up the apartment it needs only for the others, and asking targets
  // needs none.
  std::optional<ShortcutReader> reader;
  auto endReading = [&reader] {
    if (!reader) return;
    const bool startedServices = reader->StartedObjectServices();
    reader.reset();
    if (startedServices) CoUninitialize();
  };
  try {
    std::unique_lock lock(shared->Lock);
    const ReadCall read = shared->ReadShortcut;
    const AttributesCall attributes = shared->Attributes;
    lock.unlock();
    {
      reader.emplace();
      for (LinkToRead& link : job.Read) {
        std::optional<ShortcutInfo> info;
        lock.lock();
        const bool stop = shared->Stopping;
        lock.unlock();
        if (!stop) {
          try {
            info = read(link.Path, *reader);
          } catch (...) {
            // Taken as unreadable: no cascade, as for a broken shortcut.
          }
        }
        lock.lock();
        shared->Reading.erase(link.Path);
        ShortcutTargetRecord record{link.Path, link.Size, link.LastWrite, Now(),
                                    info ? info->Target : std::wstring(),
                                    info ? info->TargetAttributes : 0};
        if (!record.Target.empty() && shared->Asking.insert(link.Path).second)
          job.Ask.push_back(link.Path);
        shared->Shortcuts.insert_or_assign(std::move(link.Path), Shared::Known{std::move(record)});
        shared->News = true;
        lock.unlock();
      }
      endReading();
    }
    // A decision that waits hears of the answers in a few batches: each
    // wakes it to look over all its shortcuts.
    shared->Changed.notify_all();
    size_t asked = 0;
    // Several shortcuts to one target: it is asked once.
    std::unordered_map<std::wstring, DWORD> answers;
    for (const std::wstring& path : job.Ask) {
      lock.lock();
      auto known = shared->Shortcuts.find(path);
      const bool stop = shared->Stopping || known == shared->Shortcuts.end();
      const std::wstring target = stop ? std::wstring() : known->second.Record.Target;
      lock.unlock();
      std::optional<DWORD> answer;
      const Clock::time_point started = Clock::now();
      if (!stop && !target.empty()) {
        if (auto earlier = answers.find(target); earlier != answers.end()) {
          answer = earlier->second;
        } else {
          try {
            answer = answers[target] = attributes(target);
          } catch (...) {
            // No answer: what the shortcut recorded stands.
          }
        }
      }
      lock.lock();
      shared->Asking.erase(path);
      known = shared->Shortcuts.find(path);
      // The shortcut may have changed meanwhile: the answer is for the target asked.
      if (answer && known != shared->Shortcuts.end() && known->second.Record.Target == target) {
        ShortcutTargetRecord& record = known->second.Record;
        if (!record.Asked || record.Answered != *answer) shared->News = true;
        record.Asked = true;
        record.Answered = *answer;
        known->second.AskedHere = true;
        known->second.AskStarted = started;
        known->second.AskedAt = Clock::now();
      }
      if (++asked % kAnswersPerNews == 0 || asked == job.Ask.size()) shared->Changed.notify_all();
      lock.unlock();
    }
  } catch (...) {}
  endReading();
  std::lock_guard lock(shared->Lock);
  --shared->Working;
  shared->Changed.notify_all();
}

std::vector<ShortcutTargetRecord> ShortcutTargets::Records() const {
  std::lock_guard lock(shared_->Lock);
  std::vector<ShortcutTargetRecord> records;
  records.reserve(shared_->Shortcuts.size());
  for (const auto& [path, known] : shared_->Shortcuts) records.push_back(known.Record);
  return records;
}

void ShortcutTargets::Restore(std::vector<ShortcutTargetRecord> records) {
  std::lock_guard lock(shared_->Lock);
  for (ShortcutTargetRecord& record : records) {
    std::wstring path = record.Path;
    shared_->Shortcuts.try_emplace(std::move(path), Shared::Known{std::move(record)});
  }
}

bool ShortcutTargets::TakeNews() {
  std::lock_guard lock(shared_->Lock);
  return std::exchange(shared_->News, false);
}

bool ShortcutTargets::WaitIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(shared_->Lock);
  return shared_->Changed.wait_for(lock, limit, [this] { return shared_->Working == 0; });
}

} // namespace trelvix
