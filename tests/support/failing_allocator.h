// Counting the library's requests for memory, and refusing some.
#pragma once

namespace zor::test {

// While it lives, the backend refuses the requests numbered `first` to `last`, counting from 0.
// The buffer cache is emptied beforehand, so that work buffers reach the backend too.
class FailingAllocator {
 public:
  static constexpr int never = 1 << 30;

  FailingAllocator(int first, int last);
  explicit FailingAllocator(int only = never) : FailingAllocator(only, only) {}
  static FailingAllocator always() { return {0, never}; }
  ~FailingAllocator();
  FailingAllocator(const FailingAllocator&) = delete;
  FailingAllocator& operator=(const FailingAllocator&) = delete;

  int requests() const;
  bool has_refused() const;

  // Blocks obtained less blocks given back, once the cache is emptied: 0 unless something leaks.
  int outstanding() const;
};

}  // namespace zor::test
