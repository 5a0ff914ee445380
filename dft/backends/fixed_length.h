// Complex transforms of exactly 168 or 96 points on AVX2 and AVX, unscaled, with interleaved
// storage, through the fixed-length kernels (dft/kernels/fixed_length.h).
//
// 168: unit strides, distances of at least 168 between transforms, any count, offsets and
// placement; each transform runs its passes through a buffer of the thread's own frame, and the
// threads take balanced runs of transforms.
// 96: any strides and distances, a count that fills whole groups of the kernels (an even count in
// double precision, a multiple of four in single precision); the threads take runs of whole groups,
// one kernel call each.
// Neither takes the inner descriptors of a four-step plan.
#pragma once

#include <cstdint>

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"

namespace zor::dft {

// The plan of either length; the table of 168's twiddles, null for 96.
template <class T>
struct DftFixedLengthPlan {
  std::int32_t istride;
  std::int32_t ostride;
  std::int32_t idist;
  std::int32_t odist;
  std::int32_t howmany;
  std::int32_t placement;
  T* twiddles;
};

template <class T>
using DftN168Plan = DftFixedLengthPlan<T>;
template <class T>
using DftN96Plan = DftFixedLengthPlan<T>;

// The block that a compute call hands to its team: the arrays at their offsets.
struct DftFixedTeamArgs {
  DftDescriptor* descriptor;
  void* input;
  void* output;
};

template <Variant V, class T, int N>
struct DftFixedLengthBackend {
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
  // Thread `thread` of a team of `team_size`: its share of the block's transforms.
  template <bool Forward>
  static DftStatus thread(int thread, int team_size, const DftFixedTeamArgs& args);
};

template <Variant V, class T>
inline constexpr DftBackendRecord n168_record = {DftFixedLengthBackend<V, T, 168>::commit,
                                                 DftFixedLengthBackend<V, T, 168>::decommit, 0};
template <Variant V, class T>
inline constexpr DftBackendRecord n96_record = {DftFixedLengthBackend<V, T, 96>::commit,
                                                DftFixedLengthBackend<V, T, 96>::decommit, 0};

}  // namespace zor::dft
