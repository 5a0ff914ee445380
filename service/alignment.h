// Rounding of counts and addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace zor {

// For a count of 0 or more and a positive step.
template <class Integer>
[[gnu::always_inline]] constexpr Integer divide_up(Integer count,
                                                   std::type_identity_t<Integer> step) {
  return count / step + (count % step != 0);
}

template <class Integer>
[[gnu::always_inline]] constexpr Integer round_up(Integer count,
                                                  std::type_identity_t<Integer> step) {
  return divide_up(count, step) * step;
}

template <class Integer>
[[gnu::always_inline]] constexpr Integer round_down(Integer count,
                                                    std::type_identity_t<Integer> step) {
  return count / step * step;
}

// The bytes by which an address lies past a multiple of `alignment`, a power of two.
[[gnu::always_inline]] inline std::size_t misalignment(const void* address, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(address) & (alignment - 1);
}

template <class T>
[[gnu::always_inline]] inline T* align_down(T* address, std::size_t alignment) {
  return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(address) & ~(alignment - 1));
}

template <class T>
[[gnu::always_inline]] inline T* align_up(T* address, std::size_t alignment) {
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(address) + alignment - 1;
  return reinterpret_cast<T*>(last & ~(alignment - 1));
}

}  // namespace zor
