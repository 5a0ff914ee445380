// The two-pass kernels of the power-of-two lengths 128 to 2048: n = n1 n2, a first pass of n2
// n1-point transforms down the columns of the input, written as rows, then a twiddled pass of n1
// n2-point transforms down the columns of that intermediate, written in natural order.
//
// Strides and distances count scalars (two per complex element). A 256-bit vector holds one row of
// a group of adjacent columns: two in double precision, four in single precision.
#pragma once

#include <cstdint>

#include "dft/kernels/batched.h"

namespace zor::dft {

// Column c < count of the input, elements src[j stride + 2 c], becomes row c of the output,
// dst[c distance + 2 k]. A count of 0 or less does nothing.
template <class T>
using DftPow2FirstKernel = void(const T* src, T* dst, std::int32_t stride, std::int32_t count,
                                std::int32_t distance);

// Columns first <= c < end: element j of column c, src[j stride_in + 2 (c - first)], is multiplied
// for j >= 1 by the table's twiddle of (c, j), or its conjugate backward; output k goes to
// dst[k stride_out + 2 (c - first)]. The table is indexed by the absolute column number.
template <class T>
using DftPow2TwidKernel = void(const T* src, T* dst, const T* twiddles, std::int32_t stride_in,
                               std::int32_t stride_out, std::int32_t first, std::int32_t end);

// How a length splits; a table of them ends with a row of zeros.
struct DftPow2FactorRecord {
  std::int32_t n;
  std::int32_t factor_count;
  std::int32_t n1;
  std::int32_t n2;
};

template <class T>
struct DftPow2Tables {
  const DftPow2FactorRecord* factors;
  const DftBatchKernelRecord<DftPow2FirstKernel<T>>* first;
  const DftBatchKernelRecord<DftPow2TwidKernel<T>>* twiddled;
};

// Complex values that one vector holds: the columns of a group.
template <class T>
inline constexpr int pow2_group = 32 / (2 * sizeof(T));

// The twiddled pass's table for n = n1 n2: for each group of columns, for each j = 1 ... n2 - 1,
// a cosine vector (cos, cos per column) and a sine vector (sin, -sin per column) of
// exp(-2 pi i c j / n), taken as cos and sin of pi x for x = -2 c j / n (single precision rounds
// x first). pow2_twiddle_count<T>(n1, n2) scalars.
inline constexpr std::int32_t pow2_twiddle_count(std::int32_t n1, std::int32_t n2) {
  return 4 * n1 * (n2 - 1);
}
template <class T>
void zor_dft_pow2_twiddles(T* table, std::int32_t n1, std::int32_t n2);

namespace v2 {
ZOR_CONSTANT_BY_PRECISION(DftPow2Tables, pow2_tables);
}  // namespace v2

}  // namespace zor::dft
