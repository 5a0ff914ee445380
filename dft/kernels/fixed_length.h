// The kernels of the two fixed lengths of AVX2 and AVX, 168 and 96.
//
// 168 = 12 x 14 runs as two passes through a buffer: 12-point transforms down the 14 columns of
// the input seen as 12 rows (x[j + 14 t], column j), each column's results written as one row of
// the buffer, then the twiddled 14-point transforms down its 12 columns into the output in natural
// order. The column pass and the twiddled pass have the contracts, and the twiddled pass the table,
// of the power-of-two passes (pow2_pair.h): the table is zor_dft_pow2_twiddles(table, 12, 14).
//
// 96 = 3 x 32 runs in prime-factor form, no twiddles, on whole groups of transforms side by side
// in the vectors: two in double precision, four in single precision.
//
// Strides and distances count scalars, two per complex element.
#pragma once

#include <cstdint>

#include "dft/kernels/pow2_pair.h"

namespace zor::dft {

// `count` transforms of 96 points, a multiple of the group: element k of transform t from
// src[t dist_in + k stride_in], its result to dst[t dist_out + k stride_out]. A group is read
// whole before any of it is written, so src may be dst with the same strides and distances. A
// count of 0 or less touches nothing.
template <class T>
using DftN96Kernel = void(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                          std::int32_t count, std::int32_t dist_in, std::int32_t dist_out);
// The same in place: the kernel on (data, data, stride, stride, count, distance, distance).
template <class T>
using DftN96InPlaceKernel = void(T* data, std::int32_t stride, std::int32_t count,
                                 std::int32_t distance);

template <class F>
struct DftDirections {
  F* forward;
  F* backward;
};

// The length-168 passes take n168_columns<T> columns in whole vectors; single precision leaves two,
// which `rest` takes in half vectors (null in double precision).
template <class T>
inline constexpr std::int32_t n168_columns = sizeof(T) == 8 ? 14 : 12;

template <class T>
struct DftFixedLengthKernels {
  DftDirections<DftPow2FirstKernel<T>> n168_columns;
  DftDirections<DftPow2FirstKernel<T>> n168_rest;
  DftDirections<DftPow2TwidKernel<T>> n168_twiddled;
  DftDirections<DftN96Kernel<T>> n96_kernel;
  DftDirections<DftN96Kernel<T>> n96_outofplace;
  DftDirections<DftN96InPlaceKernel<T>> n96_inplace;
};

namespace v2 {
ZOR_CONSTANT_BY_PRECISION(DftFixedLengthKernels, fixed_length_kernels);
}  // namespace v2
namespace v3 {
ZOR_CONSTANT_BY_PRECISION(DftFixedLengthKernels, fixed_length_kernels);
}  // namespace v3

}  // namespace zor::dft
