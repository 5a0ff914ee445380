// Clean-ups that run when the library is unloaded, and the thread-local keys that need them.
#pragma once

#include <atomic>
#include <cstdint>

#include "service/lock.h"
#include "service/platform/platform.h"

namespace zor {

struct ServExitCallback {
  void (*function)(void* argument);
  void* argument;
};

// The main registry holds 32 callbacks and the thread registry 8; one more ends the process.
void zor_serv_register_exit_callback(ServExitCallback callback);
void zor_serv_register_thread_exit_callback(ServExitCallback callback);

// Run and empty a registry, newest callback first. A callback may register another.
void zor_serv_run_exit_callbacks();
void zor_serv_run_thread_exit_callbacks();

// An integer for each thread, initially 0. Unlike `thread_local` it does not pin the library in
// memory. While the system has no key to spare, reads give 0 and stores are dropped.
class ServTlsKey {
 public:
  using Registrar = void (*)(ServExitCallback);

  constexpr explicit ServTlsKey(Registrar registrar = zor_serv_register_exit_callback,
                                platform::ThreadExit on_thread_exit = nullptr)
      : registrar_(registrar), on_thread_exit_(on_thread_exit) {}

  int get() { return make_ready() ? static_cast<int>(platform::key_value(key_)) : 0; }
  void set(int value) {
    if (make_ready()) platform::set_key_value(key_, value);
  }
  bool exists() const { return created_.load(std::memory_order_acquire); }

 private:
  bool make_ready() { return exists() || create(); }
  bool create();
  static void zor_serv_tls_key_free(void* key);

  Registrar registrar_;
  platform::ThreadExit on_thread_exit_;
  platform::ThreadKey key_ = 0;
  ServSpinLock lock_;
  std::atomic<bool> created_{false};
};

}  // namespace zor
