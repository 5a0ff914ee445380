// Batches of two-dimensional real transforms that lie interleaved, element by element (distance 1
// on both sides), out of place, with an even first length of at most 512: groups of one vector's
// worth of transforms at a time (8 doubles or 16 singles on AVX-512, half that on AVX2 and AVX),
// each pass one inner descriptor of that many interleaved lines. Forward, the rows go from the
// input to the output and the columns are transformed there in place; backward, the columns go
// from the input into a buffer of the group and the rows from it to the output, so that the input
// is never written. The row descriptors carry the scales.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T>
struct DftRealTwoDimSmallBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T>
inline constexpr DftBackendRecord real_two_dim_small_record = {
    DftRealTwoDimSmallBackend<V, T>::commit, DftRealTwoDimSmallBackend<V, T>::decommit, 0};

}  // namespace zor::dft
