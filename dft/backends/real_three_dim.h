// Three-dimensional real transforms of lengths above 8 by planes and depth rows. Forward, each
// plane (one index of the third dimension) takes real transforms of its rows and complex
// transforms down its N1/2 + 1 columns, 64 bytes of each row at a call; then the third
// dimension's columns are transformed 128 bytes of each depth index at a time through a buffer,
// interleaved in one call where the length factorises, else one by one. Backward runs the depth
// rows first, the Nyquist column of each into a spill plane of its own, then each plane's columns
// and the perm rows. The depth transforms alone carry the scales. Planes are shared by groups of
// threads sized so that the planes in work fit the last-level caches; whole transforms go to single
// threads where one transform fits a thread's share and there are as many transforms as threads.
//
// AVX-512 and AVX2 take batches, odd first lengths and layouts a whole volume apart; the other
// variants one transform with an even first length.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftRealThreeDimBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord real_three_dim_record = {
    DftRealThreeDimBackend<V, T>::commit, DftRealThreeDimBackend<V, T>::decommit, 0};

// Whether the variant transforms depth columns of length n eight to a call.
bool zor_dft_real_three_dim_batchable(std::int64_t n, Variant variant);

}  // namespace zor::dft
