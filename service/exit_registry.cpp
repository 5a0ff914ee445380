#include "service/exit_registry.h"

#include "service/messages.h"

namespace zor {
namespace {

constexpr unsigned registry_full_exit_code = 3;

template <int Capacity>
class ServExitRegistry {
 public:
  void add(ServExitCallback callback) {
    if (!try_add(callback)) zor_serv_fatal_exit(registry_full_exit_code);
  }

  void run() {
    const LockGuard guard(run_lock_);
    while (count_ > 0) {
      const ServExitCallback callback = callbacks_[--count_];
      callback.function(callback.argument);
    }
  }

 private:
  bool try_add(ServExitCallback callback) {
    const LockGuard guard(add_lock_);
    if (count_ == Capacity) return false;
    callbacks_[count_++] = callback;
    return true;
  }

  ServExitCallback callbacks_[Capacity]{};
  int count_ = 0;
  // Two locks, so that a running callback can add another.
  ServSpinLock add_lock_;
  ServSpinLock run_lock_;
};

constinit ServExitRegistry<32> main_registry;
constinit ServExitRegistry<8> thread_registry;

}  // namespace

void zor_serv_register_exit_callback(ServExitCallback callback) { main_registry.add(callback); }

void zor_serv_register_thread_exit_callback(ServExitCallback callback) {
  thread_registry.add(callback);
}

void zor_serv_run_exit_callbacks() { main_registry.run(); }

void zor_serv_run_thread_exit_callbacks() { thread_registry.run(); }

bool ServTlsKey::create() {
  const LockGuard guard(lock_);
  if (exists()) return true;
  const auto key = platform::create_key(on_thread_exit_);
  if (!key) return false;
  key_ = *key;
  created_.store(true, std::memory_order_release);
  registrar_({zor_serv_tls_key_free, this});
  return true;
}

void ServTlsKey::zor_serv_tls_key_free(void* key) {
  auto& self = *static_cast<ServTlsKey*>(key);
  if (self.created_.exchange(false)) platform::free_key(self.key_);
}

}  // namespace zor
