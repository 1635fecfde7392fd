#include "ui/core/ObjectInstance.h"

#include "ui/forms/Application.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace trelvix {
namespace {

struct InstanceData {
  TWndMethod Method;
};

// A thunk is a few bytes of machine code that puts its InstanceData pointer
// where the window handle argument was and jumps to InstanceWndProc. The
// handle is not needed there: the method is bound to its object.
#pragma pack(push, 1)
#if defined(_M_X64) || defined(__x86_64__)
// mov rcx, imm64 ; mov rax, imm64 ; jmp rax
struct Thunk {
  uint8_t MovRcx[2];
  uint64_t Data;
  uint8_t MovRax[2];
  uint64_t Target;
  uint8_t JmpRax[2];
};
#else
// mov dword [esp+4], imm32 ; mov eax, imm32 ; jmp eax
struct Thunk {
  uint8_t MovEsp4[4];
  uint32_t Data;
  uint8_t MovEax;
  uint32_t Target;
  uint8_t JmpEax[2];
};
#endif
#pragma pack(pop)

constexpr size_t kSlotSize = 32;
static_assert(sizeof(Thunk) <= kSlotSize);

LRESULT CALLBACK InstanceWndProc(HWND data, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  auto* instance = reinterpret_cast<InstanceData*>(data);
  TMessage message{msg, wParam, lParam, 0};
  try {
    instance->Method(message);
  } catch (...) {
    HandleCurrentException();
    return 0;
  }
  return message.Result;
}

// Executable slots, handed out from pages that live as long as the process.
// A page is never writable and executable at once: it is executable and
// read-only, and made writable (not executable) only while a slot on it is
// written. Only the GUI thread makes and frees instances, so no thunk of the
// page runs while it is being written.
class ThunkPool {
public:
  Thunk* Allocate() {
    if (free_.empty()) Grow();
    Thunk* slot = free_.back();
    free_.pop_back();
    return slot;
  }
  void Release(Thunk* slot) {
    // int3: a freed procedure traps if called.
    Write(slot, [slot] { std::memset(slot, 0xCC, kSlotSize); });
    free_.push_back(slot);
  }
  void GiveBack(Thunk* slot) { free_.push_back(slot); }
  // Runs write while the slot's page is writable, then makes it executable again.
  template <class F> static void Write(Thunk* slot, F&& write) {
    void* page = PageOf(slot);
    DWORD previous = 0;
    if (!VirtualProtect(page, PageSize(), PAGE_READWRITE, &previous)) throw std::bad_alloc();
    write();
    VirtualProtect(page, PageSize(), PAGE_EXECUTE_READ, &previous);
    FlushInstructionCache(GetCurrentProcess(), slot, kSlotSize);
  }

private:
  static size_t PageSize() {
    static const size_t size = [] {
      SYSTEM_INFO info;
      GetSystemInfo(&info);
      return static_cast<size_t>(info.dwPageSize);
    }();
    return size;
  }
  static void* PageOf(const Thunk* slot) {
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(slot) & ~(PageSize() - 1));
  }
  void Grow() {
    auto* page = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, PageSize(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (!page) throw std::bad_alloc();
    std::memset(page, 0xCC, PageSize());
    DWORD previous = 0;
    if (!VirtualProtect(page, PageSize(), PAGE_EXECUTE_READ, &previous)) {
      VirtualFree(page, 0, MEM_RELEASE);
      throw std::bad_alloc();
    }
    for (size_t offset = PageSize(); offset >= kSlotSize; offset -= kSlotSize)
      free_.push_back(reinterpret_cast<Thunk*>(page + offset - kSlotSize));
  }
  std::vector<Thunk*> free_;
};

ThunkPool& Pool() {
  static ThunkPool* pool = new ThunkPool; // outlives every window
  return *pool;
}

} // namespace

WNDPROC MakeObjectInstance(TWndMethod method) {
  auto data = std::make_unique<InstanceData>(InstanceData{std::move(method)});
  Thunk* thunk = Pool().Allocate();
#if defined(_M_X64) || defined(__x86_64__)
  const Thunk code{{0x48, 0xB9},
                   reinterpret_cast<uint64_t>(data.get()),
                   {0x48, 0xB8},
                   reinterpret_cast<uint64_t>(&InstanceWndProc),
                   {0xFF, 0xE0}};
#else
  const Thunk code{{0xC7, 0x44, 0x24, 0x04},
                   reinterpret_cast<uint32_t>(data.get()),
                   0xB8,
                   reinterpret_cast<uint32_t>(&InstanceWndProc),
                   {0xFF, 0xE0}};
#endif
  try {
    ThunkPool::Write(thunk, [&] { std::memcpy(thunk, &code, sizeof(Thunk)); });
  } catch (...) {
    Pool().GiveBack(thunk); // never written: it still holds int3
    throw;
  }
  data.release();
  return reinterpret_cast<WNDPROC>(thunk);
}

void FreeObjectInstance(WNDPROC instance) {
  if (!instance) return;
  auto* thunk = reinterpret_cast<Thunk*>(instance);
  auto* data = reinterpret_cast<InstanceData*>(static_cast<uintptr_t>(thunk->Data));
  delete data;
  Pool().Release(thunk);
}

} // namespace trelvix
