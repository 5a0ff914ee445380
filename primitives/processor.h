// What the primitives layer asks of the processor: its identification, its largest data cache,
// and the floating-point control state of the calling thread.
#pragma once

#include <cstdint>

#include "primitives/status.h"

namespace zor::primitives {

// EAX, EBX, ECX and EDX of the identification leaf and sub-leaf.
void vrx_cpuid(std::uint32_t out[4], std::uint32_t leaf, std::uint32_t subleaf);
int vrx_cpu_has_cpuid();
// Every vendor's processor answers the queries alike.
int vrx_cpu_vendor_check();
std::int32_t vrx_cpu_max_leaf();

// A one-byte cache descriptor of leaf 2 and the size it stands for.
struct VrxCacheDescriptor {
  std::uint32_t descriptor;
  std::uint32_t bytes;
};

// The 55 descriptors of second- and third-level caches, largest first, ended by a zero one.
extern const VrxCacheDescriptor vrx_leaf2_cache_table[56];

// The size of the first descriptor of the table that the leaf-2 registers list, or -1: when the
// repeat count in the low byte of EAX is not 1, or no byte matches. A register with bit 31 set
// lists nothing.
std::int32_t vrx_cache_size_of_leaf2(const std::uint32_t registers[4],
                                     const VrxCacheDescriptor* table);
std::int32_t vrx_cache_size_leaf2(const VrxCacheDescriptor* table);

// The largest data or unified cache in bytes, asked once per process: 36 when the processor
// cannot be asked (size -1), 37 when it lists no such cache (size 0).
VrxStatus vrx_cache_size(std::int32_t* bytes);

// The SSE control and status register of this thread; each setter returns the previous value.
std::uint32_t vrx_mxcsr_get();
std::uint32_t vrx_mxcsr_reset();  // 0x1F80: everything masked, round to nearest
std::uint32_t vrx_mxcsr_set_masked(std::uint32_t value, std::uint32_t mask);
std::uint32_t vrx_mxcsr_rounding_update(std::uint32_t rounding);
void vrx_mxcsr_restore(std::uint32_t saved);

std::uint64_t vrx_tsc_read();
int vrx_is_nan_d(double x);
int vrx_is_finite_d(double x);

}  // namespace zor::primitives
