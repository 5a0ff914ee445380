// Batches of three- and four-dimensional complex transforms in interleaved storage whose first
// dimension is contiguous: every slab of the first two dimensions by the two-phase step, from the
// input to the output, then, after a team barrier, the lines of each slower dimension in place on
// the output by the gathered pass, a barrier between the two slower ones. Slabs go to single
// threads, or to groups of threads that share one when the slabs are fewer than the threads or
// too large for the threads' shares of the last-level caches. Three dimensions also hand whole
// transforms to single threads when one fits a thread's share and there are enough of them.
// All one-dimensional work is done by inner descriptors of the variant; those of the last
// dimension scale.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/variant.h"

namespace zor::dft {

template <Variant V, class T, int Rank>
struct DftManyDimBackend {
  static_assert(Rank == 3 || Rank == 4);
  static DftStatus commit(const DftBackendRecord* record, DftDescriptor* descriptor);
  static DftStatus decommit(const DftBackendRecord* record, DftDescriptor* descriptor);
};

template <Variant V, class T, int Rank>
inline constexpr DftBackendRecord many_dim_record = {DftManyDimBackend<V, T, Rank>::commit,
                                                     DftManyDimBackend<V, T, Rank>::decommit, 0};

// The threads that the three-dimensional commit leaves: no more than the groups of columns of all
// slabs, at most one per row of a slab, nor than the rows of the slower dimension times their
// gathered blocks, times the transforms; never more than before.
std::int32_t zor_dft_many_dim_threads(const DftDescriptor* descriptor, std::int64_t column_block,
                                      std::int64_t gather_block);

}  // namespace zor::dft
