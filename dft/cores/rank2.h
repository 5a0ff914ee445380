// One two-dimensional complex transform of interleaved values: the rows along dimension 0 first,
// then the columns along dimension 1 in place on the result. The single two-dimensional transform
// on one thread, the planes of higher ranks and their threaded slices all run it.
#pragma once

#include <cstddef>

#include "dft/interface/descriptor.h"

namespace zor::dft {

// Element (i, j) of a plane lies at in + i * in_strides[0] + j * in_strides[1] elements, and its
// transform at the same place of `out`, which in place is `in` with the same strides.
struct DftPlane {
  const std::byte* in;
  std::byte* out;
  std::ptrdiff_t in_strides[2];
  std::ptrdiff_t out_strides[2];
};

// `d` describes dimension 0 and `d->next` dimension 1; `first` and `second` are their kernels of
// one direction, and `work` goes to every kernel call. 0, 1 when the buffer could not be had
// (nothing is written then), or the first failing kernel's status.
template <class T, bool InPlace>
DftStatus zor_dft_rank2(const DftPlane& plane, DftKernel1D* first, DftKernel1D* second,
                        DftDescriptor* d, void* work);

// The logarithm of the columns that the strided batch gathers at once, for `columns` vectors of
// `n` values lying one element apart when `adjacent`.
template <class T>
int zor_dft_column_block_log2(bool adjacent, std::ptrdiff_t columns, std::ptrdiff_t n);

}  // namespace zor::dft
