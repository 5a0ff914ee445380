// What the SSE4.2 commits keep for a dimension that a plan-node engine serves, and what an
// execution of one of its plans is given.
#pragma once

#include <cstdint>

#include "dft/engine/arena.h"

namespace zor::dft {

// Plan k of either direction serves 2^k adjacent columns.
inline constexpr int dft_node_plans = 13;

// The plans of one dimension, created zeroed. A root stays null where its build did not run or
// did not succeed.
struct DftNodePlanSet {
  std::int32_t workspace_bytes;  // the largest workspace estimate of its plans, both directions
  std::int32_t batch_limit;      // the most columns that one execution takes
  DftPlanNode* forward[dft_node_plans];
  DftPlanNode* backward[dft_node_plans];
};

// One thread's share of an execution: its number among `threads`, and its own workspace block of
// at least the plan set's workspace bytes, which the execution makes its scratch arena.
struct DftNodeExecContext {
  std::int32_t threads;
  std::int32_t thread_index;
  void* workspace;
};

}  // namespace zor::dft
