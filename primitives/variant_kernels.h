// The kernels of one variant, for the sources compiled once per variant.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <cstddef>
#include <cstdint>

#include "primitives/spec.h"

namespace zor::primitives::ZOR_VARIANT {

template <class T>
void scale_kernel(T scale, T* data, std::int32_t n);
template <class T>
void multiply_kernel(const T* a, const T* b, T* dst, std::int32_t n);
template <class T>
void multiply_inplace_kernel(const T* src, T* srcdst, std::int32_t n);
template <class T>
void conj_copy_kernel(const T* src, T* dst, std::int32_t n);

void stream_fill(unsigned char value, void* to, std::int64_t bytes);

}  // namespace zor::primitives::ZOR_VARIANT

namespace zor::primitives {
struct VrxBlockMemory;
}

namespace zor::primitives::ZOR_VARIANT {

// The SSE variants' block memory routines, and the AVX2 and AVX ones (only those variants have
// the latter).
extern const VrxBlockMemory block_memory;
extern const VrxBlockMemory avx_block_memory;
void* fill64_pattern(std::uint64_t value, void* dst, std::int32_t count, std::int32_t (*lookup)());
void* fill128_pattern(std::uint64_t low, std::uint64_t high, void* dst, std::int32_t count,
                      std::int32_t (*lookup)());

template <class T>
void direct_c2c(const T* src, T* dst, std::int32_t n, std::int32_t direction, const void* table,
                T* work);
template <class T>
void direct_split(const T* src_re, const T* src_im, T* dst_re, T* dst_im, std::int32_t n,
                  std::int32_t direction, const void* table, T* work);
template <class T>
void direct_r2c(const T* src, T* dst, std::int32_t n, const void* table, T* work);
template <class T>
void direct_c2r(const T* src, T* dst, std::int32_t n, const void* table, T* work);

// The recombinations of an even real length from tables in blocks of `Block` entries.
template <class T, int Block = 2>
void real_post(T* data, std::int32_t m, const T* coefficients);
template <class T, int Block = 2>
void real_pre(const T* src, T* dst, std::int32_t m, const T* twiddles);
// The forward one's vectors of pairs from k = from to k < to in place (double), their values then
// scaled by `factor`, 1 for none.
template <class T, int Block = 2>
void real_post_runs(T* data, std::int32_t m, const T* coefficients, std::ptrdiff_t from,
                    std::ptrdiff_t to, T factor);
// The forward one from the values of the half-length transform as planes of real and imaginary
// parts into dst (double).
template <class T, int Block = 2>
void real_post_planes(const T* re, const T* im, T* dst, std::int32_t m, const T* coefficients);

// The stages of the odd real drivers; radices of odd real plans stay below this.
inline constexpr int vrx_real_radix_limit = 90;

template <class T>
void real_first(const T* src, std::int32_t stride, T* dst, std::int32_t columns,
                std::int32_t groups, const std::uint32_t* offsets, std::int32_t radix,
                const void* table, T* scratch);
template <class T>
void real_fwd_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T* scratch);
template <class T>
void real_inv_twiddled(const T* src, T* dst, std::int32_t radix, std::int32_t m,
                       std::int32_t groups, const T* twiddles, const void* table, T* scratch);
template <class T>
void real_last(const T* src, std::int32_t stride, T* dst, std::int32_t columns, std::int32_t groups,
               const std::uint32_t* offsets, std::int32_t radix, const void* table, T* scratch);

template <class T>
VrxStatus bluestein_c2c(const VrxDftSpec<T>& spec, const T* src, T* dst, std::int32_t n,
                        std::int32_t direction, T* buffer);
template <class T>
VrxStatus bluestein_split(const VrxDftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re,
                          T* dst_im, std::int32_t direction, T* buffer);
template <class T>
VrxStatus bluestein_r2c(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer);
template <class T>
VrxStatus bluestein_c2r(const VrxDftSpec<T>& spec, const T* src, T* dst, T* buffer);

}  // namespace zor::primitives::ZOR_VARIANT
