// The primitives layer's blocks: aligned to 64 bytes, with the memory manager's own pointer kept in
// the word below the caller's.
#pragma once

#include <cstdint>

namespace zor::primitives {

inline constexpr int vrx_alignment = 64;

// Null for a size below 1, or when the memory manager cannot deliver.
void* vrx_malloc(std::int32_t bytes);
void* vrx_malloc_aligned64(std::int32_t bytes);

// Releases a block of vrx_malloc; null is ignored. vrx_free_tail is the name the drivers use.
void vrx_free(void* block);
void vrx_free_tail(void* block);

// The first 64-byte boundary at or after `at`.
template <class T>
T* align64(T* at) {
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  return reinterpret_cast<T*>((address + vrx_alignment - 1) & ~std::uintptr_t{vrx_alignment - 1});
}

// x rounded up to a multiple of 64, in 64 bits so that no size wraps.
constexpr std::int64_t a64(std::int64_t bytes) { return (bytes + 63) & ~std::int64_t{63}; }

}  // namespace zor::primitives
