// Spin locks, busy waits and one-time initialisation. None of them allocates or blocks in the
// kernel, so they serve inside the allocator and while the library is being unloaded.
#pragma once

#include <atomic>

namespace zor {

// Not recursive, and not fair.
struct ServSpinLock {
  std::atomic<int> held{0};
};

// One step of a busy wait, and the end of the time slice.
void zor_serv_pause();
bool zor_serv_yield();

// A busy wait pauses at first, then yields, so that a thread which is waited for gets a processor
// when there are more threads than processors.
class SpinWait {
 public:
  void step() {
    if (spins_ < budget) {
      ++spins_;
      zor_serv_pause();
    } else {
      zor_serv_yield();
    }
  }

 private:
  static constexpr int budget = 5000;
  int spins_ = 0;
};

// Waits until done() holds.
template <class Condition>
void spin_until(Condition done) {
  for (SpinWait wait; !done();) wait.step();
}

inline bool zor_serv_trylock(ServSpinLock& lock) {
  // Reading first keeps the cache line shared while others wait.
  int free = 0;
  return lock.held.load(std::memory_order_relaxed) == 0 &&
         lock.held.compare_exchange_strong(free, 1);
}

// The wait of a lock whose first try failed.
void zor_serv_lock_contended(ServSpinLock& lock);

inline void zor_serv_lock(ServSpinLock& lock) {
  if (!zor_serv_trylock(lock)) [[unlikely]] {
    zor_serv_lock_contended(lock);
  }
}

inline void zor_serv_unlock(ServSpinLock& lock) { lock.held.store(0, std::memory_order_release); }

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
