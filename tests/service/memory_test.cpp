#include "service/memory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "service/memory_backend.h"
#include "service/thread_registry.h"
#include "tests/support/failing_allocator.h"
#include "zor_memory.h"

namespace zor::test {
namespace {

std::uintptr_t address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

// Runs the body on `count` threads at once, each with its number.
template <class Body>
void on_threads(int count, Body body) {
  std::vector<std::thread> threads;
  for (int thread = 0; thread < count; ++thread) threads.emplace_back(body, thread);
  for (std::thread& thread : threads) thread.join();
}

struct AlignmentCase {
  int requested;
  std::size_t effective;
};

class Alignment : public testing::TestWithParam<AlignmentCase> {};

TEST_P(Alignment, ObeysPowersOfTwoFrom64AndTakes64ForAnythingElse) {
  const auto [requested, effective] = GetParam();
  for (const std::size_t size : {1, 100, 4097}) {
    void* block = ZOR_malloc(size, requested);
    void* buffer = zor_serv_allocate(size, requested);
    ASSERT_TRUE(block && buffer);
    EXPECT_EQ(address(block) % effective, 0u);
    EXPECT_EQ(address(buffer) % effective, 0u);
    // Every byte is the caller's.
    std::memset(block, 0xA5, size);
    std::memset(buffer, 0x5A, size);
    zor_serv_deallocate(buffer);
    ZOR_free(block);
  }
}

INSTANTIATE_TEST_SUITE_P(Requests, Alignment,
                         testing::Values(AlignmentCase{0, 64}, AlignmentCase{32, 64},
                                         AlignmentCase{96, 64}, AlignmentCase{-128, 64},
                                         AlignmentCase{64, 64}, AlignmentCase{128, 128},
                                         AlignmentCase{4096, 4096},
                                         AlignmentCase{1 << 21, 1 << 21}));

TEST(Memory, GivesNullForNothingAndForTheImpossible) {
  EXPECT_EQ(ZOR_malloc(0, 64), nullptr);
  EXPECT_EQ(zor_serv_allocate(0), nullptr);
  // Sizes whose header and alignment padding would wrap around.
  EXPECT_EQ(ZOR_malloc(SIZE_MAX, 64), nullptr);
  EXPECT_EQ(ZOR_malloc(SIZE_MAX - 70, 64), nullptr);
  EXPECT_EQ(zor_serv_allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(zor_serv_calloc(SIZE_MAX / 2, 3), nullptr);
  ZOR_free(nullptr);
  zor_serv_deallocate(nullptr);

  const FailingAllocator refusing = FailingAllocator::always();
  EXPECT_EQ(ZOR_malloc(100, 64), nullptr);
  EXPECT_EQ(zor_serv_allocate(100), nullptr);
  EXPECT_EQ(zor_serv_calloc(10, 8), nullptr);
  EXPECT_EQ(refusing.outstanding(), 0);
}

TEST(Memory, ClearsWhatItCallocs) {
  auto* values = static_cast<unsigned char*>(zor_serv_calloc(10, 8, 64));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(address(values) % 64, 0u);
  EXPECT_EQ(std::vector<unsigned char>(values, values + 80), std::vector<unsigned char>(80));
  zor_serv_free(values);
}

TEST(BufferCache, ServesARepeatedRequestWithoutTheBackend) {
  const FailingAllocator counting;
  void* first = zor_serv_allocate(1000);
  zor_serv_deallocate(first);
  const int requests = counting.requests();
  for (int call = 0; call < 10; ++call) {
    void* again = zor_serv_allocate(1000);
    EXPECT_EQ(again, first);
    zor_serv_deallocate(again);
  }
  // A smaller request fits the same block, even at another alignment.
  void* smaller = zor_serv_allocate(500, 128);
  EXPECT_EQ(address(smaller) % 128, 0u);
  zor_serv_deallocate(smaller);
  EXPECT_EQ(counting.requests(), requests);
  EXPECT_EQ(counting.outstanding(), 0);
}

TEST(BufferCache, KeepsFiveBuffersAndServesMoreFromTheHeap) {
  const FailingAllocator counting;
  std::vector<void*> buffers;
  for (int count = 0; count < 7; ++count) buffers.push_back(zor_serv_allocate(256 << count));
  for (void* buffer : buffers) ASSERT_NE(buffer, nullptr);
  for (void* buffer : buffers) zor_serv_deallocate(buffer);

  // The five cached blocks serve again; a request larger than all of them replaces the smallest.
  const int requests = counting.requests();
  for (int count = 0; count < 5; ++count) zor_serv_deallocate(zor_serv_allocate(256 << count));
  EXPECT_EQ(counting.requests(), requests);
  zor_serv_deallocate(zor_serv_allocate(1 << 20));
  EXPECT_EQ(counting.requests(), requests + 1);
  EXPECT_EQ(counting.outstanding(), 0);
}

TEST(BufferCache, LeavesHugeRequestsToTheHeap) {
  const FailingAllocator counting;
  constexpr std::size_t largest_cached = 40 << 20;
  zor_serv_deallocate(zor_serv_allocate(largest_cached));
  const int requests = counting.requests();
  for (int call = 0; call < 2; ++call) {
    void* buffer = zor_serv_allocate(largest_cached + 1);
    ASSERT_NE(buffer, nullptr);
    zor_serv_deallocate(buffer);
  }
  zor_serv_deallocate(zor_serv_allocate(largest_cached));
  EXPECT_EQ(counting.requests(), requests + 2);
}

TEST(BufferCache, ReturnsNullWhenTheBackendFailsAndRecovers) {
  const FailingAllocator refusing(0, 2);
  EXPECT_EQ(zor_serv_allocate(3000), nullptr);
  void* buffer = nullptr;
  while (!buffer && refusing.requests() < 10) buffer = zor_serv_allocate(3000);
  ASSERT_NE(buffer, nullptr);
  zor_serv_deallocate(buffer);
  EXPECT_EQ(refusing.outstanding(), 0);
}

// A buffer released by another thread becomes free in its owner's cache.
TEST(BufferCache, TakesBuffersBackFromOtherThreads) {
  const FailingAllocator counting;
  void* buffer = zor_serv_allocate(5000);
  std::thread([buffer] { zor_serv_deallocate(buffer); }).join();
  const int requests = counting.requests();
  void* again = zor_serv_allocate(5000);
  EXPECT_EQ(again, buffer);
  EXPECT_EQ(counting.requests(), requests);
  zor_serv_deallocate(again);
  // Blocks of the other kind are recognised and freed as such.
  std::thread([] { zor_serv_deallocate(ZOR_malloc(5000, 64)); }).join();
  EXPECT_EQ(counting.outstanding(), 0);
}

// Serves blocks 16 bytes past a 64-byte boundary and filled with a pattern, so that whatever reads
// a header in front of a cached buffer reads the pattern; counts the releases of other addresses.
class PatternedBackend {
 public:
  PatternedBackend() {
    zor_serv_free_all_buffers();
    real_ = zor_serv_mem_backend();
    zor_serv_mem_backend() = {allocate, release};
  }
  ~PatternedBackend() {
    zor_serv_free_all_buffers();
    zor_serv_mem_backend() = real_;
  }
  PatternedBackend(const PatternedBackend&) = delete;
  PatternedBackend& operator=(const PatternedBackend&) = delete;

  static inline int strangers = 0;

 private:
  static void* allocate(std::size_t bytes) {
    auto* raw = static_cast<unsigned char*>(real_.allocate(bytes + 128));
    if (!raw) return nullptr;
    std::memset(raw, 0x5A, bytes + 128);
    unsigned char* served = raw + (64 - address(raw) % 64) + 16;
    blocks_.push_back({served, raw});
    return served;
  }
  static void release(void* block) {
    for (auto& [served, raw] : blocks_) {
      if (served != block) continue;
      real_.release(raw);
      served = nullptr;
      return;
    }
    ++strangers;
  }

  static inline ServMemBackend real_;
  static inline std::vector<std::pair<void*, void*>> blocks_;
};

// Releasing a cached buffer twice is the caller's error, but it leaves the entry free rather than
// handing a headerless address to the general release.
TEST(BufferCache, LeavesABufferReleasedTwiceFree) {
  const PatternedBackend backend;
  void* buffer = zor_serv_allocate(6000);
  ASSERT_NE(buffer, nullptr);
  zor_serv_deallocate(buffer);
  zor_serv_deallocate(buffer);
  std::thread([buffer] { zor_serv_deallocate(buffer); }).join();
  void* again = zor_serv_allocate(6000);
  EXPECT_EQ(again, buffer);
  zor_serv_deallocate(again);
  EXPECT_EQ(PatternedBackend::strangers, 0);
}

// A complete release hands the indices out again from 1. A thread that kept its old index must
// register anew rather than share the cache of the thread that has that index now.
TEST(BufferCache, RegistersAgainAfterACompleteRelease) {
  const FailingAllocator counting;
  zor_serv_deallocate(zor_serv_allocate(7000));
  zor_serv_free_all_buffers();
  ASSERT_EQ(counting.outstanding(), 0);  // The pass was complete, so this thread's index is stale.

  std::promise<void*> cached;
  std::promise<void> done;
  std::thread other([&] {
    void* buffer = zor_serv_allocate(7000);
    zor_serv_deallocate(buffer);
    cached.set_value(buffer);
    done.get_future().wait();
  });
  void* theirs = cached.get_future().get();
  void* mine = zor_serv_allocate(7000);
  EXPECT_NE(mine, theirs);
  zor_serv_deallocate(mine);
  done.set_value();
  other.join();
  EXPECT_EQ(counting.outstanding(), 0);
}

TEST(BufferCache, GivesBackWhatEndingThreadsHeld) {
  const FailingAllocator counting;
  on_threads(8, [](int thread) {
    for (int size = 1; size <= 5; ++size) zor_serv_deallocate(zor_serv_allocate(size * 4096));
    // A buffer handed to another thread outlives its owner.
    if (thread == 0) {
      void* kept = zor_serv_allocate(100);
      std::thread([kept] { zor_serv_deallocate(kept); }).join();
    }
  });
  EXPECT_EQ(counting.outstanding(), 0);
}

// Many threads that allocate, hand buffers to each other and release them, all at once.
TEST(BufferCacheThreads, StayConsistentUnderContention) {
  constexpr int thread_count = 16;
  constexpr int rounds = 200;
  const FailingAllocator counting;
  std::atomic<void*> mailbox[thread_count]{};
  std::atomic<int> wrong{0};
  on_threads(thread_count, [&](int thread) {
    for (int round = 0; round < rounds; ++round) {
      const std::size_t size = 64 + (thread * 37 + round * 101) % 20000;
      auto* buffer = static_cast<unsigned char*>(zor_serv_allocate(size, 64 << (round % 3)));
      if (!buffer) continue;
      std::memset(buffer, thread, size);
      if (buffer[0] != thread || buffer[size - 1] != thread) ++wrong;
      // Pass it on for a neighbour to release; release what a neighbour passed on.
      if (void* foreign = mailbox[thread].exchange(buffer)) zor_serv_deallocate(foreign);
      if (round % 5 == 0) {
        void* block = ZOR_malloc(size, 64);
        zor_serv_deallocate(block);
      }
    }
  });
  for (auto& box : mailbox) zor_serv_deallocate(box.exchange(nullptr));
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(counting.outstanding(), 0);
}

// Letting go of everything leaves nothing behind, and the cache starts again afterwards.
TEST(BufferCacheThreads, FreesEverythingWhileOtherThreadsWork) {
  const FailingAllocator counting;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop) zor_serv_deallocate(zor_serv_allocate(10000));
  });
  for (int pass = 0; pass < 50; ++pass) zor_serv_free_all_buffers();
  stop = true;
  worker.join();
  EXPECT_EQ(counting.outstanding(), 0);
}

}  // namespace
}  // namespace zor::test
