// Aligned blocks, and work buffers from the calling thread's cache.
//
// An alignment that is below 64 or no power of two stands for 64. Every request gives null, and
// nothing else, for a size of 0 or when the memory cannot be had.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zor {

inline constexpr int default_alignment = 64;

void* zor_serv_malloc(std::size_t size, int alignment = default_alignment);
void* zor_serv_calloc(std::size_t count, std::size_t element_size,
                      int alignment = default_alignment);
void zor_serv_free(void* block);

// A thread keeps up to five buffers of up to 40 MiB for its next requests. Any thread may release
// a buffer, but only through zor_serv_deallocate, which also takes the blocks above.
void* zor_serv_allocate(std::size_t size, int alignment = default_alignment);
void zor_serv_deallocate(void* buffer);

// The product of sizes, or the largest size where it overflows: a request that always fails.
template <class... Factor>
[[gnu::always_inline]] inline std::size_t size_product(Factor... factors) {
  std::size_t product = 1;
  const bool overflows = (... || __builtin_mul_overflow(product, factors, &product));
  return overflows ? SIZE_MAX : product;
}

// Uninitialised elements from the buffer cache, for the length of a scope. Always inlined, so that
// a variant's code may use it.
template <class T>
class WorkBuffer {
 public:
  WorkBuffer() = default;
  [[gnu::always_inline]] explicit WorkBuffer(std::size_t count, int alignment = default_alignment) {
    allocate(count, alignment);
  }
  [[gnu::always_inline]] ~WorkBuffer() { release(); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  // Replaces the buffer; null when the new one cannot be had.
  [[gnu::always_inline]] T* allocate(std::size_t count, int alignment = default_alignment) {
    release();
    return data_ = static_cast<T*>(zor_serv_allocate(size_product(count, sizeof(T)), alignment));
  }

  [[gnu::always_inline]] void release() {
    if (data_) zor_serv_deallocate(data_);
    data_ = nullptr;
  }

  [[gnu::always_inline]] T* data() const { return data_; }
  [[gnu::always_inline]] explicit operator bool() const { return data_ != nullptr; }

 private:
  T* data_ = nullptr;
};

}  // namespace zor
