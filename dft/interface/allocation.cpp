#include "dft/interface/allocation.h"

#include <atomic>

#include "service/lock.h"
#include "service/memory.h"

namespace zor::dft {
namespace {

void* allocate(std::size_t size, int alignment, std::size_t) {
  return zor_serv_malloc(size, alignment);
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
      installed.store(true, std::memory_order_release);
    }
  }
  return slots;
}

const DftAllocatorSlots& dft_allocator() { return zor_dft_install_allocator(nullptr); }

}  // namespace zor::dft
