#include "service/memory_backend.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "service/cpu_facts.h"
#include "service/environment.h"
#include "service/lock.h"
#include "service/messages.h"
#include "service/platform/platform.h"
#include "service/verbose.h"

namespace zor {
namespace {

constexpr std::size_t unlimited = SIZE_MAX;
constexpr std::size_t mebibyte = 1 << 20;

struct MemorySettings {
  bool cache_disabled;
  std::size_t high_bandwidth_limit;
};

std::size_t read_high_bandwidth_limit() {
  const Setting<32> setting("ZOR_FAST_MEMORY_LIMIT");
  const long long mebibytes = setting.is_set() ? std::strtoll(setting.c_str(), nullptr, 10) : -1;
  return mebibytes < 0 ? unlimited : size_product(mebibytes, mebibyte);
}

const MemorySettings& settings() {
  static constinit Once<MemorySettings> once;
  return once.get([] {
    return MemorySettings{Setting<32>("ZOR_DISABLE_FAST_MM").is_set(), read_high_bandwidth_limit()};
  });
}

template <class Function>
Function* find_function(platform::Library* library, const char* name) {
  return reinterpret_cast<Function*>(platform::find_symbol(library, name));
}

// memkind's allocator, within the budget of ZOR_FAST_MEMORY_LIMIT.
class HighBandwidthMemory {
 public:
  // The library stays loaded for the life of the process.
  void load() {
    platform::Library* library = platform::open_library(platform::memkind_name);
    if (!library) return;
    if (is_recent(library)) {
      allocate_ = find_function<Allocate>(library, "hbw_posix_memalign_psize");
      release_ = find_function<void(void*)>(library, "hbw_free");
    }
    if (allocate_ && release_) {
      limit_ = settings().high_bandwidth_limit;
    } else {
      platform::close_library(library);
    }
  }

  void* allocate(std::size_t bytes) {
    if (limit_ == 0) return nullptr;
    if (limit_ == unlimited) return allocate_pages(bytes);
    const LockGuard guard(lock_);
    void* block = bytes < limit_ - used_ ? allocate_pages(bytes) : nullptr;
    if (block) used_ += bytes;
    return block;
  }

  void release(void* block, std::size_t bytes) {
    if (limit_ != unlimited) {
      const LockGuard guard(lock_);
      used_ -= bytes;
    }
    release_(block);
  }

 private:
  using Allocate = int(void** block, std::size_t alignment, std::size_t bytes, int page_size);

  static bool is_recent(platform::Library* library) {
    constexpr int version_1_1_0 = 1'001'000;
    const auto get_version = find_function<int()>(library, "memkind_get_version");
    if (get_version && get_version() >= version_1_1_0) return true;
    if (zor_serv_verbose_mode()) {
      zor_serv_print("%s\n", "Minimal supported version of the memkind library is 1.1.0");
    }
    return false;
  }

  void* allocate_pages(std::size_t bytes) const {
    constexpr int pages_of_4_kib = 1;
    constexpr int pages_of_2_mib = 2;
    void* block;
    if (allocate_(&block, 2 * mebibyte, bytes, pages_of_2_mib) == 0) return block;
    return allocate_(&block, 4096, bytes, pages_of_4_kib) == 0 ? block : nullptr;
  }

  Allocate* allocate_ = nullptr;
  void (*release_)(void*) = nullptr;
  std::size_t limit_ = 0;
  std::size_t used_ = 0;
  ServSpinLock lock_;
};

constinit HighBandwidthMemory high_bandwidth;
constinit ServMemBackend hooks{};

// Opens every raw block, and tells the release where it came from.
struct ServRawBlockHeader {
  std::size_t total;
  bool high_bandwidth;
};

void* zor_serv_raw_alloc(std::size_t bytes) {
  if (bytes > PTRDIFF_MAX - sizeof(ServRawBlockHeader)) return nullptr;
  const std::size_t total = bytes + sizeof(ServRawBlockHeader);
  void* fast = high_bandwidth.allocate(total);
  void* block = fast ? fast : std::malloc(total);
  return block ? new (block) ServRawBlockHeader{total, fast != nullptr} + 1 : nullptr;
}

void zor_serv_raw_free(void* block) {
  ServRawBlockHeader* header = static_cast<ServRawBlockHeader*>(block) - 1;
  if (header->high_bandwidth) {
    high_bandwidth.release(header, header->total);
  } else {
    std::free(header);
  }
}

ServMemBackend zor_serv_mem_init() {
  settings();
  if (zor_serv_cpu_facts().high_bandwidth_memory) high_bandwidth.load();
  return hooks.allocate ? hooks : ServMemBackend{zor_serv_raw_alloc, zor_serv_raw_free};
}

// A hook is an exported variable that holds a function's address.
template <class Function>
Function* read_hook(platform::Library* library, const char* name) {
  const auto* variable = static_cast<Function* const*>(platform::find_symbol(library, name));
  return variable ? *variable : nullptr;
}

}  // namespace

ServMemBackend& zor_serv_mem_backend() {
  static constinit Once<ServMemBackend> backend;
  return backend.get(zor_serv_mem_init);
}

void zor_serv_probe_allocator_hooks() {
  platform::Library* library = platform::open_library("libxmalloc");
  if (!library) return;
  const auto allocate = read_hook<void*(std::size_t)>(library, "x_malloc_dll");
  const auto allocate_zeroed = read_hook<void*(std::size_t, std::size_t)>(library, "x_calloc_dll");
  const auto reallocate = read_hook<void*(void*, std::size_t)>(library, "x_realloc_dll");
  const auto release = read_hook<void(void*)>(library, "x_free_dll");

  const bool complete = allocate && allocate_zeroed && reallocate && release;
  const bool standard = allocate == std::malloc && allocate_zeroed == std::calloc &&
                        reallocate == std::realloc && release == std::free;
  if (complete && !standard) {
    hooks = {allocate, release};  // They may live in that library, so it stays loaded.
  } else {
    platform::close_library(library);
  }
}

bool zor_serv_fast_mm_disabled() { return settings().cache_disabled; }

}  // namespace zor
