/*
 * Exercises ListingWorker, which runs folder listings off the calling thread. Ask starts a listing
 * under a folder's name, InFlight tells whether it is still running, and WaitFor or Take hands
 * over the answer. A gate holds a listing at a known point, so the tests can look at the worker in
 * the middle of one.
 */
#include "folders/ListingWorker.h"
#include "TestGate.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace trelvix {
namespace {

using namespace std::chrono_literals;

// A listing of folder with one entry named name.
FolderListing OneEntry(const std::wstring& folder, const std::wstring& name) {
  // Folder is left unset: the tests expect the worker to fill it with the name that was asked for.
  FolderListing listing;
  listing.Entries.push_back({folder, name});
  listing.CascadeFolders.emplace_back();
  return listing;
}

TEST(ListingWorker, AFolderBeingListedIsNotListedAgainUntilItsListingIsDone) {
  auto gate = std::make_shared<test::Gate>();
  const test::OpenedAtEnd opened{gate};
  // Atomic, since the notification may be made on another thread.
  std::atomic<int> notified{0};
  ListingWorker worker([&] {
    ++notified;
    return true;
  });
  auto listing = [gate](const std::wstring& folder) {
    return [gate, folder] {
      gate->Pass();
      return OneEntry(folder, L"a.txt");
    };
  };
  // Five asks while the gate is shut must lead to one run, which the gate's count of 1 shows
  // below.
  for (int ask = 0; ask < 5; ++ask) worker.Ask(L"C:\\Slow\\", listing(L"C:\\Slow\\"));
  ASSERT_TRUE(gate->SomeoneWaits());
  EXPECT_TRUE(worker.InFlight(L"C:\\Slow\\"));
  EXPECT_FALSE(worker.WaitFor(L"C:\\Slow\\", 50ms));
  // Another folder is listed meanwhile.
  worker.Ask(L"C:\\Other\\", [] { return OneEntry(L"", L"b.txt"); });
  const std::optional<FolderListing> other = worker.WaitFor(L"C:\\Other\\", 20s);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Folder, L"C:\\Other\\");
  EXPECT_EQ(gate->Reached(), 1);

  gate->Open();
  ASSERT_TRUE(test::PumpUntil([&] { return !worker.InFlight(L"C:\\Slow\\"); }, 20s));
  EXPECT_EQ(gate->Reached(), 1);
  const std::vector<FolderListing> taken = worker.Take();
  // WaitFor already handed out the other folder's answer, so only the slow one is left.
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].Folder, L"C:\\Slow\\");
  ASSERT_EQ(taken[0].Entries.size(), 1u);
  EXPECT_EQ(taken[0].Entries[0].Name, L"a.txt");
  // Told once for both answers: nothing was taken between them.
  EXPECT_EQ(notified, 1);
  // Done, it is listed again when asked.
  worker.Ask(L"C:\\Slow\\", listing(L"C:\\Slow\\"));
  ASSERT_TRUE(worker.WaitFor(L"C:\\Slow\\", 20s));
  EXPECT_EQ(gate->Reached(), 2);
}

TEST(ListingWorker, AListingThatThrowsAnswersWithAnError) {
  ListingWorker worker([] { return true; });
  struct Case {
    const wchar_t* Folder;
    ListingWorker::ListCall List;
    DWORD Error;
  };
  // Running out of memory has its own error code; the other exception becomes the general failure.
  const Case cases[] = {
      {L"C:\\Bad\\", []() -> FolderListing { throw std::runtime_error("broken"); },
       ERROR_GEN_FAILURE},
      {L"C:\\Huge\\", []() -> FolderListing { throw std::bad_alloc(); }, ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    worker.Ask(c.Folder, c.List);
    const std::optional<FolderListing> listing = worker.WaitFor(c.Folder, 20s);
    // A throw still counts as an answer, so the wait ends with a listing instead of timing out.
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->Folder, c.Folder);
    EXPECT_EQ(listing->Error, c.Error);
    EXPECT_TRUE(listing->Entries.empty());
  }
}

TEST(ListingWorker, EndsWithoutWaitingOutAListingThatNeverAnswers) {
  auto gate = std::make_shared<test::Gate>();
  const test::OpenedAtEnd opened{gate};
  // The notification of a listing let go after its worker is gone would
  // reach a window that may be gone too: it is not made.
  auto notified = std::make_shared<std::atomic<int>>(0);
  {
    ListingWorker worker([notified] {
      ++*notified;
      return true;
    });
    // The gate is captured by value because this call can outlive the worker.
    worker.Ask(L"C:\\Stuck\\", [gate] {
      gate->Pass();
      return FolderListing();
    });
    // The listing must have begun before the scope ends. A destructor that waited for it would
    // then hang here, as the gate is still shut.
    ASSERT_TRUE(gate->SomeoneWaits());
    EXPECT_TRUE(worker.InFlight(L"C:\\Stuck\\"));
  }
  EXPECT_EQ(*notified, 0);
}

} // namespace
} // namespace trelvix
