// What the compute entries of real descriptors and the cores that their threads run share: the
// geometry of a call and the views of its transforms. The cores are compiled for each variant;
// the threaded drivers reach them through dft/compute/dispatch.h.
#pragma once

#include <cstddef>

#include "dft/compute/core.h"
#include "dft/cores/rank2.h"
#include "dft/cores/real_rank2.h"
#include "dft/interface/descriptor.h"
#include "service/dispatch.h"

namespace zor::dft::real {

// One side of a transform: a base address, the step of each dimension and the batch distance,
// in items of the side.
struct Side {
  std::byte* base;
  std::ptrdiff_t steps[dft_max_rank];
  std::ptrdiff_t distance;
};

// A call's geometry. The real side counts reals; the spectrum side counts complex values, or reals
// for the packed rows of storage 40.
template <class T>
struct RealJob {
  const DftDescriptor* d;
  bool forward;
  int rank;
  std::ptrdiff_t n[dft_max_rank];
  std::ptrdiff_t half;            // spectrum items of one dimension-0 vector
  std::size_t spectrum_item;      // bytes of one spectrum item
  std::ptrdiff_t spectrum_reals;  // reals that the kernels' rows hold
  std::ptrdiff_t vectors;         // dimension-0 vectors of one transform
  std::ptrdiff_t count;
  Side real;
  Side spectrum;
  // In place in a layout other than the standard one: the output may reach input that is still
  // to be read.
  bool other_in_place;
  // The forward rows go through a buffer even when their strides are 1.
  bool through_row;
  DftKernel1D* kernel;
  DftLayout layout;  // the complex passes over the spectrum, their strides filled in per call

  // Walks the dimensions above 0 for vector v: the offsets of its real and spectrum rows.
  void place(std::ptrdiff_t v, const Side& spectrum_side, std::ptrdiff_t& real_at,
             std::ptrdiff_t& spectrum_at) const;
};

// The spectrum of one transform as the complex passes and the real pass see it: the caller's
// arrays, or the dense staging buffer.
template <class T>
Side spectrum_of(const RealJob<T>& job, std::ptrdiff_t t, std::byte* staging);

// The real side of transform t.
template <class T>
Side real_of(const RealJob<T>& job, std::ptrdiff_t t);

// The function of one plane in the direction, which the commit installed.
template <class T>
DftRealRank2Fn* plane_function(const DftDescriptor* d, bool forward);

// Transform t as a plane, the direction's input first.
template <class T>
DftPlane plane_of(const RealJob<T>& job, std::ptrdiff_t t);

// Transform t as a plane packed in reals, the direction's input first. A CCS column of one row
// still owns two rows: the strides are the caller's as they are.
template <class T>
DftPlane packed_plane_of(const RealJob<T>& job, std::ptrdiff_t t);

// Whether a transform of two dimensions runs as a plane of complex spectrum: out of place, or in
// the standard layout in place.
template <class T>
bool runs_as_plane(const RealJob<T>& job);

// Whether a transform of three or more dimensions runs by planes and slices: complex spectra, out
// of place or in the standard layout in place.
template <class T>
bool runs_as_volume(const RealJob<T>& job);

// The complex passes over a spectrum side.
template <class T>
DftLayout layout_over(const RealJob<T>& job, const Side& side);

// Visits the planes of dimensions 0 and 1 whose index of the last dimension lies in
// [first, first + count): visit(real offset, spectrum offset) in items of each side.
template <class T, class Visit>
DftStatus each_plane(const RealJob<T>& job, const Side& real, const Side& spectrum,
                     std::ptrdiff_t first, std::ptrdiff_t count, const Visit& visit) {
  const int last = job.rank - 1;
  std::ptrdiff_t planes = count;
  for (int k = 2; k < last; ++k) planes *= job.n[k];
  for (std::ptrdiff_t p = 0; p < planes; ++p) {
    std::ptrdiff_t index = p;
    std::ptrdiff_t real_at = 0;
    std::ptrdiff_t spectrum_at = 0;
    for (int k = 2; k <= last; ++k) {
      const std::ptrdiff_t extent = k == last ? count : job.n[k];
      const std::ptrdiff_t i = index % extent + (k == last ? first : 0);
      index /= extent;
      real_at += i * real.steps[k];
      spectrum_at += i * spectrum.steps[k];
    }
    if (const DftStatus status = visit(real_at, spectrum_at); status != dft_ok) return status;
  }
  return dft_ok;
}

// One transform of three or more dimensions on teams of at most `threads`.
template <class T>
DftStatus volume(const RealJob<T>& job, std::ptrdiff_t t, int threads, DftThreadWork& caller_work);

// The cores: transforms first to last of a call on the calling thread, by direction, placement
// and spectrum (complex values, or reals packed in a row).
template <class T>
using DftRealCore = DftStatus(RealJob<T>& job, std::ptrdiff_t first, std::ptrdiff_t last,
                              DftThreadWork& work);

// The real pass over dimension-0 vectors first to last - 1 of transform t.
template <class T>
using DftRealRows = DftStatus(const RealJob<T>& job, std::ptrdiff_t t, const Side& spectrum,
                              std::ptrdiff_t first, std::ptrdiff_t last, DftThreadWork& work);

// A share of the pass over dimension k >= 2 of such a transform in `spectrum`, by the indices
// first to first + count - 1 of dimension `split`; the backward's pass over the last dimension
// first reads them from `user`, the caller's spectrum, where `spectrum` is a dense copy.
template <class T>
using DftRealVolumeSlice = DftStatus(const RealJob<T>& job, const Side& user, const Side& spectrum,
                                     int k, int split, std::ptrdiff_t first, std::ptrdiff_t count,
                                     void* work);

// The planes of dimensions 0 and 1 of transform t whose index of the last dimension lies in a
// share, between the real side and `spectrum`.
template <class T>
using DftRealVolumePlanes = DftStatus(const RealJob<T>& job, std::ptrdiff_t t, const Side& real,
                                      const Side& spectrum, std::ptrdiff_t first,
                                      std::ptrdiff_t count, void* work);

}  // namespace zor::dft::real

namespace zor::dft {

ZOR_IN_EACH_VARIANT(template <class T, bool Forward, bool InPlace, bool Packed> real::DftRealCore<T>
                        zor_dft_real_core)
ZOR_IN_EACH_VARIANT(template <class T> real::DftRealRows<T> zor_dft_real_rows)
ZOR_IN_EACH_VARIANT(template <class T, bool Forward> real::DftRealVolumeSlice<T> zor_dft_3d_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool Forward> real::DftRealVolumePlanes<T> zor_dft_md_planes)

}  // namespace zor::dft
