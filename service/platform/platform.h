// What the services need of the operating system. posix.cpp and windows.cpp each supply all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zor::platform {

// The two words by which the banner and the version text name the build.
extern const char* const system_name;
inline constexpr const char* word_size_name = sizeof(void*) == 4 ? "32-bit" : "64-bit";

// Copies a variable's value if it fits with its terminator. Returns its length, 0 when it is unset.
std::size_t read_environment(const char* name, std::span<char> buffer);

// Gives up the time slice; true when another thread may have run.
bool yield();

// Ends the process at once: nothing is flushed and no exit handler runs.
[[noreturn]] void terminate(unsigned code);

// A steady clock that owes nothing to the time-stamp counter's calibration; 0 if there is none.
double clock_seconds();

struct Topology {
  int packages = 1;
  int cores = 1;
};

// The physical cores and packages among the processors that this process may use.
Topology topology();

// Thread-local words, initially 0 in every thread.
using ThreadKey = unsigned long;
using ThreadExit = void (*)(void* word);

// Where the system tells the library of ending threads through its entry routine, `on_thread_exit`
// is not used; elsewhere it runs in each ending thread whose word is not 0, until the key is freed.
std::optional<ThreadKey> create_key(ThreadExit on_thread_exit);
void free_key(ThreadKey key);
std::intptr_t key_value(ThreadKey key);
void set_key_value(ThreadKey key, std::intptr_t value);

// Optional libraries. The name has no suffix, and the current directory is never searched.
struct Library;
extern const char* const memkind_name;
Library* open_library(const char* name);
void* find_symbol(Library* library, const char* name);
void close_library(Library* library);

// The translated messages that lie beside the library, or null when there are none.
struct MessageFile;
MessageFile* open_message_file();

// Copies a message without its line end. False when the file lacks it or it does not fit.
bool read_message(MessageFile* file, int number, std::span<char> text);

}  // namespace zor::platform
