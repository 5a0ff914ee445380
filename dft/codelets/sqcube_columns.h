// The column codelets of the small square and cube backends, by length, direction and kind.
//
// A column codelet transforms n points of a few adjacent complex columns, in place or not:
// input point k of column c is the complex element at in + k in_stride + c, output point m at
// out + m out_stride + c, strides counted in complex elements (two scalars) and pointers
// addressing scalars. It reads every input point of its columns before its first store and
// writes each output point once; it needs no alignment, no work area, and applies no scale:
// y_m = sum over k of x_k w^(km), w = exp(-2 pi i / n) forward and exp(+2 pi i / n) backward.
//
// A full-width codelet transforms `columns` columns (one register of points). A masked one
// transforms 1 to `masked_columns` columns, and neither reads nor writes the memory of the
// others; a variant without masked codelets has masked_columns = 0 and null masked slots.
// Its column count is taken as the full width when it is above masked_columns, and when it is
// below 1 as none on AVX-512 and as the full width elsewhere.
//
// Slot n - 1 holds length n for n = 1 to 16, slot 31 length 32; slots 16 to 30 are null. The
// codelets of lengths 1 and 2 stand in both directions.
#pragma once

#include <cstdint>

#include "service/dispatch.h"

namespace zor::dft {

inline constexpr int sqcube_slots = 32;

constexpr int sqcube_slot(int n) { return n == 32 ? sqcube_slots - 1 : n - 1; }

// Lengths that the column tables hold.
constexpr bool sqcube_length(int n) { return (n >= 1 && n <= 16) || n == 32; }

template <class T>
using DftSqCubeColCodelet = void(const T* in, std::int32_t in_stride, T* out,
                                 std::int32_t out_stride);

template <class T>
using DftSqCubeColMaskCodelet = void(const T* in, std::int32_t in_stride, T* out,
                                     std::int32_t out_stride, std::int32_t columns);

// `rows` complex rows of n points from in to out, the rows in_rows and out_rows complex elements
// apart, several in a register: each row gets the bits of the row codelet of its length.
template <class T>
using DftSqCubeRowGroup = void(const T* in, std::int32_t in_rows, T* out, std::int32_t out_rows,
                               std::int32_t rows);

// Direction index: 0 forward, 1 backward. The row groups are null where a register holds one row
// or the row codelet is not one network of complex values.
template <class T>
struct DftSqCubeColumnTables {
  std::int32_t columns;         // of a full-width call
  std::int32_t masked_columns;  // the most of a masked call, 0 where there is none
  DftSqCubeColCodelet<T>* full[2][sqcube_slots];
  DftSqCubeColMaskCodelet<T>* masked[2][sqcube_slots];
  DftSqCubeRowGroup<T>* row_groups[2][sqcube_slots];
};

// dft_sqcube_columns<double>->full[direction][sqcube_slot(n)], or .of(variant) for another
// variant's tables: those of the complex transforms, and those that the real transforms run down
// their half spectrum, which differ in AVX-512 double alone (sqcube_frame.h).
ZOR_DISPATCH_BY_PRECISION(DftSqCubeColumnTables, dft_sqcube_columns);
ZOR_DISPATCH_BY_PRECISION(DftSqCubeColumnTables, dft_sqcube_real_columns);

}  // namespace zor::dft
