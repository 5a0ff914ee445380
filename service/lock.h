// Spin locks, busy waits and one-time initialisation. None of them allocates or blocks in the
// kernel, so they serve inside the allocator and while the library is being unloaded.
#pragma once

#include <atomic>

namespace zor {

// Not recursive, and not fair.
struct ServSpinLock {
  std::atomic<int> held{0};
};

void zor_serv_lock(ServSpinLock& lock);
bool zor_serv_trylock(ServSpinLock& lock);
void zor_serv_unlock(ServSpinLock& lock);

// One step of a busy wait, and the end of the time slice.
void zor_serv_pause();
bool zor_serv_yield();

// Waits until done() holds: pausing at first, then yielding, so that a thread which is waited for
// gets a processor when there are more threads than processors.
template <class Condition>
void spin_until(Condition done) {
  constexpr int spin_budget = 5000;
  for (int spins = 0; !done();) {
    if (spins < spin_budget) {
      ++spins;
      zor_serv_pause();
    } else {
      zor_serv_yield();
    }
  }
}

class LockGuard {
 public:
  explicit LockGuard(ServSpinLock& lock) : lock_(lock) { zor_serv_lock(lock_); }
  ~LockGuard() { zor_serv_unlock(lock_); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  ServSpinLock& lock_;
};

// A value that its first user computes; later users pay one load.
template <class T>
class Once {
 public:
  template <class Compute>
  T& get(Compute compute) {
    if (!done_.load(std::memory_order_acquire)) [[unlikely]] {
      const LockGuard guard(lock_);
      if (!done_.load(std::memory_order_relaxed)) {
        value_ = compute();
        done_.store(true, std::memory_order_release);
      }
    }
    return value_;
  }

 private:
  std::atomic<bool> done_{false};
  ServSpinLock lock_;
  T value_{};
};

}  // namespace zor
