// One thread's cached work buffers. memory.h has the entries that use them.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>

namespace zor {

// Only mark_free may be called by a thread that does not hold the owner's registry slot.
class ServThreadBuffers {
 public:
  // A buffer, or null when the backend fails; nothing when all entries are handed out.
  std::optional<void*> take(std::size_t size, std::size_t alignment);

  // False when the buffer is not one of these. Its block stays in the cache.
  bool mark_free(const void* buffer);

  // Gives the blocks of the free entries back. True when no buffer is still handed out.
  bool release_free_blocks();

 private:
  struct Entry {
    std::byte* raw = nullptr;
    std::size_t capacity = 0;
    // The address last handed out from the block, null while the entry holds none. It is cleared
    // before the block goes back to the backend, so a reused block cannot match by mistake; and it
    // outlasts the loan, so that a second release finds the entry and leaves it free.
    std::atomic<void*> aligned{nullptr};
    // Other threads search the addresses and clear this flag.
    std::atomic<bool> in_use{false};

    bool is_free() const { return !in_use.load(std::memory_order_acquire); }
    void release_block();
  };

  Entry* choose_entry(std::size_t needed);

  static constexpr int max_entries = 5;
  Entry entries_[max_entries];
  int count_ = 0;
};

}  // namespace zor
