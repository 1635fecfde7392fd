#include "ui/core/ObjectInstance.h"

#include "ui/forms/Application.h"

#include <cstdint>
#include <cstring>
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
class ThunkPool {
public:
  Thunk* Allocate() {
    if (free_.empty()) Grow();
    Thunk* slot = free_.back();
    free_.pop_back();
    return slot;
  }
  void Release(Thunk* slot) {
    std::memset(slot, 0xCC, kSlotSize); // int3: a freed procedure traps if called
    free_.push_back(slot);
  }

private:
  void Grow() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    auto* page = static_cast<uint8_t*>(
        VirtualAlloc(nullptr, info.dwPageSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!page) throw std::bad_alloc();
    for (size_t offset = info.dwPageSize; offset >= kSlotSize; offset -= kSlotSize)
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
  auto* data = new InstanceData{std::move(method)};
  Thunk* thunk = Pool().Allocate();
#if defined(_M_X64) || defined(__x86_64__)
  *thunk = Thunk{{0x48, 0xB9}, reinterpret_cast<uint64_t>(data), {0x48, 0xB8},
                 reinterpret_cast<uint64_t>(&InstanceWndProc), {0xFF, 0xE0}};
#else
  *thunk = Thunk{{0xC7, 0x44, 0x24, 0x04}, reinterpret_cast<uint32_t>(data), 0xB8,
                 reinterpret_cast<uint32_t>(&InstanceWndProc), {0xFF, 0xE0}};
#endif
  FlushInstructionCache(GetCurrentProcess(), thunk, sizeof(Thunk));
  return reinterpret_cast<WNDPROC>(thunk);
}

void FreeObjectInstance(WNDPROC instance) {
  if (!instance) return;
  auto* thunk = reinterpret_cast<Thunk*>(instance);
  auto* data = reinterpret_cast<InstanceData*>(static_cast<uintptr_t>(thunk->Data));
  delete data;
  Pool().Release(thunk);
  FlushInstructionCache(GetCurrentProcess(), thunk, sizeof(Thunk));
}

} // namespace trelvix
