// The two directions of the double complex plan-node engine, the slot through which the commit
// reaches them, and the engine's entries of the plan-set link (dft/cores/node_plan_link.h), which
// builds and runs the sets of both precisions.
#pragma once

#include <cstdint>

#include "dft/engine/double_plan.h"
#include "dft/interface/descriptor.h"
#include "service/dispatch.h"

namespace zor::dft {

// The owner of a dimension that holds a double plan set: its decommit releases the set.
extern const DftBackendRecord zor_dft_planset_owner_z;

// The plan classes of the two directions.
struct DftNodeDirections {
  const DftEngineClasses* forward;
  const DftEngineClasses* backward;
};

// The engine's classes over the codelets of the one variant that has them, SSE4.2.
namespace v4 {
extern const DftNodeDirections zor_dft_node_engine;
}
inline constinit ServDispatchSlot<const DftNodeDirections> dft_node_engine{
    nullptr, nullptr, nullptr, &v4::zor_dft_node_engine, nullptr, nullptr};

// Offers dimension `s` of the descriptor `d` to the engine: a plan set for every plan that the
// dimension's stride admits, attached with its owner, or nothing. Dimensions of 65 to 256 points
// that are not the first, or the one dimension of several transforms in place, whose stride has
// its lowest set bit below 256. 0 whether the set was attached or not; 1 when memory ran out, or
// another status of the estimates or builds that is not 7 (the engine cannot split the length).
DftStatus zor_dft_node_commit_z(DftDescriptor* s, const DftDescriptor* d,
                                const DftNodeDirections& classes);

// Transforms `*count` adjacent columns of the dimension in place at x, through plans of 2^k columns
// from the largest that the set's batch limit admits, with one workspace, then scales the columns
// at y by the direction's scale unless it is 1. 0; 1 without workspace; 7 for more columns than
// any plan; 3 when a plan of some group size is missing. Nothing is changed on failure but the
// columns of the groups already done, and the first group is the only one that can be missing.
DftStatus zor_dft_plan_compute_z(bool forward, DftZ* x, DftZ* y, const DftDescriptor* dimension,
                                 const std::int32_t* count);

}  // namespace zor::dft
