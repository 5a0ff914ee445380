// The entry of the single complex engine's executors that the plan executor calls: compiled for
// SSE4.2 only, in its namespace, once for each sign.
#pragma once

#include <cstdint>

#include "dft/engine/single_nodes.h"

namespace zor::dft::v4 {

// Runs `count` transforms of an in-place stage of the run branch in place: transform b starts at
// offset + b distance of the stage, its elements stride apart. A composite length takes one
// scratch buffer of round256(8 span) bytes from the arena for each transform, or each two
// adjacent ones, and gives it back on every way out; a direct length takes nothing.
// dft_internal_error for a radix index outside 1 to 21 or a split that is not built, else the first
// status of a pass, else dft_ok (also for count < 1).
template <DftCnodeSign S>
DftStatus zor_dft_cnode_node_exec(const DftCnodeStage* node, DftC* data, DftArenaTop* arena,
                                  std::int32_t offset, std::int32_t count);

}  // namespace zor::dft::v4
