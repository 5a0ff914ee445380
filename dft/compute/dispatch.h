// The slots through which the threaded drivers, compiled once, reach the variant of each routine
// that runs on their threads: the complex cores, the slices of divided transforms, the strided
// copies and, in transpose/omatcopy.h, the transposition fronts. Each routine that a driver calls
// has a slot of its own, also where two slots serve one routine.
#pragma once

#include "dft/compute/core.h"
#include "dft/copy/movers.h"
#include "dft/copy/strided.h"
#include "dft/cores/slices.h"
#include "service/dispatch.h"

// The six variants' instances of a template, whose arguments hold commas.
#define ZOR_DFT_SIX_INSTANCES(...)                                                          \
  &v1::__VA_ARGS__, &v2::__VA_ARGS__, &v3::__VA_ARGS__, &v4::__VA_ARGS__, &v5::__VA_ARGS__, \
      &v6::__VA_ARGS__

namespace zor::dft {

// The complex cores, by precision, direction and placement: every thread's share of a batch.
template <class T, bool Forward, bool InPlace>
inline constinit ServDispatchSlot<DftCore<T>> zor_dft_core_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_core<T, Forward, InPlace>)};

// One pass of the complex core, for the complex passes of the real transforms.
template <class T>
inline constinit ServDispatchSlot<DftCorePass<T>> zor_dft_core_pass_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_core_pass<T>)};

// A transform of rank 3 or more divided among teams: the planes and the dimensions before the
// last, then the last dimension, by placement.
template <class T, bool InPlace>
inline constinit ServDispatchSlot<DftVolumeSlice<T>> zor_dft_Dd_slice_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_volume_slice<T, InPlace>)};
template <class T, bool InPlace>
inline constinit ServDispatchSlot<DftLastSlice<T>> zor_dft_Dd_pass3_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_last_slice<T, InPlace>)};

// A transform of rank 2 divided among teams: the rows in either placement, then the columns, by
// placement.
template <class T>
inline constinit ServDispatchSlot<DftRowPass<T>> zor_dft_2d_pass1_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_row_pass<T>)};
template <class T, bool InPlace>
inline constinit ServDispatchSlot<DftColumnSlice<T>> zor_dft_2d_pass2_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_column_slice<T, InPlace>)};

// The strided copies of the real transforms' rows, by what their items hold. Single complex values
// take their own copy on the wide variants and the double reals' on the others: both are 8 bytes.
inline constinit ServDispatchSlot<DftStridedCopy> zor_dft_copy_s_strided_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_copy_strided<DftCopyKind::s>)};
inline constinit ServDispatchSlot<DftStridedCopy> zor_dft_copy_d_strided_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_copy_strided<DftCopyKind::d>)};
inline constinit ServDispatchSlot<DftStridedCopy> zor_dft_copy_z_strided_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_copy_strided<DftCopyKind::z>)};
inline constinit ServDispatchSlot<DftStridedCopy> zor_dft_copy_c_strided_dispatch{
    &v1::zor_dft_copy_strided<DftCopyKind::c>, &v2::zor_dft_copy_strided<DftCopyKind::c>,
    &v3::zor_dft_copy_strided<DftCopyKind::c>, &v4::zor_dft_copy_strided<DftCopyKind::d>,
    &v5::zor_dft_copy_strided<DftCopyKind::d>, &v6::zor_dft_copy_strided<DftCopyKind::d>};

// The copy of precision T's reals, or of its spectrum items of `item_bytes`: complex values or
// reals.
template <class T>
DftStridedCopy* zor_dft_copy_of(std::size_t item_bytes) {
  if constexpr (sizeof(T) == 8) {
    return item_bytes == 16 ? zor_dft_copy_z_strided_dispatch.get()
                            : zor_dft_copy_d_strided_dispatch.get();
  } else {
    return item_bytes == 8 ? zor_dft_copy_c_strided_dispatch.get()
                           : zor_dft_copy_s_strided_dispatch.get();
  }
}

// A share of the pass over dimension d >= 2 of such a transform, in place in `data`.
template <class T, bool InPlace>
DftStatus zor_dft_dimension_share(const DftLayout& layout, std::byte* data, std::ptrdiff_t count,
                                  int d, DftKernel1D* kernel, void* work) {
  if (d == layout.rank - 1) {
    return zor_dft_Dd_pass3_dispatch<T, InPlace>(layout, data, count, kernel, work);
  }
  return zor_dft_Dd_slice_dispatch<T, InPlace>(layout, data, data, count, d, kernel, nullptr, work);
}

}  // namespace zor::dft
