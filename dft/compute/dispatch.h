// The slots through which the threaded drivers, compiled once, reach the variant of each routine
// that runs on their threads: the complex and real cores, the slices of divided transforms and,
// in transpose/omatcopy.h, the transposition fronts. Each routine that a driver calls
// has a slot of its own, also where two slots serve one routine.
#pragma once

#include "dft/compute/core.h"
#include "dft/compute/real_job.h"
#include "dft/copy/strided.h"
#include "dft/cores/plane_passes.h"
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

// The strided copies of the real drivers, by what their items hold. Single complex values take
// their own copy on the wide variants and the double reals' on the others: both are 8 bytes.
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

// The copy of precision T's reals (`Complex` false) or complex values.
template <class T, bool Complex>
void zor_dft_copy(std::ptrdiff_t n, const T* from, std::ptrdiff_t from_stride, T* to,
                  std::ptrdiff_t to_stride) {
  if constexpr (sizeof(T) == 8) {
    (Complex ? zor_dft_copy_z_strided_dispatch : zor_dft_copy_d_strided_dispatch)(
        n, from, from_stride, to, to_stride);
  } else {
    (Complex ? zor_dft_copy_c_strided_dispatch : zor_dft_copy_s_strided_dispatch)(
        n, from, from_stride, to, to_stride);
  }
}

// The passes of a plane packed in reals divided among a team: the zero and Nyquist columns, by
// direction and, backward, by placement, and the column pairs by direction.
template <class T>
inline constinit ServDispatchSlot<DftPackedColumns<T>> zor_dft_real_columns_slice_fwd_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_real_columns_slice<T, false>)};
template <class T>
inline constinit ServDispatchSlot<DftPackedColumns<T>> zor_dft_real_columns_slice_bwd_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_real_columns_slice<T, false>)};
template <class T>
inline constinit ServDispatchSlot<DftPackedColumns<T>> zor_dft_real_columns_slice_out_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_real_columns_slice<T, true>)};
template <class T>
inline constinit ServDispatchSlot<DftPackedPairs<T>> zor_dft_fwd_fmt_pass_b_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_fmt_pass<T, true>)};
template <class T>
inline constinit ServDispatchSlot<DftPackedPairs<T>> zor_dft_bwd_fmt_pass_a_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_fmt_pass<T, false>)};

// The backward's real columns of a packed plane in its placement.
template <class T>
DftStatus zor_dft_packed_backward_columns(const DftPackedPlane<T>& plane, T* scratch, void* work) {
  return plane.out_of_place() ? zor_dft_real_columns_slice_out_dispatch<T>(plane, scratch, work)
                              : zor_dft_real_columns_slice_bwd_dispatch<T>(plane, scratch, work);
}

// The passes of a backward plane of complex spectrum divided among a team: the inner columns and
// the rows.
template <class T>
inline constinit ServDispatchSlot<DftRealPlanePass<T>> zor_dft_zd_2d_pass1_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_inner_columns<T>)};
template <class T>
inline constinit ServDispatchSlot<DftRealPlanePass<T>> zor_dft_real_columns_blocked_slice_dispatch{
    ZOR_DFT_SIX_INSTANCES(zor_dft_backward_rows<T>)};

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
