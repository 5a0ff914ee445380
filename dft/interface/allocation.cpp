/*
 * Fills one process-wide table of allocation functions at first use, taking blocks from the memory
 * manager or, given a context word, from a DftArena.
 */
#include "dft/interface/allocation.h"

#include <atomic>

#include "dft/interface/descriptor.h"
#include "service/lock.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

void* allocate(std::size_t size, int alignment, std::size_t context) {
  if (context == 0) return zor_serv_malloc(size, alignment);
  auto* arena = reinterpret_cast<DftArena*>(context);
  const std::uintptr_t block = arena->cursor;
  // Rounds up to 64 bytes (100 becomes 128). The cursor moves even without a base, so the arena
  // still adds up the bytes needed.
  arena->cursor += (size + 63) & ~std::size_t{63};
  return arena->base_present ? reinterpret_cast<void*>(block) : nullptr;
}
void* zero_allocate(std::size_t count, std::size_t size, int alignment, std::size_t) {
  return zor_serv_calloc(count, size, alignment);
}
void* scratch_allocate(std::size_t size, int alignment, std::size_t) {
  return zor_serv_allocate(size, alignment);
}

DftAllocatorSlots slots;
std::atomic<bool> installed{false};
ServSpinLock install_lock;

}  // namespace

const DftAllocatorSlots& zor_dft_install_allocator(void*) {
  if (!installed.load(std::memory_order_acquire)) {
    const LockGuard guard(install_lock);
    if (!installed.load(std::memory_order_relaxed)) {
      slots = {allocate, zor_serv_free, zero_allocate, scratch_allocate, zor_serv_deallocate};
      // Stored after the slots are filled: a thread whose acquire load sees true also sees the
      // filled table.
      installed.store(true, std::memory_order_release);
    }
  }
  return slots;
}

const DftAllocatorSlots& dft_allocator() { return zor_dft_install_allocator(nullptr); }

}  // namespace zor::dft
