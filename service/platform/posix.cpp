#include "service/platform/posix.h"

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "service/platform/platform.h"

namespace zor::platform {
namespace {

std::atomic<bool> exiting;

// exit() runs this handler before the library's destructor, and dlclose() after it. That holds only
// for a handler registered once the program has started, hence with the first key and not at load;
// before the first key there is nothing to tear down.
void watch_for_exit() {
  static std::atomic<bool> watching;
  if (!watching.exchange(true)) std::atexit([] { exiting = true; });
}

// The first number of one of a processor's topology files, or `otherwise`.
int topology_number(int processor, const char* file_name, int otherwise) {
  char path[96];
  std::snprintf(path, sizeof path, "/sys/devices/system/cpu/cpu%d/topology/%s", processor,
                file_name);
  std::FILE* file = std::fopen(path, "re");
  if (!file) return otherwise;
  int number;
  if (std::fscanf(file, "%d", &number) != 1) number = otherwise;
  std::fclose(file);
  return number;
}

int count_distinct(std::span<int> numbers) {
  std::sort(numbers.begin(), numbers.end());
  return static_cast<int>(std::unique(numbers.begin(), numbers.end()) - numbers.begin());
}

}  // namespace

const char* const system_name = "Lin";
const char* const memkind_name = "libmemkind";

bool process_is_exiting() { return exiting; }

std::size_t read_environment(const char* name, std::span<char> buffer) {
  const char* value = std::getenv(name);
  if (!value) return 0;
  const std::size_t length = std::strlen(value);
  if (length < buffer.size()) std::memcpy(buffer.data(), value, length + 1);
  return length;
}

bool yield() { return sched_yield() == 0; }

void terminate(unsigned code) { _exit(static_cast<int>(code)); }

double clock_seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

Topology topology() {
  cpu_set_t allowed;
  if (sched_getaffinity(getpid(), sizeof allowed, &allowed) != 0) return {};

  // A core goes by the number of its first hardware thread.
  std::array<int, CPU_SETSIZE> packages;
  std::array<int, CPU_SETSIZE> cores;
  std::size_t count = 0;
  for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
    if (!CPU_ISSET(processor, &allowed)) continue;
    packages[count] = topology_number(processor, "physical_package_id", 0);
    cores[count] = topology_number(processor, "thread_siblings_list", processor);
    ++count;
  }
  if (count == 0) return {};
  return {.packages = count_distinct({packages.data(), count}),
          .cores = count_distinct({cores.data(), count})};
}

std::optional<ThreadKey> create_key(ThreadExit on_thread_exit) {
  watch_for_exit();
  pthread_key_t key;
  if (pthread_key_create(&key, on_thread_exit) != 0) return std::nullopt;
  return key;
}

void free_key(ThreadKey key) { pthread_key_delete(key); }

std::intptr_t key_value(ThreadKey key) {
  return reinterpret_cast<std::intptr_t>(pthread_getspecific(key));
}

void set_key_value(ThreadKey key, std::intptr_t value) {
  pthread_setspecific(key, reinterpret_cast<void*>(value));
}

Library* open_library(const char* name) {
  // Without its development package, a library is installed under a versioned name only.
  for (const char* suffix : {".so", ".so.0"}) {
    char file_name[64];
    std::snprintf(file_name, sizeof file_name, "%s%s", name, suffix);
    if (void* handle = dlopen(file_name, RTLD_NOW)) return static_cast<Library*>(handle);
  }
  dlerror();  // A missing option is no error for the application to find.
  return nullptr;
}

void* find_symbol(Library* library, const char* name) { return dlsym(library, name); }

void close_library(Library* library) { dlclose(library); }

// Message files are Windows message tables; here the built-in texts serve.
MessageFile* open_message_file() { return nullptr; }

bool read_message(MessageFile*, int, std::span<char>) { return false; }

}  // namespace zor::platform
