// The codelets of the small real backend, by length and direction, in two forms.
//
// A two-array codelet transforms n points of several sequences whose real parts lie in one array
// and imaginary parts in another: double l of row j of re_in and of im_in (re_in + 2 j in_stride
// + l, strides counted in complex elements of the precision, two scalars) is point j of sequence
// l, its lane. A call covers 2 `columns` lanes: full width is one vector (8 doubles or 16 floats
// on AVX-512, 4 doubles or 8 floats on AVX2 and AVX). A count of 1 up to below full width takes
// that many pairs of lanes and neither reads nor writes the others; a count above takes full
// width, and so does a count below 1, but on AVX-512, where it takes nothing.
//
// Output row k of lane l gets y_k = sum over j of x_j w^(jk), w = exp(-2 pi i / n) forward and
// exp(+2 pi i / n) backward, unscaled, in re_out and im_out at the same geometry. A forward
// codelet whose `split` flag is 0 writes instead row k at re_out + 2 k out_stride as the pairs
// (Re y_k, Im y_k) of its lanes in order, and leaves im_out alone. Every input row is read before
// the first store, so that a call may write over its input with the same strides; no alignment
// is needed.
//
// The interleaved codelets are the masked column codelets of the small squares and cubes of the
// same variant (dft/codelets/sqcube_columns.h), which take the same arguments: the tables hold
// them, and no caller of this system selects them.
//
// Entry n - 1 of a two-array table holds length n for n = 1 to 16, entry 27 length 32; the other
// entries are null. The backend reads entries 0 to 15.
#pragma once

#include <cstdint>

#include "dft/codelets/sqcube_columns.h"
#include "service/dispatch.h"

namespace zor::dft {

inline constexpr int small_real_entries = 32;

// The entry of a two-array length, and the lengths that the two-array tables hold.
constexpr int small_real_entry(int n) { return n == 32 ? 27 : n - 1; }
constexpr bool small_real_length(int n) { return (n >= 1 && n <= 16) || n == 32; }

template <class T>
using DftSmallRealForward = void(const T* re_in, const T* im_in, std::int32_t in_stride, T* re_out,
                                 T* im_out, std::int32_t out_stride, std::int32_t columns,
                                 std::uint32_t split);

template <class T>
using DftSmallRealBackward = void(const T* re_in, const T* im_in, std::int32_t in_stride, T* re_out,
                                  T* im_out, std::int32_t out_stride, std::int32_t columns);

// The tables of one variant, null where the variant has no small real backend (SSE). The
// interleaved tables are `interleaved->masked[0]` forward and `[1]` backward, at the entries of
// the square and cube columns (entry n - 1, length 32 at 31).
template <class T>
struct DftSmallRealCodeletTables {
  std::int32_t columns;  // of a full-width call
  DftSmallRealForward<T>* split_forward[small_real_entries];
  const DftSqCubeColumnTables<T>* interleaved;
  DftSmallRealBackward<T>* split_backward[small_real_entries];
};

ZOR_DISPATCH_BY_PRECISION(DftSmallRealCodeletTables, dft_small_real_codelets);

}  // namespace zor::dft
