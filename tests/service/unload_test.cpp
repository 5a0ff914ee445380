// Loading and unloading the shared library while threads compute with it in between.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>

#include <thread>
#include <vector>

#include "tests/support/system.h"
#include "zor.h"

namespace zor::test {
namespace {

struct Library {
  decltype(&ZOR_malloc) malloc;
  decltype(&ZOR_free) free;
  decltype(&DGEMM) dgemm;
};

// Products large enough for work buffers and a team of threads.
void compute(const Library& library) {
  constexpr int n = 96;
  std::vector<double> a(n * n, 0.5), b(n * n, 2.0), c(n * n, 0.0);
  const double one = 1, zero = 0;
  for (int round = 0; round < 3; ++round) {
    library.dgemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, c.data(), &n);
    void* block = library.malloc(1 << 16, 4096);
    library.free(block);
  }
  EXPECT_EQ(c[0], n);
}

void use_once() {
  void* handle = dlopen(ZOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  const Library library{reinterpret_cast<decltype(&ZOR_malloc)>(dlsym(handle, "ZOR_malloc")),
                        reinterpret_cast<decltype(&ZOR_free)>(dlsym(handle, "ZOR_free")),
                        reinterpret_cast<decltype(&DGEMM)>(dlsym(handle, "DGEMM"))};
  ASSERT_TRUE(library.malloc && library.free && library.dgemm);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < 2; ++thread) threads.emplace_back(compute, std::cref(library));
  for (std::thread& thread : threads) thread.join();
  compute(library);
  EXPECT_EQ(dlclose(handle), 0);
}

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// How many more thread keys the process could create.
int free_thread_keys() {
  std::vector<pthread_key_t> keys;
  for (pthread_key_t key; pthread_key_create(&key, nullptr) == 0;) keys.push_back(key);
  for (const pthread_key_t key : keys) pthread_key_delete(key);
  return static_cast<int>(keys.size());
}

// Each load makes its thread keys and its buffers anew, and its unload must give all of them back.
TEST(Unload, RepeatsWithoutLeaks) {
  // Teams of two are teams all the same, and much quicker to start.
  set_environment("ZOR_NUM_THREADS", "2");
  use_once();
  const std::size_t heap = heap_in_use();
  const int keys = free_thread_keys();
  for (int round = 0; round < 50; ++round) {
    use_once();
    if (HasFailure()) return;
  }
  EXPECT_EQ(free_thread_keys(), keys);
  EXPECT_LT(heap_in_use(), heap + (256 << 10));
}

}  // namespace
}  // namespace zor::test
