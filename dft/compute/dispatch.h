// The slots through which the threaded drivers, compiled once, reach the variant of each routine
// that runs on their threads: the complex and real cores, the slices of divided transforms and,
// in transpose/omatcopy.h, the transposition fronts. Each routine that a driver calls
// has a slot of its own, also where two slots serve one routine.
#pragma once

#include "dft/compute/core.h"
#include "dft/compute/real_job.h"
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

// The real cores, by precision, direction, placement and spectrum (complex values, or reals
// packed in rows): every thread's share of a batch.
template <class T, bool Forward, bool InPlace, bool Packed>
inline constinit ServDispatchSlot<real::DftRealCore<T>> zor_dft_real_core_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_real_core<T, Forward, InPlace, Packed>)};

// The rows of a real plane's forward divided among a team.
template <class T>
inline constinit ServDispatchSlot<real::DftRealRows<T>> zor_dft_dz_2d_pass_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_real_rows<T>)};

// A real transform of rank 3 or more divided among teams, by direction: the dimensions from the
// third on, and the planes of the first two.
template <class T, bool Forward>
inline constinit ServDispatchSlot<real::DftRealVolumeSlice<T>> zor_dft_3d_slice_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_3d_slice<T, Forward>)};
template <class T, bool Forward>
inline constinit ServDispatchSlot<real::DftRealVolumePlanes<T>> zor_dft_md_planes_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_md_planes<T, Forward>)};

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
