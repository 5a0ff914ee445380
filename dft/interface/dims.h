// Operations on the dimension arrays of a descriptor.
#pragma once

#include "dft/interface/descriptor.h"

namespace zor::dft {

// Gives `count` uninitialised records to an array that holds no block; dft_no_memory on failure.
DftStatus zor_dft_dims_alloc(DftDimArray& array, std::int32_t count);
void zor_dft_dims_free(DftDimArray& array);

// With `in_place`, output strides and distances follow the input ones. On failure the destination
// is unchanged.
DftStatus zor_dft_dims_copy(DftDimArray& to, const DftDimArray& from, bool in_place);

// By input stride, ascending: an exchange sort, so that records of equal stride keep the order
// that the caller relies on.
void zor_dft_dims_sort(DftDimArray& array);

// Removes records of length 1, keeping at least one.
void zor_dft_dims_drop_unit(DftDimArray& array);

// Coalesces adjacent records that describe one contiguous run.
void zor_dft_dims_merge(DftDimArray& array);

// The first array's records, then the second's. On failure the destination is left empty.
DftStatus zor_dft_dims_concat(DftDimArray& to, const DftDimArray& first, const DftDimArray& second);

}  // namespace zor::dft
