// The bodies that the threads of a divided complex transform run on their share of one pass. A
// share is a range of indices of a dimension that the pass does not transform, so every vector
// of the pass lies wholly in one share and the threads write apart.
#pragma once

#include <cstddef>

#include "dft/compute/core.h"
#include "dft/cores/strided_batch.h"

namespace zor::dft {

// The two-dimensional transforms over dimensions 0 and 1 of every plane whose index of the last
// dimension lies in a share of `count` indices; `in` and `out` address the share's first plane.
template <class T, bool InPlace>
DftStatus zor_dft_plane_slice(const DftLayout& layout, const std::byte* in, std::byte* out,
                              std::ptrdiff_t count, DftKernel1D* first, DftKernel1D* second,
                              void* work);

// The transforms along dimension `d` >= 2, in place in the output, of a share of `count` indices
// of the split dimension: the last one, or the one before it when `d` is the last.
template <class T>
DftStatus zor_dft_dimension_slice(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                                  int d, DftKernel1D* kernel, void* work);

// The first pass of a plane: `count` vectors along dimension 0 from `from` into `to`, in place
// the same vectors. `dimension` is dimension 0's descriptor.
template <class T, bool InPlace>
DftStatus zor_dft_row_slice(DftVectors from, DftVectors to, std::ptrdiff_t count,
                            DftKernel1D* kernel, DftDescriptor* dimension, void* work);

// The second pass of a plane: `count` vectors along dimension 1 in place.
template <class T>
DftStatus zor_dft_column_slice(DftVectors columns, std::ptrdiff_t count, DftKernel1D* kernel,
                               DftDescriptor* dimension, void* work);

}  // namespace zor::dft
