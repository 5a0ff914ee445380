// The batched kernels of the mixed-radix transforms: one pass of n-point transforms of a few
// transforms that lie side by side, one complex element apart.
//
// Element j of transform t is at src + j stride_in + 2 t and output k at dst + k stride_out + 2 t:
// strides count scalars (half a complex element), not complex elements. Every kernel reads all its
// inputs before it writes, so dst may be src with any strides. Outputs are in natural order and
// unscaled; nothing is checked.
#pragma once

#include <cstdint>

#include "service/dispatch.h"
#include "service/variant.h"

namespace zor::dft {

// The untwiddled first pass. In double precision a count of 2 computes transforms 0 and 1, in
// single precision a count of 2, 3 or 4 that many; any other count transform 0 alone. The slots
// of the transforms left out are neither read nor written.
template <class T>
using DftBatchFirstKernel = void(const T* src, T* dst, std::int32_t stride_in,
                                 std::int32_t stride_out, std::int32_t count);

// A twiddled pass: input j >= 1 is multiplied by w_j, stored as (re, im) at twiddles[2 (j - 1)],
// before the transform (by its conjugate in the backward kernel); all transforms of a call share
// the block. Counts as in the first pass.
template <class T>
using DftBatchTwidKernel = void(const T* src, T* dst, const T* twiddles, std::int32_t stride_in,
                                std::int32_t stride_out, std::int32_t count);

// A table of such kernels is in ascending n and ends with a record whose n is 0.
template <class Kernel>
struct DftBatchKernelRecord {
  std::int32_t n;
  Kernel* forward;
  Kernel* backward;
};

template <class T>
struct DftBatchTables {
  const DftBatchKernelRecord<DftBatchFirstKernel<T>>* first;
  const DftBatchKernelRecord<DftBatchTwidKernel<T>>* twiddled;
  // The same kernels over any number of transforms side by side, the count their number: a call
  // for a whole row of a block, with the loop over its vectors inside, and the bits of the calls
  // above for each transform.
  const DftBatchKernelRecord<DftBatchFirstKernel<T>>* first_columns;
  const DftBatchKernelRecord<DftBatchTwidKernel<T>>* twiddled_columns;
};

// The tables of a variant's kernels, defined where the variant has them.
ZOR_IN_EACH_VARIANT(ZOR_CONSTANT_BY_PRECISION(DftBatchTables, batch_tables))

// A variant's tables; null members where the variant has none of that precision.
template <class T>
DftBatchTables<T> zor_dft_batch_tables(Variant variant);

// The record of length n, or null.
template <class Kernel>
const DftBatchKernelRecord<Kernel>* zor_dft_batch_record(const DftBatchKernelRecord<Kernel>* table,
                                                         std::int32_t n) {
  for (; table && table->n != 0; ++table) {
    if (table->n == n) return table;
  }
  return nullptr;
}

}  // namespace zor::dft
