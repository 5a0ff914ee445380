// The multi-column codelets of the AVX-512 factor-table transforms, double and single complex.
//
// One call computes, for each of `count` repeats and each of `columns` adjacent complex columns,
// one n-point DFT down the rows: input row j of column c in repeat r is the complex element
// src[r dist_in + j stride_in + c], output row k is dst[r dist_out + k stride_out + c]. Strides and
// distances count complex elements (16 bytes in double, 8 in single). Outputs are in natural
// order. A call reads every
// input element of a block before it writes its outputs, so dst may be src with equal strides and
// distances. Nothing is checked.
//
// Three sets share one network per length:
// - scaled: `aux` points to s in the codelet's precision, and every output is s times the DFT;
// - unscaled: `aux` is not read;
// - twiddle stage: `aux` is the pass's table; in repeat r >= 1 input j >= 1 is multiplied by entry
//   (r - 1) n + j (its conjugate backward) before the transform, repeat 0 by nothing. Entry
//   (r - 1) n + j is exp(-2 pi i j r / (R n)) for a pass of R repeats; entry 0 of a set is not
//   read.
#pragma once

#include <cstdint>

#include "dft/kernels/batched.h"

namespace zor::dft {

template <class T>
using DftMcolCodeletOf = void(const void* aux, const T* src, T* dst, std::uint32_t columns,
                              std::int32_t stride_in, std::int32_t stride_out, std::int32_t count,
                              std::int32_t dist_in, std::int32_t dist_out);

template <class T>
using DftMcolRecordOf = DftBatchKernelRecord<DftMcolCodeletOf<T>>;

// Complex columns to a codelet's vector of 64 bytes: four in double, eight in single.
template <class T>
inline constexpr std::int32_t mcol_columns = 64 / (2 * sizeof(T));

// Tables in ascending n, each ending with the record {0, null, null}.
//
// The looped tables hold codelets of whole unit-stride transforms: transform t reads the n
// consecutive points at src + t dist_in and writes its n outputs at dst + t dist_out, in natural
// order, for t < count; columns and the strides are not read. `aux` is as for the column sets. A
// transform's points are all read before its outputs are written, so dst may be src with equal
// distances.
//
// The looped twiddle stage ends a unit-stride transform of count n points whose earlier passes
// left count columns of n consecutive points at src: element i = j n + q of the run is multiplied
// by entry i - (n - n mod c) of the table at `aux` where that is not negative (its conjugate
// backward), with c = 4 in double and 8 in single, and output k of column j goes to dst[k
// stride_out + j]; count is the number of columns, stride_out at least count, and columns,
// stride_in and the distances are not read. The destination must not overlap the source or the
// table.
//
// Double and single hold the same column lengths; the looped single sets add 72, 96, 108 and 128,
// and the looped single twiddle stage has no 10.
template <class T>
struct DftMcolCodeletSetsOf {
  const DftMcolRecordOf<T>* scaled;
  const DftMcolRecordOf<T>* twiddled;
  const DftMcolRecordOf<T>* unscaled;
  const DftMcolRecordOf<T>* looped_scaled;
  const DftMcolRecordOf<T>* looped_unscaled;
  const DftMcolRecordOf<T>* looped_twiddled;
};

using DftMcolCodeletSets = DftMcolCodeletSetsOf<double>;

namespace v1 {
extern const DftMcolCodeletSets mcol_codelet_sets;
extern const DftMcolCodeletSetsOf<float> mcol_codelet_sets_single;
}  // namespace v1

// The sets of a precision.
template <class T>
const DftMcolCodeletSetsOf<T>& zor_dft_mcol_sets() {
  if constexpr (sizeof(T) == 8) {
    return v1::mcol_codelet_sets;
  } else {
    return v1::mcol_codelet_sets_single;
  }
}

}  // namespace zor::dft
