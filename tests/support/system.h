// What the tests need of the operating system.
#pragma once

#include <cstddef>

namespace zor::test {

// A null value removes the variable.
void set_environment(const char* name, const char* value);

// Zeroed pages between two that fault on any access.
class GuardedPages {
 public:
  explicit GuardedPages(std::size_t bytes);
  ~GuardedPages();
  GuardedPages(const GuardedPages&) = delete;
  GuardedPages& operator=(const GuardedPages&) = delete;

  std::byte* begin() const { return begin_; }
  std::byte* end() const { return begin_ + bytes_; }

 private:
  std::size_t bytes_;
  std::byte* begin_;
};

}  // namespace zor::test
