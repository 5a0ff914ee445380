#include "service/lock.h"

#include "service/platform/platform.h"

namespace zor {

void zor_serv_lock_contended(ServSpinLock& lock) {
  SpinWait wait;
  do {
    wait.step();
  } while (!zor_serv_trylock(lock));
}

void zor_serv_pause() { asm volatile("pause"); }

bool zor_serv_yield() { return platform::yield(); }

}  // namespace zor
