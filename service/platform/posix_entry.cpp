// Loading and unloading of the shared library. Ending threads are seen by a key's destructor.
#include "service/memory_backend.h"
#include "service/platform/posix.h"
#include "service/thread_registry.h"

namespace zor {
namespace {

__attribute__((constructor)) void on_load() { zor_serv_probe_allocator_hooks(); }

// At exit other threads may still compute, and the system reclaims everything anyway.
__attribute__((destructor)) void on_unload() {
  if (!platform::process_is_exiting()) zor_serv_mem_teardown();
}

}  // namespace
}  // namespace zor
