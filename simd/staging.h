// Values that a network stages through memory, or holds in a register, on purpose.
#pragma once

#include "simd/inline.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

// After this call the compiler keeps nothing of `values` in registers: what was assigned to them
// before is stored, and what is read of them after is loaded, and no load or store of other memory
// moves across it. A network with more live values than there are registers to spare stages its
// parts so, in the order in which it writes them, rather than where the register allocator spills.
template <class T>
ZOR_INLINE void keep_in_memory(const T& values) {
  asm volatile("" : : "r"(&values) : "memory");
}

// After this call the compiler knows nothing of `value` but that it lies in a register. An address
// stepped so from the one before stays one register and one add, where the compiler would rather
// fold every step into an offset of its own, keep all of them live and spill them.
template <class T>
ZOR_INLINE void keep_in_register(T& value) {
  asm("" : "+r"(value));
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
