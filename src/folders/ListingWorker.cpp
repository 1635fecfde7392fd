#include "folders/ListingWorker.h"

#include <objbase.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace trelvix {

struct ListingWorker::Shared {
  mutable std::mutex Lock;
  std::condition_variable Changed;
  // Folders whose listing runs: their answer is on its way, however long it
  // takes, so no other thread lists them.
  std::set<std::wstring> InFlight;
  std::map<std::wstring, FolderListing> Found; // by folder, not taken yet
  bool Notified = false; // a notification went out and nothing was taken since
  int Running = 0;
  NotifyCall Notify;
  HANDLE ArrivalEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);

  Shared() = default;
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared() {
    if (ArrivalEvent) CloseHandle(ArrivalEvent);
  }

  // Called with the lock held: keeps listing as its folder's answer and
  // hands back the news to tell, if any.
  NotifyCall Arrived(FolderListing listing) {
    InFlight.erase(listing.Folder);
    std::wstring folder = listing.Folder;
    Found.insert_or_assign(std::move(folder), std::move(listing));
    Changed.notify_all();
    if (ArrivalEvent) SetEvent(ArrivalEvent);
    if (Notified || !Notify) return nullptr;
    Notified = true;
    return Notify;
  }
};

ListingWorker::ListingWorker(NotifyCall notify) : shared_(std::make_shared<Shared>()) {
  shared_->Notify = std::move(notify);
}

ListingWorker::~ListingWorker() {
  std::unique_lock lock(shared_->Lock);
  shared_->Notify = nullptr;
  // A thread stuck in a listing holds the shared state, not this object.
  shared_->Changed.wait_for(lock, kExitWait, [this] { return shared_->Running == 0; });
}

void ListingWorker::Ask(const std::wstring& folder, ListCall list) {
  std::lock_guard lock(shared_->Lock);
  if (!shared_->InFlight.insert(folder).second) return;
  ++shared_->Running;
  try {
    std::thread(&ListingWorker::Run, shared_, folder, std::move(list)).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the folder answers that it cannot be read now.
    --shared_->Running;
    FolderListing failed;
    failed.Folder = folder;
    failed.Error = ERROR_NOT_ENOUGH_MEMORY;
    shared_->Notified = true; // the asker waits for it or takes it itself
    shared_->Arrived(std::move(failed));
  }
}

std::optional<FolderListing> ListingWorker::WaitFor(const std::wstring& folder,
                                                    std::chrono::milliseconds limit) {
  std::unique_lock lock(shared_->Lock);
  if (!shared_->Changed.wait_for(lock, limit, [&] { return shared_->Found.contains(folder); }))
    return std::nullopt;
  auto found = shared_->Found.extract(folder);
  return std::move(found.mapped());
}

HANDLE ListingWorker::ArrivalEvent() const { return shared_->ArrivalEvent; }

std::vector<FolderListing> ListingWorker::Take() {
  std::lock_guard lock(shared_->Lock);
  shared_->Notified = false;
  std::vector<FolderListing> taken;
  for (auto& [folder, listing] : shared_->Found) taken.push_back(std::move(listing));
  shared_->Found.clear();
  return taken;
}

bool ListingWorker::InFlight(const std::wstring& folder) const {
  std::lock_guard lock(shared_->Lock);
  return shared_->InFlight.contains(folder);
}

void ListingWorker::Run(std::shared_ptr<Shared> shared, std::wstring folder,
                        ListCall list) noexcept {
  // The shell's shortcut object reads the folder's shortcuts on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  FolderListing listing;
  try {
    listing = list();
  } catch (const std::bad_alloc&) {
    listing = {};
    listing.Error = ERROR_NOT_ENOUGH_MEMORY;
    listing.Failure = std::current_exception();
  } catch (...) {
    listing = {};
    listing.Error = ERROR_GEN_FAILURE;
    listing.Failure = std::current_exception();
  }
  if (SUCCEEDED(com)) CoUninitialize();
  try {
    listing.Folder = std::move(folder);
    NotifyCall notify;
    {
      std::lock_guard lock(shared->Lock);
      notify = shared->Arrived(std::move(listing));
    }
    // A post that failed (the window gone, its queue full) told nobody: the
    // next answer tries again.
    bool told = !notify;
    if (notify) try {
        told = notify();
      } catch (...) {}
    if (!told) {
      std::lock_guard lock(shared->Lock);
      shared->Notified = false;
    }
  } catch (...) {}
  std::lock_guard lock(shared->Lock);
  --shared->Running;
  shared->Changed.notify_all();
}

} // namespace trelvix
