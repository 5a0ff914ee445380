#include "service/lock.h"

#include "service/platform/platform.h"

namespace zor {

void zor_serv_lock(ServSpinLock& lock) {
  spin_until([&] { return zor_serv_trylock(lock); });
}

bool zor_serv_trylock(ServSpinLock& lock) {
  // Reading first keeps the cache line shared while others wait.
  int free = 0;
  return lock.held.load(std::memory_order_relaxed) == 0 &&
         lock.held.compare_exchange_strong(free, 1);
}

void zor_serv_unlock(ServSpinLock& lock) { lock.held.store(0, std::memory_order_release); }

void zor_serv_pause() { asm volatile("pause"); }

bool zor_serv_yield() { return platform::yield(); }

}  // namespace zor
