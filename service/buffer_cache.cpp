/*
 * Serves work buffers from a few blocks kept per thread and falls back to zor_serv_malloc when the
 * cache cannot take the request. A release only marks the entry free, so its block waits for the
 * next request until a larger one replaces it or release_free_blocks returns it. Both entry points
 * hold a RegistryVisit while they touch the cache.
 */
#include "service/buffer_cache.h"

#include <span>

#include "service/alignment.h"
#include "service/memory.h"
#include "service/memory_backend.h"
#include "service/thread_registry.h"

namespace zor {
namespace {

constexpr std::size_t max_cached_size = 40 << 20;

}  // namespace

void ServThreadBuffers::Entry::release_block() {
  aligned.store(nullptr, std::memory_order_release);
  if (raw) zor_serv_mem_backend().release(raw);
  raw = nullptr;
  capacity = 0;
}

// The smallest free entry that is large enough, else a new one, else the first that is too small.
ServThreadBuffers::Entry* ServThreadBuffers::choose_entry(std::size_t needed) {
  Entry* best = nullptr;
  Entry* victim = nullptr;
  for (Entry& entry : std::span(entries_, count_)) {
    if (!entry.is_free()) continue;
    if (entry.capacity == needed) return &entry;  // None can fit better.
    if (entry.capacity > needed) {
      if (!best || entry.capacity < best->capacity) best = &entry;
    } else if (!victim) {
      victim = &entry;
    }
  }
  if (best) return best;
  // A new entry is preferred to replacing a small block, so `victim` matters only once all five
  // are in use or cached. It is null when all are handed out.
  return count_ < max_entries ? &entries_[count_] : victim;
}

std::optional<void*> ServThreadBuffers::take(std::size_t size, std::size_t alignment) {
  // Aligning moves the start by at most alignment - 1 bytes. For 1000 bytes at 64, a block of 1064
  // still holds the buffer after a shift of 48.
  const std::size_t needed = size + alignment;
  Entry* entry = choose_entry(needed);
  if (!entry) return std::nullopt;
  if (entry->capacity < needed) {
    entry->release_block();
    entry->raw = static_cast<std::byte*>(zor_serv_mem_backend().allocate(needed));
    // A null pointer inside the optional ends the request, while nullopt above sends the caller to
    // zor_serv_malloc.
    if (!entry->raw) return nullptr;
    entry->capacity = needed;
    if (entry == entries_ + count_) ++count_;
  }
  void* buffer = align_up(entry->raw, alignment);
  entry->aligned.store(buffer, std::memory_order_release);
  entry->in_use.store(true, std::memory_order_release);
  return buffer;
}

bool ServThreadBuffers::mark_free(const void* buffer) {
  // Searches the whole array because count_ is not atomic and another thread may be the caller.
  for (Entry& entry : entries_) {
    if (entry.aligned.load(std::memory_order_acquire) != buffer) continue;
    entry.in_use.store(false, std::memory_order_release);
    return true;
  }
  return false;
}

bool ServThreadBuffers::release_free_blocks() {
  bool idle = true;
  for (Entry& entry : std::span(entries_, count_)) {
    if (entry.is_free()) {
      entry.release_block();
    } else {
      idle = false;
    }
  }
  // With a buffer still out, count_ must stay, or its entry could be chosen as a new one.
  if (idle) count_ = 0;
  return idle;
}

void* zor_serv_allocate(std::size_t size, int alignment) {
  if (size > 0 && size <= max_cached_size && !zor_serv_fast_mm_disabled()) {
    const RegistryVisit visit;
    if (ServThreadBuffers* own = visit.own_buffers()) {
      if (const auto buffer = own->take(size, effective_alignment(alignment))) return *buffer;
    }
  }
  return zor_serv_malloc(size, alignment);
}

void zor_serv_deallocate(void* buffer) {
  if (!buffer) return;
  if (!zor_serv_fast_mm_disabled()) {
    const RegistryVisit visit;
    ServThreadBuffers* own = visit.own_buffers();
    // A buffer may be released by a thread other than its owner; one that no cache knows goes to
    // zor_serv_free.
    if ((own && own->mark_free(buffer)) || visit.mark_free_in_any_thread(buffer)) return;
  }
  zor_serv_free(buffer);
}

}  // namespace zor
