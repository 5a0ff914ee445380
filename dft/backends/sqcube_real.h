// Small real squares (n x n) and cubes (n x n x n), n from 1 to 16 or 32, in conjugate-even pairs
// with unit scales: a real row codelet along the first dimension and column codelets, a few
// adjacent columns at a time, along the others, with no plan. The rows' spectra are staged in
// the output array when the transform is in place, else in a work area of the thread's frame,
// or a scratch block for the cubes that would not fit it. Several transforms are dealt to a team,
// whole transforms to each thread.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T, int Rank>
struct DftSqCubeRealBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

// The square backend (rank 2) and the cube backend (rank 3) of AVX-512 to SSSE3.
template <Variant V, class T>
inline constexpr DftBackendRecord sqcube_real_square_record = {
    DftSqCubeRealBackend<V, T, 2>::commit, DftSqCubeRealBackend<V, T, 2>::decommit, 0};
template <Variant V, class T>
inline constexpr DftBackendRecord sqcube_real_cube_record = {
    DftSqCubeRealBackend<V, T, 3>::commit, DftSqCubeRealBackend<V, T, 3>::decommit, 0};

}  // namespace zor::dft
