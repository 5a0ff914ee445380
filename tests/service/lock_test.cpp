#include "service/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "service/exit_registry.h"

namespace zor::test {
namespace {

template <class Body>
void on_threads(int count, Body body) {
  std::vector<std::thread> threads;
  for (int thread = 0; thread < count; ++thread) threads.emplace_back(body, thread);
  for (std::thread& thread : threads) thread.join();
}

TEST(Lock, TryLockTakesOnlyAFreeLock) {
  ServSpinLock lock;
  EXPECT_TRUE(zor_serv_trylock(lock));
  EXPECT_EQ(lock.held, 1);
  EXPECT_FALSE(zor_serv_trylock(lock));
  EXPECT_EQ(lock.held, 1);
  zor_serv_unlock(lock);
  EXPECT_EQ(lock.held, 0);
  zor_serv_unlock(lock);
  EXPECT_EQ(lock.held, 0);
}

// More threads than processors, so that waiters must yield to the holder.
TEST(LockThreads, ExcludesEveryOtherHolder) {
  ServSpinLock lock;
  int inside = 0;
  long long total = 0;
  std::atomic<int> overlaps{0};
  on_threads(4 * static_cast<int>(std::thread::hardware_concurrency()), [&](int) {
    for (int round = 0; round < 200; ++round) {
      const LockGuard guard(lock);
      if (++inside != 1) ++overlaps;
      total += 1;
      --inside;
    }
  });
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(total, 4LL * std::thread::hardware_concurrency() * 200);
}

TEST(LockThreads, OnceComputesOnceForAllFirstCallers) {
  Once<int> once;
  std::atomic<int> computations{0};
  std::atomic<int> wrong{0};
  on_threads(16, [&](int) {
    const int value = once.get([&] {
      ++computations;
      return 42;
    });
    if (value != 42) ++wrong;
  });
  EXPECT_EQ(computations, 1);
  EXPECT_EQ(wrong, 0);
}

std::vector<int> ran;

void note(void* argument) {
  ran.push_back(static_cast<int>(reinterpret_cast<std::intptr_t>(argument)));
}

void note_and_add(void* argument) {
  note(argument);
  zor_serv_register_thread_exit_callback({note, reinterpret_cast<void*>(99)});
}

void* number(int value) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(value)); }

// The thread registry stands for both; nothing in a test program registers with it otherwise.
TEST(ExitRegistry, RunsNewestFirstAndWhatARunningCallbackAdds) {
  ran.clear();
  zor_serv_register_thread_exit_callback({note, number(1)});
  zor_serv_register_thread_exit_callback({note_and_add, number(2)});
  zor_serv_register_thread_exit_callback({note, number(3)});
  zor_serv_run_thread_exit_callbacks();
  EXPECT_EQ(ran, (std::vector<int>{3, 2, 99, 1}));
  ran.clear();
  zor_serv_run_thread_exit_callbacks();
  EXPECT_TRUE(ran.empty());
}

// The registries hold 8 and 32 callbacks.
TEST(ExitRegistry, EndsTheProcessWhenFull) {
  const auto fill = [](auto add, int capacity) {
    for (int count = 0; count < capacity; ++count) add({note, number(count)});
    std::_Exit(0);
  };
  EXPECT_EXIT(fill(zor_serv_register_thread_exit_callback, 8), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(fill(zor_serv_register_thread_exit_callback, 9), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(fill(zor_serv_register_exit_callback, 32), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(fill(zor_serv_register_exit_callback, 33), testing::ExitedWithCode(3), "");
}

TEST(ThreadKey, HoldsAValueForEachThreadUntilItIsFreed) {
  ServTlsKey key(zor_serv_register_thread_exit_callback);
  EXPECT_EQ(key.get(), 0);
  key.set(7);
  int other = -1;
  std::thread([&] {
    other = key.get();
    key.set(8);
  }).join();
  EXPECT_EQ(other, 0);
  EXPECT_EQ(key.get(), 7);

  // The registry frees the key; a later use makes a new one.
  zor_serv_run_thread_exit_callbacks();
  EXPECT_FALSE(key.exists());
  EXPECT_EQ(key.get(), 0);
  EXPECT_TRUE(key.exists());
  zor_serv_run_thread_exit_callbacks();
}

}  // namespace
}  // namespace zor::test
