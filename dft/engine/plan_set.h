// The plans that the SSE4.2 plan-node engines keep for one strided dimension: plan k transforms
// 2^k adjacent columns, and one workspace block of the set's size serves every plan of it.
#pragma once

#include <cstdint>

#include "dft/engine/arena.h"

namespace zor::dft {

inline constexpr int dft_node_plans = 13;

struct DftNodePlanSet {
  std::int32_t workspace_bytes;  // the largest workspace estimate of its plans, reserve included
  std::int32_t batch_limit;      // no executor call takes more columns
  DftPlanNode* forward[dft_node_plans];  // null where not built
  DftPlanNode* backward[dft_node_plans];
};

// What a plan executor is given: the thread slices of the columns, the slice to run, and a
// workspace block of the set's size that the call has to itself.
struct DftNodeExecContext {
  std::int32_t threads;
  std::int32_t slice;
  void* workspace;
};

}  // namespace zor::dft
