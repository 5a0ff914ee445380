/*
 * Swaps the library's memory backend for functions that number each request, refuse a range of
 * them and count live blocks, until the destructor restores the real one. These functions share
 * file-level state, so only one FailingAllocator may live at a time: a second would save the
 * first's functions as the real backend, and `allocate` would call itself.
 */
#include "tests/support/failing_allocator.h"

#include <atomic>

#include "service/memory_backend.h"
#include "service/thread_registry.h"

namespace zor::test {
namespace {

ServMemBackend real_backend;
int first_refused;
int last_refused;
std::atomic<int> request_count;
std::atomic<int> live_blocks;

void* allocate(std::size_t bytes) {
  const int number = request_count++;
  if (number >= first_refused && number <= last_refused) return nullptr;
  void* block = real_backend.allocate(bytes);
  if (block) ++live_blocks;
  return block;
}

void release(void* block) {
  --live_blocks;
  real_backend.release(block);
}

}  // namespace

FailingAllocator::FailingAllocator(int first, int last) {
  // Blocks cached earlier must go back before the swap; released later, they would push
  // live_blocks below 0.
  zor_serv_free_all_buffers();
  first_refused = first;
  last_refused = last;
  request_count = 0;
  live_blocks = 0;
  real_backend = zor_serv_mem_backend();
  zor_serv_mem_backend() = {allocate, release};
}

FailingAllocator::~FailingAllocator() { zor_serv_mem_backend() = real_backend; }

int FailingAllocator::requests() const { return request_count; }

// Numbers start at 0, so request `first_refused` has been made once the count exceeds it.
bool FailingAllocator::has_refused() const { return request_count > first_refused; }

int FailingAllocator::outstanding() const {
  zor_serv_free_all_buffers();
  return live_blocks;
}

}  // namespace zor::test
