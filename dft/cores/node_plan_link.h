// The link between the one-dimensional cores and the single complex plan-node engine: the SSE4.2
// commit keeps a plan set for a dimension it suits, and the strided batch hands adjacent vectors
// in place to its plans.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dft/engine/single_nodes.h"
#include "dft/interface/descriptor.h"

namespace zor::dft {

// The owner that the commit gives a dimension with a plan set; its decommit releases the plans and
// the set and clears the dimension's plan and owner, and does nothing on a dimension without one.
extern const DftBackendRecord zor_dft_planset_owner_c;

// The plan-node attempt of the SSE4.2 single complex commit for dimension s of d, whose length is
// not a power of two: a plan set with plans for 1, 2, 4, ... adjacent columns up to the stride
// when the dimension suits the engine. dft_ok when it is attached or the attempt is dropped (every
// length the engine does not build falls back to the dimension's own kernels); dft_no_memory when
// the set or a plan's block cannot be had, after the set is released.
DftStatus zor_dft_node_plans_attach_c(DftDescriptor* s, const DftDescriptor* d);

// Whether a dimension's plans serve vectors whose elements lie `stride` apart.
bool zor_dft_node_plans_serve(const DftDescriptor* dimension, std::ptrdiff_t stride);

// Whether the dimension's plans transformed `count` vectors at x in place, in the direction of
// `kernel` (forward when it is the dimension's forward kernel): vectors adjacent, their elements
// `stride` apart, the stride of the plans. A false leaves the vectors as they were, for the
// dimension's kernel to take.
bool zor_dft_node_plans_take(std::byte* x, std::ptrdiff_t stride, std::ptrdiff_t distance,
                             std::ptrdiff_t count, DftKernel1D* kernel, DftDescriptor* dimension);

// Transforms `count` adjacent vectors from x in place, groups of 2^k by plan k from the largest
// that the batch limit allows, then scales them by the dimension's scale of the direction.
// dft_internal_error for a group without a plan and dft_no_memory when the workspace cannot be
// had, both before any vector is touched; else the first failing plan's status, which the
// workspace of the set's estimate rules out.
DftStatus zor_dft_plan_compute_c(bool forward, DftC* x, DftDescriptor* dimension,
                                 std::int32_t count);

}  // namespace zor::dft
