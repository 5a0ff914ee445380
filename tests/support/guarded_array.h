// Arrays that show an overrun by a crash.
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "tests/support/system.h"

namespace zor::test {

// Ends at an unmapped page, or `slack` elements before one, which varies its alignment.
template <class T>
class GuardedArray {
 public:
  explicit GuardedArray(std::size_t size, std::size_t slack = 0)
      : pages_((size + slack) * sizeof(T)),
        elements_(reinterpret_cast<T*>(pages_.end()) - slack - size, size) {}

  explicit GuardedArray(const std::vector<T>& values, std::size_t slack = 0)
      : GuardedArray(values.size(), slack) {
    std::ranges::copy(values, data());
  }

  T* data() const { return elements_.data(); }
  std::size_t size() const { return elements_.size(); }
  T* begin() const { return data(); }
  T* end() const { return data() + size(); }
  T& operator[](std::size_t index) const { return elements_[index]; }
  std::vector<T> values() const { return {begin(), end()}; }

 private:
  GuardedPages pages_;
  std::span<T> elements_;
};

}  // namespace zor::test
