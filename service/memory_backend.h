// Where all of the library's memory comes from: the application's allocator hooks when it has
// some, else high-bandwidth memory where the processor has it, else the heap.
#pragma once

#include <bit>
#include <cstddef>

#include "service/memory.h"

namespace zor {

// Blocks have no particular alignment.
struct ServMemBackend {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};

// Chosen at the first call. Tests wrap it to count requests and to make them fail.
ServMemBackend& zor_serv_mem_backend();

// Looks for the hook library; runs when the library is loaded, before any other of its code.
void zor_serv_probe_allocator_hooks();

// Whether ZOR_DISABLE_FAST_MM has switched the buffer cache off.
bool zor_serv_fast_mm_disabled();

inline std::size_t effective_alignment(int requested) {
  const bool usable = requested >= default_alignment && std::has_single_bit<unsigned>(requested);
  return usable ? requested : default_alignment;
}

}  // namespace zor
