// The link between the one-dimensional cores and the SSE4.2 plan-node engines of both precisions:
// the commit keeps a plan set for a strided dimension that suits its precision's engine, and the
// cores hand adjacent vectors in place to its plans.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/engine/double_planset.h"
#include "dft/engine/single_nodes.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

// The commit's offer of dimension s of d, whose length is not a power of two, to the plan-node
// engine of precision T, where the running variant has one (SSE4.2 alone does): the attempt of that
// precision, with its status.
template <class T>
DftStatus zor_dft_node_plans_offer(DftDescriptor* s, const DftDescriptor* d);

// Whether a dimension's plans of precision T serve vectors whose elements lie `stride` apart.
template <class T>
bool zor_dft_node_plans_serve(const DftDescriptor* dimension, std::ptrdiff_t stride);

// Whether the dimension's plans of precision T transformed `count` vectors at x in place, in the
// direction of `kernel` (forward when it is the dimension's forward kernel): vectors adjacent,
// their elements `stride` apart, the stride of the plans. A false leaves the vectors as they were,
// for the dimension's kernel to take.
template <class T>
bool zor_dft_node_plans_take(std::byte* x, std::ptrdiff_t stride, std::ptrdiff_t distance,
                             std::ptrdiff_t count, DftKernel1D* kernel, DftDescriptor* dimension);

// Whether the passes of the general core offer their in-place batches to the engine as the strided
// batch does: the single ones do; the double engine is offered the strided batches alone, and the
// passes gather the vectors of its dimensions into rows.
template <class T>
inline constexpr bool dft_node_plans_in_passes = sizeof(T) == 4;

// The owner that the commit gives a single complex dimension with a plan set; its decommit
// releases the plans and the set and clears the dimension's plan and owner.
extern const DftBackendRecord zor_dft_planset_owner_c;

// The single complex attempt for dimension s of d: a plan set with plans for 1, 2, 4, ... adjacent
// columns up to the stride when the dimension suits the engine. dft_ok when it is attached or the
// attempt is dropped (every length the engine does not build falls back to the dimension's own
// kernels); dft_no_memory when the set or a plan's block cannot be had, after the set is released.
DftStatus zor_dft_node_plans_attach_c(DftDescriptor* s, const DftDescriptor* d);

}  // namespace zor::dft
