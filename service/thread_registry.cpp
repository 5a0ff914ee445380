#include "service/thread_registry.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>

#include "service/exit_registry.h"
#include "service/lock.h"
#include "service/memory.h"
#include "service/memory_backend.h"

namespace zor {
namespace {

constexpr int cache_line = 64;
constexpr int page = 4096;
constexpr int first_table_slots = 1024;
constexpr int table_count = 17;

// Each of the first 1024 threads has a lock of its own. Later threads, and those without an index
// yet, are sharers of one word. The teardown takes all of them.
class RegistryLocks {
 public:
  void lock(int index) {
    if (has_own_lock(index)) return zor_serv_lock(own_[index - 1].lock);
    shared_.fetch_add(one_sharer);
    spin_until([&] { return !(shared_.load() & exclusive); });
  }

  void unlock(int index) {
    if (has_own_lock(index)) return zor_serv_unlock(own_[index - 1].lock);
    shared_.fetch_sub(one_sharer);
  }

  void lock_all() {
    spin_until([&] {
      int unheld = 0;
      return shared_.compare_exchange_weak(unheld, exclusive);
    });
    for (Line& line : own_) zor_serv_lock(line.lock);
  }

  void unlock_all() {
    for (Line& line : own_) zor_serv_unlock(line.lock);
    shared_.fetch_sub(exclusive);
  }

 private:
  struct alignas(cache_line) Line {
    ServSpinLock lock;
  };

  static constexpr int exclusive = 1;
  static constexpr int one_sharer = 2;
  static bool has_own_lock(int index) { return index >= 1 && index <= first_table_slots; }

  Line own_[first_table_slots];
  std::atomic<int> shared_{0};
};

struct alignas(cache_line) ServThreadSlot {
  std::atomic<ServThreadBuffers*> record{nullptr};
};

// Slots by index, from 1. The tables hold 1024, 1024, 2048, 4096 ... slots, so none ever moves.
class ServThreadRegistry {
 public:
  int epoch() const { return epoch_; }
  // Before the first complete release every index is of the current epoch.
  bool has_restarted() const { return epoch_ != 0; }
  int new_index() { return next_index_.fetch_add(1) + 1; }

  ServThreadBuffers* find_record(int index) {
    ServThreadSlot* slot = slot_of(index, false);
    return slot ? slot->record.load() : nullptr;
  }

  ServThreadBuffers* find_or_create_record(int index) {
    ServThreadSlot* slot = slot_of(index, true);
    if (!slot) return nullptr;
    if (ServThreadBuffers* record = slot->record.load(std::memory_order_relaxed)) [[likely]] {
      return record;
    }
    void* memory = zor_serv_mem_backend().allocate(sizeof(ServThreadBuffers));
    if (!memory) return nullptr;
    auto* record = new (memory) ServThreadBuffers;
    slot->record.store(record);
    return record;
  }

  bool mark_free(const void* buffer) {
    for (int index = 1; index <= next_index_; ++index) {
      ServThreadBuffers* record = find_record(index);
      if (record && record->mark_free(buffer)) return true;
    }
    return false;
  }

  // Needs all locks. A buffer that is still handed out keeps its record and the tables alive.
  void release_everything() {
    bool complete = true;
    for (int index = 1; index <= next_index_; ++index) {
      ServThreadBuffers* record = find_record(index);
      if (!record) continue;
      if (record->release_free_blocks()) {
        slot_of(index, false)->record = nullptr;
        zor_serv_mem_backend().release(record);
      } else {
        complete = false;
      }
    }
    if (!complete) return;
    for (auto& table : tables_) zor_serv_free(table.exchange(nullptr));
    next_index_ = 0;
    ++epoch_;  // Voids the indices that the threads remember.
  }

 private:
  ServThreadSlot* slot_of(int index, bool create) {
    if (index < 1 || index > next_index_.load(std::memory_order_relaxed)) return nullptr;
    const unsigned position = index - 1;
    if (position < first_table_slots) {
      if (ServThreadSlot* slots = tables_[0].load(std::memory_order_acquire)) [[likely]] {
        return slots + position;
      }
    }
    return slot_in_any_table(position, create);
  }

  // Out of line, so that the first table's lookup stays small enough to inline.
  [[gnu::noinline]] ServThreadSlot* slot_in_any_table(unsigned position, bool create) {
    const int table = std::bit_width(position / first_table_slots);
    if (table >= table_count) return nullptr;
    const unsigned table_start = table == 0 ? 0 : std::bit_floor(position);

    if (create && !tables_[table]) {
      create_table(table, std::max<unsigned>(table_start, first_table_slots));
    }
    ServThreadSlot* slots = tables_[table];
    return slots ? slots + (position - table_start) : nullptr;
  }

  void create_table(int table, unsigned slot_count) {
    const LockGuard guard(table_lock_);
    if (tables_[table]) return;
    auto* slots = static_cast<ServThreadSlot*>(
        zor_serv_malloc(size_product(slot_count, sizeof(ServThreadSlot)), page));
    if (slots) std::uninitialized_default_construct_n(slots, slot_count);
    tables_[table] = slots;
  }

  int epoch_ = 0;
  std::atomic<int> next_index_{0};
  std::atomic<ServThreadSlot*> tables_[table_count]{};
  ServSpinLock table_lock_;
};

constinit RegistryLocks locks;
constinit ServThreadRegistry registry;

// An index from an earlier epoch may be another thread's by now. Under that thread's lock this only
// costs it its idle buffers.
void release_idle_buffers(int index) {
  locks.lock(index);
  if (ServThreadBuffers* record = registry.find_record(index)) record->release_free_blocks();
  locks.unlock(index);
}

void on_thread_exit(void* index) {
  release_idle_buffers(static_cast<int>(reinterpret_cast<std::intptr_t>(index)));
}

constinit ServTlsKey index_key{zor_serv_register_exit_callback, on_thread_exit};
constinit ServTlsKey epoch_key;

// The epoch key is read only once a release has restarted the indices.
bool is_current(int index) {
  return index != 0 && (!registry.has_restarted() || epoch_key.get() == registry.epoch());
}

ServThreadBuffers* zor_serv_thread_buffers(int index) {
  if (!is_current(index)) [[unlikely]] {
    index = registry.new_index();
    index_key.set(index);
    epoch_key.set(registry.epoch());
  }
  return registry.find_or_create_record(index);
}

}  // namespace

RegistryVisit::RegistryVisit() : lock_token_(index_key.get()) {
  locks.lock(lock_token_);
  buffers_ = zor_serv_thread_buffers(lock_token_);
}

RegistryVisit::~RegistryVisit() { locks.unlock(lock_token_); }

bool RegistryVisit::mark_free_in_any_thread(const void* buffer) const {
  return registry.mark_free(buffer);
}

void zor_serv_mem_thread_release() {
  if (index_key.exists()) release_idle_buffers(index_key.get());
}

void zor_serv_free_all_buffers() {
  locks.lock_all();
  registry.release_everything();
  locks.unlock_all();
}

void zor_serv_mem_teardown() {
  static constinit Once<bool> torn_down;
  torn_down.get([] {
    zor_serv_free_all_buffers();
    zor_serv_run_thread_exit_callbacks();
    zor_serv_run_exit_callbacks();
    return true;
  });
}

}  // namespace zor
