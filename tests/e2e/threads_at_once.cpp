// Starts threads that all run at the same time (each waits until every one has
// started) and ends when they have. A check of the Wine the tests run under, not
// of Trelvix: under qemu's i386 emulator before 10.0 the second thread of a
// 32-bit Wine program crashes the process, and then every test of a program
// with a worker thread fails in ways that do not say why.
#include <windows.h>

#include <cstdio>

namespace {

constexpr LONG kThreads = 8;
constexpr DWORD kWaitLimitMs = 30000;

struct Meeting {
  volatile LONG Arrived = 0;
  HANDLE AllThere = nullptr;
};

DWORD WINAPI Attend(void* parameter) {
  auto* meeting = static_cast<Meeting*>(parameter);
  if (InterlockedIncrement(&meeting->Arrived) == kThreads) SetEvent(meeting->AllThere);
  return WaitForSingleObject(meeting->AllThere, kWaitLimitMs) == WAIT_OBJECT_0 ? 0 : 1;
}

} // namespace

int wmain() {
  Meeting meeting;
  meeting.AllThere = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE threads[kThreads] = {};
  for (LONG i = 0; i < kThreads; ++i) {
    threads[i] = CreateThread(nullptr, 0, &Attend, &meeting, 0, nullptr);
    if (!threads[i]) {
      std::printf("thread %ld could not start (error %lu)\n", i + 1, GetLastError());
      return 1;
    }
  }
  if (WaitForMultipleObjects(kThreads, threads, TRUE, kWaitLimitMs) != WAIT_OBJECT_0) {
    std::printf("the threads did not all end within %lu ms\n", kWaitLimitMs);
    return 1;
  }
  int failed = 0;
  for (HANDLE thread : threads) {
    DWORD code = 1;
    GetExitCodeThread(thread, &code);
    failed += code != 0;
    CloseHandle(thread);
  }
  std::printf("%ld threads ran at the same time; %d did not meet the others\n", kThreads, failed);
  return failed == 0 ? 0 : 1;
}
