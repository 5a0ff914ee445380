// The registry of the threads that use the buffer cache, and the release of what they hold.
#pragma once

#include "service/buffer_cache.h"

namespace zor {

// Registers the calling thread if need be and holds its lock, which keeps the teardown out.
class RegistryVisit {
 public:
  RegistryVisit();
  ~RegistryVisit();
  RegistryVisit(const RegistryVisit&) = delete;
  RegistryVisit& operator=(const RegistryVisit&) = delete;

  // Null when there was no memory for the thread's slot or record.
  ServThreadBuffers* own_buffers() const { return buffers_; }

  // False when no thread's cache has handed the buffer out.
  bool mark_free_in_any_thread(const void* buffer) const;

 private:
  int lock_token_;
  ServThreadBuffers* buffers_;
};

// Gives back the free buffers of the calling thread, which is about to end.
void zor_serv_mem_thread_release();

// Gives back every thread's free buffers and, when none is handed out, the registry itself.
void zor_serv_free_all_buffers();

// Undoes everything that the library has set up, once, when it is unloaded.
void zor_serv_mem_teardown();

}  // namespace zor
