// The tables through which the small whole-transform codelets are reached.
//
// VrxCdlDftTable (primitives/codelet_table.h) holds lengths 1 to 16; VrxCdlFftTable holds the
// powers of two by order, up to 64 for complex and split data, 128 in AVX-512 single precision;
// VrxCdlRowTable holds the unscaled complex and real codelets that the small square and cube
// backends run along their rows. Every codelet reads its whole input before it writes, so the
// source may be the destination; none requires an alignment beyond that of its scalars. A slot
// that a variant does not fill yet is null. AVX-512's single real backward 32 of the order table
// reads X_0 and X_16 from dst[0] and dst[1], where its caller puts them, and never src[0] and
// src[1]; that of the row table reads the whole spectrum from src.
#pragma once

#include <cstddef>
#include <cstdint>

#include "primitives/codelet_table.h"
#include "service/dispatch.h"

namespace zor::primitives {

inline constexpr int vrx_fft_codelet_orders = 8;

// Slot k holds the codelet of length 2^k. The rows end at the variant's largest orders.
template <class T>
struct VrxCdlFftTable {
  using Rows = VrxCdlDftTable<T>;
  std::int32_t complex_orders;  // orders 0 ... complex_orders - 1, complex rows
  std::int32_t split_orders;    // the same for the split rows
  std::int32_t real_orders;     // and for the real rows
  typename Rows::ComplexScaled* complex_fwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Complex* complex_fwd[vrx_fft_codelet_orders];
  typename Rows::ComplexScaled* complex_bwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Complex* complex_bwd[vrx_fft_codelet_orders];
  typename Rows::SplitScaled* split_fwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Split* split_fwd[vrx_fft_codelet_orders];
  typename Rows::SplitScaled* split_bwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Split* split_bwd[vrx_fft_codelet_orders];
  typename Rows::ComplexScaled* real_fwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Complex* real_fwd[vrx_fft_codelet_orders];
  typename Rows::ComplexScaled* real_bwd_scaled[vrx_fft_codelet_orders];
  typename Rows::Complex* real_bwd[vrx_fft_codelet_orders];
};

inline constexpr int vrx_row_codelet_slots = 32;

// The rows that a small square or cube backend runs along its lines, unscaled: slot n - 1 for
// n = 1 ... 16, slot 31 for n = 32, slots 16 to 30 null; the forward table, then the backward one.
template <class T>
struct DftSqCubeRowTable {
  typename VrxCdlDftTable<T>::Complex* forward[vrx_row_codelet_slots];
  typename VrxCdlDftTable<T>::Complex* backward[vrx_row_codelet_slots];
};
static_assert(offsetof(DftSqCubeRowTable<double>, backward) ==
              vrx_row_codelet_slots * sizeof(VrxCdlDftTable<double>::Complex*));

// The real rows of the same slots, `lanes` rows to a call, each with the bits of the one-row
// codelet: row k of the source at src + k src_stride, of the destination at dst + k dst_stride,
// strides in scalars; every row is read before any is written. Only the powers of two from 4 that
// fill whole vectors have them; the other slots are null.
template <class T>
struct DftSqCubeRowLanesTable {
  using Rows = void(const T* src, std::ptrdiff_t src_stride, T* dst, std::ptrdiff_t dst_stride);
  std::int32_t lanes;
  Rows* forward[vrx_row_codelet_slots];
  Rows* backward[vrx_row_codelet_slots];
};

// The complex transforms of the powers of two whose codelets run by columns, side by side in
// `groups` groups of their slot's `lanes`, each with the bits of the order table's unscaled
// codelet: element i of transform c at src + 2 c + i src_stride scalars, and so in the
// destination; each transform is read whole before it is written. Slot k holds 2^k points; the
// other slots are null.
template <class T>
struct VrxCdlComplexLanesTable {
  using Transforms = void(const T* src, std::ptrdiff_t src_stride, T* dst,
                          std::ptrdiff_t dst_stride, std::ptrdiff_t groups);
  std::int32_t lanes[vrx_fft_codelet_orders];
  Transforms* forward[vrx_fft_codelet_orders];
  Transforms* backward[vrx_fft_codelet_orders];
};

// The complex rows and the real rows, which take and give the perm layout as the real rows of
// the other tables, and the complex transforms side by side.
template <class T>
struct VrxCdlRowTable {
  DftSqCubeRowTable<T> complex;
  DftSqCubeRowTable<T> real;
  DftSqCubeRowLanesTable<T> real_lanes;
  VrxCdlComplexLanesTable<T> complex_lanes;
};

ZOR_DISPATCH_BY_PRECISION(VrxCdlDftTable, vrx_cdl_dft_table);
ZOR_DISPATCH_BY_PRECISION(VrxCdlFftTable, vrx_cdl_fft_table);
ZOR_DISPATCH_BY_PRECISION(VrxCdlRowTable, vrx_cdl_row_table);

}  // namespace zor::primitives
