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

// The packed copy of the table's 43 entries of 512 KiB and more that the block memory routines
// read: {descriptor, code}, code standing for (code >> 4) 2^((code & 15) + 18) bytes, ended by a
// zero descriptor.
extern const std::uint8_t vrx_cache_desc_table16[87];
std::int32_t vrx_cache_size_of_leaf2_packed(const std::uint32_t registers[4],
                                            const std::uint8_t* table);
// What the block memory routines ask afresh on every large call: -1 when nothing is listed.
std::int32_t vrx_cache_size_leaf2_embedded();

// The largest data or unified cache in bytes, asked once per process: 36 when the processor
// cannot be asked (size -1), 37 when it lists no such cache (size 0).
VrxStatus vrx_cache_size(std::int32_t* bytes);

// The SSE control and status register of this thread; each setter returns the previous value.
std::uint32_t vrx_mxcsr_get();
std::uint32_t vrx_mxcsr_reset();  // 0x1F80: everything masked, round to nearest
std::uint32_t vrx_mxcsr_set_masked(std::uint32_t value, std::uint32_t mask);
std::uint32_t vrx_mxcsr_rounding_update(std::uint32_t rounding);
void vrx_mxcsr_restore(std::uint32_t saved);

// Leaf-1 feature flags, 1 when set. The AVX tests also ask XCR0 whether the operating system
// saves the registers; the AVX-512 one asks only that, not the instruction flags.
int vrx_cpu_has_tsc();
int vrx_cpu_has_mmx();
int vrx_cpu_has_sse();
int vrx_cpu_has_sse2();
int vrx_cpu_has_multiple_logical();
int vrx_cpu_has_sse3();
int vrx_cpu_has_ssse3();
int vrx_cpu_has_sse41();
int vrx_cpu_has_sse42();
int vrx_cpu_has_movbe();
int vrx_cpu_has_avx();
int vrx_cpu_has_avx512_state();
int vrx_cpu_cores_per_package();
int vrx_cpu_has_64bit();
// Whether MXCSR takes the denormals-are-zero bit: the state-save image's MXCSR mask has bit 6.
int vrx_cpu_has_daz();

// The identification record: 23 words, flags as 0 or 1. `unused` is never written.
struct VrxCpuSignature {
  std::uint32_t family, stepping, model, type;
  std::uint32_t leaf1_edx, leaf2_eax, leaf2_edx;
  std::uint32_t mmx, unused, sse, sse2, multiple_logical, sse3, x86_64, ssse3;
  std::uint32_t cores_per_package, sse41, sse42, extended_family, extended_model;
  std::uint32_t movbe, avx, osxsave;
};
static_assert(sizeof(VrxCpuSignature) == 92);

// What the record is made of: leaves 1, 2, 4 (sub-leaf 0) and 0x80000001, and the highest
// standard and extended leaves.
struct VrxCpuLeaves {
  std::uint32_t leaf1[4], leaf2[4], leaf4[4], extended1[4];
  std::int32_t max_leaf;
  std::uint32_t max_extended;
};
VrxCpuLeaves vrx_cpu_leaves();
void vrx_cpu_signature_of(const VrxCpuLeaves& leaves, VrxCpuSignature* record);
void vrx_cpu_signature(VrxCpuSignature* record);

// The time-stamp counter, alone or fenced by a leaf-0 identification before or after it; the
// tscp forms read it with the ordered instruction.
std::uint64_t vrx_tsc_read();
std::uint64_t vrx_tsc_read_after_cpuid();
std::uint64_t vrx_tsc_read_before_cpuid();
std::uint64_t vrx_tscp_read_after_cpuid();
std::uint64_t vrx_tscp_read_before_cpuid();

// The x87 control and status words of this thread, zero-extended.
std::uint32_t vrx_x87_cw_get();
std::uint32_t vrx_x87_cw_set_masked(std::uint32_t value, std::uint32_t mask);
std::uint32_t vrx_x87_cw_update(std::uint32_t value, std::uint32_t mask);  // value within mask
void vrx_x87_cw_restore(std::uint32_t saved);
std::uint32_t vrx_x87_sw_get();
std::uint32_t vrx_x87_sw_get_clear();

// The portable control word: exception masks 0x10 invalid, 0x80000 denormal, 0x8 zero divide,
// 0x4 overflow, 0x2 underflow, 0x1 inexact; rounding in 0x300 (nearest, down, up, toward zero);
// precision in 0x30000 (64, 53, 24 bits); affine infinity 0x40000. The exception flags take the
// same bits.
std::uint32_t vrx_fp_portable_of_x87(std::uint32_t control);
std::uint32_t vrx_x87_of_fp_portable(std::uint32_t portable);
std::uint32_t vrx_fp_control_set(std::uint32_t value, std::uint32_t mask);  // returns the new word
std::uint32_t vrx_fp_status_get();
std::uint32_t vrx_fp_status_get_clear();

int vrx_is_nan_d(double x);
int vrx_is_finite_d(double x);

}  // namespace zor::primitives
