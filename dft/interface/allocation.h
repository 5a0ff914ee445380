// Every allocation and release of the transform engine goes through these, so that the choice of
// allocator is made once per process.
#pragma once

#include <cstddef>

namespace zor::dft {

struct DftAllocatorSlots {
  void* (*allocate)(std::size_t size, int alignment, std::size_t context);
  void (*release)(void* block);
  void* (*zero_allocate)(std::size_t count, std::size_t size, int alignment, std::size_t context);
  void* (*scratch_allocate)(std::size_t size, int alignment, std::size_t context);
  void (*scratch_release)(void* block);
};

// Installs the memory manager's operations at the first call; later calls change nothing.
const DftAllocatorSlots& zor_dft_install_allocator(void* allocator_context);

// The slots as installed; valid once a descriptor exists.
const DftAllocatorSlots& dft_allocator();

// A context word of 0 takes the memory manager's block; any other is the address of a DftArena.
inline void* zor_dft_alloc(std::size_t size, int alignment = 64, std::size_t context = 0) {
  return dft_allocator().allocate(size, alignment, context);
}
inline void* zor_dft_calloc(std::size_t count, std::size_t size, int alignment = 64) {
  return dft_allocator().zero_allocate(count, size, alignment, 0);
}
inline void zor_dft_free(void* block) { dft_allocator().release(block); }

// A scratch block for one call, released at the end of its scope: null for zero bytes, and
// `failed` when bytes were asked for and none could be had.
class DftScratch {
 public:
  explicit DftScratch(std::size_t bytes, int alignment = 4096)
      : block_(bytes == 0 ? nullptr
                          : static_cast<std::byte*>(
                                dft_allocator().scratch_allocate(bytes, alignment, 0))),
        failed_(bytes != 0 && block_ == nullptr) {}
  ~DftScratch() {
    if (block_) dft_allocator().scratch_release(block_);
  }
  DftScratch(const DftScratch&) = delete;
  DftScratch& operator=(const DftScratch&) = delete;
  std::byte* get() const { return block_; }
  bool failed() const { return failed_; }

 private:
  std::byte* block_;
  bool failed_;
};

}  // namespace zor::dft
