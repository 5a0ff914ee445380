// The bodies that the threads of a divided complex transform run on their share of one pass. A
// share is a range of indices of a dimension that the pass does not transform, so every vector
// of the pass lies wholly in one share and the threads write apart.
#pragma once

#include <cstddef>

#include "dft/compute/core.h"
#include "dft/cores/strided_batch.h"
#include "service/dispatch.h"

namespace zor::dft {

// The two-dimensional transforms over dimensions 0 and 1 of every plane whose index of the last
// dimension lies in a share of `count` indices; `in` and `out` address the share's first plane.
template <class T>
using DftPlaneSlice = DftStatus(const DftLayout& layout, const std::byte* in, std::byte* out,
                                std::ptrdiff_t count, DftKernel1D* first, DftKernel1D* second,
                                void* work);

// The transforms along dimension `d` >= 2, in place in the output, of a share of `count` indices
// of the split dimension: the last one, or the one before it when `d` is the last.
template <class T>
using DftDimensionSlice = DftStatus(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                                    int d, DftKernel1D* kernel, void* work);

// The first pass of a plane: `count` vectors along dimension 0 from `from` into `to`, in place
// the same vectors. `dimension` is dimension 0's descriptor.
template <class T>
using DftRowSlice = DftStatus(DftVectors from, DftVectors to, std::ptrdiff_t count,
                              DftKernel1D* kernel, DftDescriptor* dimension, void* work);

// The second pass of a plane: `count` vectors along dimension 1 in place.
template <class T>
using DftColumnSlice = DftStatus(DftVectors columns, std::ptrdiff_t count, DftKernel1D* kernel,
                                 DftDescriptor* dimension, void* work);

// A share of one pass of a transform of rank 3 or more: the planes of dimensions 0 and 1 for
// `d` = 0, with their kernels `first` and `second`; else dimension `d`'s vectors in place in the
// output, with `first` as their kernel.
template <class T>
using DftVolumeSlice = DftStatus(const DftLayout& layout, const std::byte* in, std::byte* out,
                                 std::ptrdiff_t count, int d, DftKernel1D* first,
                                 DftKernel1D* second, void* work);

// The pass of the last dimension of such a transform, shared by the dimension before it.
template <class T>
using DftLastSlice = DftStatus(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                               DftKernel1D* kernel, void* work);

// The first pass of a plane in either placement.
template <class T>
using DftRowPass = DftStatus(DftVectors from, DftVectors to, std::ptrdiff_t count,
                             DftKernel1D* kernel, DftDescriptor* dimension, void* work,
                             bool in_place);

// Compiled for each variant. The slices of volumes, last dimensions and columns have an entry for
// each placement, which the threaded drivers reach through dft/compute/dispatch.h.
ZOR_IN_EACH_VARIANT(template <class T, bool InPlace> DftPlaneSlice<T> zor_dft_plane_slice)
ZOR_IN_EACH_VARIANT(template <class T> DftDimensionSlice<T> zor_dft_dimension_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool InPlace> DftRowSlice<T> zor_dft_row_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool InPlace> DftColumnSlice<T> zor_dft_column_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool InPlace> DftVolumeSlice<T> zor_dft_volume_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool InPlace> DftLastSlice<T> zor_dft_last_slice)
ZOR_IN_EACH_VARIANT(template <class T> DftRowPass<T> zor_dft_row_pass)

}  // namespace zor::dft
