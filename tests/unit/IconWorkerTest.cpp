#include "icons/IconWorker.h"
#include "TestGate.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace trelvix {
namespace {

// Has to match the suite and name of the test below, since the parent passes it as the filter.
// Otherwise the child would run nothing and never set the event.
constexpr wchar_t kStuckChildTest[] = L"IconWorkerChild.DISABLED_EndsWhileALookupNeverReturns";
constexpr wchar_t kLookupStartedEvent[] = L"TrelvixTestWorkerStuck";

// Run in a child process by the test below: a lookup that never returns,
// then the end of the process.
TEST(IconWorkerChild, DISABLED_EndsWhileALookupNeverReturns) {
  UniqueHandle<HANDLE, &CloseHandle> started(
      OpenEventW(EVENT_MODIFY_STATE, FALSE,
                 (kLookupStartedEvent + std::to_wstring(GetCurrentProcessId())).c_str()));
  IconWorker worker([] { return true; });
  IconSource source{L"own|stuck", IconSource::Lookup::Path, L"C:\\stuck.dat"};
  worker.Find({source}, 16, 16,
              {[event = started.get()](const std::wstring&) {
                 SetEvent(event);
                 // A file on a share that does not answer.
                 Sleep(INFINITE);
                 return UniqueHIcon();
               },
               {}});
  EXPECT_FALSE(worker.WaitIdle(std::chrono::milliseconds(200)));
}

TEST(IconWorker, AProcessEndsWhileItsWorkerWaitsOnAFileForever) {
  wchar_t self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_also_run_disabled_tests " +
                         L"--gtest_filter=" + kStuckChildTest;
  STARTUPINFOW startup{sizeof(startup)};
  PROCESS_INFORMATION child{};
  // CreateProcessW may write into the command line, so it gets a mutable buffer. The child starts
  // suspended because its id, which the event's name needs, is known only after this call.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &child));
  UniqueHandle<HANDLE, &CloseHandle> process(child.hProcess), thread(child.hThread);
  UniqueHandle<HANDLE, &CloseHandle> started(CreateEventW(
      nullptr, TRUE, FALSE, (kLookupStartedEvent + std::to_wstring(child.dwProcessId)).c_str()));
  ResumeThread(child.hThread);
  // If the child ends without starting its lookup, the wait returns the second index and fails at
  // once instead of after 30 seconds.
  const HANDLE either[] = {started.get(), process.get()};
  ASSERT_EQ(WaitForMultipleObjects(2, either, FALSE, 30000), WAIT_OBJECT_0)
      << "the child's lookup never started";
  ASSERT_EQ(WaitForSingleObject(process.get(), 30000), WAIT_OBJECT_0)
      << "the process did not end while its worker was stuck";
  // Starts as a failure, so a code that could not be fetched does not pass as 0.
  DWORD exitCode = 1;
  GetExitCodeProcess(process.get(), &exitCode);
  EXPECT_EQ(exitCode, 0u);
}

TEST(IconWorker, FindsEachSourceInOrderAndNotifiesOnItsThread) {
  const DWORD testThread = GetCurrentThreadId();
  std::atomic<int> notifications = 0;
  std::atomic<bool> otherThread = true;
  IconWorker worker([&] {
    ++notifications;
    if (GetCurrentThreadId() == testThread) otherThread = false;
    return true;
  });
  std::vector<IconSource> sources;
  for (const wchar_t* key : {L"own|a", L"own|b", L"own|c"})
    sources.push_back({key, IconSource::Lookup::Path, key});
  // A lookup that throws gives no picture and ends nothing.
  sources.push_back({L"own|throws", IconSource::Lookup::Path, L"throws"});
  worker.Find(sources, 16, 16,
              {[](const std::wstring& path) -> UniqueHIcon {
                 if (path == L"throws") throw std::runtime_error("lookup failed");
                 return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
               },
               {}});
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(30)));
  std::vector<std::wstring> keys;
  for (const FoundPicture& found : worker.Take()) {
    keys.push_back(found.Key);
    ASSERT_NE(found.Found, nullptr);
    EXPECT_EQ(found.Found->Width(), 16);
  }
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"own|a", L"own|b", L"own|c"}));
  EXPECT_GE(notifications.load(), 1);
  EXPECT_TRUE(otherThread);
  EXPECT_TRUE(worker.Take().empty());
}

TEST(IconWorker, ALookupThatIsStuckDoesNotHoldTheOthers) {
  // Opened at the end, so that the stuck thread ends with the test.
  auto release = std::make_shared<std::atomic<bool>>(false);
  IconWorker worker([] { return true; });
  std::vector<IconSource> sources;
  for (const wchar_t* key : {L"own|stuck", L"own|a", L"own|b"})
    sources.push_back({key, IconSource::Lookup::Path, key});
  worker.Find(sources, 16, 16,
              {[release](const std::wstring& path) {
                 while (path == L"own|stuck" && !*release) Sleep(10);
                 return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
               },
               {}});
  std::vector<std::wstring> keys;
  const DWORD deadline = GetTickCount() + 20000;
  while (keys.size() < 2 && GetTickCount() < deadline) {
    for (const FoundPicture& found : worker.Take()) keys.push_back(found.Key);
    Sleep(10);
  }
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"own|a", L"own|b"}));
  EXPECT_FALSE(worker.Idle());
  *release = true;
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  ASSERT_EQ(worker.Take().size(), 1u);
}

TEST(IconWorker, ANotificationThatCouldNotBePostedIsMadeAgainByTheNextResult) {
  // The first post fails (the window was gone, or its queue full); nothing
  // is taken in between, as nothing heard of the first result.
  std::atomic<int> notifications = 0;
  IconWorker worker([&] { return ++notifications > 1; });
  const IconLookups lookups{[](const std::wstring&) {
                              return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
                            },
                            {}};
  worker.Find({{L"own|a", IconSource::Lookup::Path, L"a"}}, 16, 16, lookups);
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  ASSERT_EQ(notifications, 1);
  worker.Find({{L"own|b", IconSource::Lookup::Path, L"b"}}, 16, 16, lookups);
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  EXPECT_EQ(notifications, 2) << "after one failed post no later result was announced";
  EXPECT_EQ(worker.Take().size(), 2u);
}

// Holds the lookups of one key at a gate, and counts how many ran at once.
// Shared with the worker, whose threads may still wait here when a test ends.
struct KeyGate {
  explicit KeyGate(std::wstring key) : Key(std::move(key)) {}
  UniqueHIcon Look(const std::wstring& path) {
    if (path == Key) {
      const int now = ++Running;
      for (int most = MostAtOnce; now > most && !MostAtOnce.compare_exchange_weak(most, now);) {}
      Held->Pass();
      --Running;
    }
    return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
  }

  const std::wstring Key;
  const std::shared_ptr<test::Gate> Held = std::make_shared<test::Gate>();
  std::atomic<int> Running = 0, MostAtOnce = 0;
};

IconLookups GatedLookups(const std::shared_ptr<KeyGate>& gate) {
  return {[gate](const std::wstring& path) { return gate->Look(path); }, {}};
}

IconSource PathSource(const std::wstring& key) { return {key, IconSource::Lookup::Path, key}; }

// Takes what the worker found until key is among it (or the time is up).
bool Arrives(IconWorker& worker, const std::wstring& key) {
  const DWORD deadline = GetTickCount() + 20000;
  while (GetTickCount() < deadline) {
    for (const FoundPicture& found : worker.Take())
      if (found.Key == key) return true;
    Sleep(10);
  }
  return false;
}

TEST(IconWorker, AKeyStillBeingLookedUpIsNeitherQueuedNorLookedUpAgain) {
  auto gate = std::make_shared<KeyGate>(L"own|stuck");
  IconWorker worker([] { return true; });
  const test::OpenedAtEnd opened{gate->Held};
  worker.Find({PathSource(L"own|stuck")}, 16, 16, GatedLookups(gate));
  ASSERT_TRUE(gate->Held->SomeoneWaits());
  // Queued again and again while it hangs, each time long enough for the
  // worker to count it stuck and start another thread.
  for (int i = 0; i < 4; ++i) {
    worker.FindFirst({PathSource(L"own|stuck")}, 16, 16, GatedLookups(gate));
    Sleep(static_cast<DWORD>(IconWorker::kStuckAfter.count()) * 2);
  }
  gate->Held->Open();
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  EXPECT_EQ(gate->Held->Reached(), 1);
  EXPECT_EQ(gate->MostAtOnce.load(), 1);
  EXPECT_EQ(worker.Take().size(), 1u);
}

TEST(IconWorker, RebuildsWithOneStuckShortcutKeepThePicturesArriving) {
  auto gate = std::make_shared<KeyGate>(L"lnk|dead");
  IconWorker worker([] { return true; });
  const test::OpenedAtEnd opened{gate->Held};
  // Every rebuild asks for the shortcut again, in front of an entry that is
  // new; more rebuilds than the worker has threads.
  for (int rebuild = 0; rebuild < IconWorker::kMostThreads + 2; ++rebuild) {
    SCOPED_TRACE(rebuild);
    const std::wstring fresh = L"own|" + std::to_wstring(rebuild);
    worker.Find({PathSource(L"lnk|dead"), PathSource(fresh)}, 16, 16, GatedLookups(gate));
    ASSERT_TRUE(Arrives(worker, fresh));
  }
  EXPECT_EQ(gate->Held->Reached(), 1);
  gate->Held->Open();
  EXPECT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
}

TEST(IconWorker, AHeldWorkerStartsNoLookupUntilReleased) {
  auto lookups = std::make_shared<std::atomic<int>>(0);
  IconWorker worker([] { return true; });
  // Held far longer than the test takes: only Release lets it go.
  worker.Hold(std::chrono::hours(1));
  worker.Find({PathSource(L"own|a"), PathSource(L"own|b")}, 16, 16,
              {[lookups](const std::wstring&) {
                 ++*lookups;
                 return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
               },
               {}});
  EXPECT_FALSE(worker.WaitIdle(std::chrono::milliseconds(300)));
  EXPECT_EQ(lookups->load(), 0) << "a lookup started while the worker was held";
  worker.Release();
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  EXPECT_EQ(lookups->load(), 2);
  // A hold whose time is up lets the lookups go by itself.
  worker.Hold(std::chrono::milliseconds(50));
  worker.Find({PathSource(L"own|c")}, 16, 16,
              {[lookups](const std::wstring&) {
                 ++*lookups;
                 return UniqueHIcon(CopyIcon(LoadIconW(nullptr, IDI_APPLICATION)));
               },
               {}});
  ASSERT_TRUE(worker.WaitIdle(std::chrono::seconds(20)));
  EXPECT_EQ(lookups->load(), 3);
}

} // namespace
} // namespace trelvix
