// A scalar model of how the single complex engine's executors read a plan: the node executor with
// its scratch buffer, the recursive stage executor, and the twiddled passes, each reading its
// twiddle table in the order that its reader's kernels take their inputs. Butterflies are exact
// sums in double precision; only the stored factors are the plan's.
#pragma once

#include <cstdint>

#include "dft/engine/single_nodes.h"

namespace zor::dft::test {

// The twiddle readers: the top and the deeper twiddled passes of either sign.
enum class Reader { forward_top, forward_inner, backward_top, backward_inner };

// The factor that a reader applies to leg `leg` of column `column` of a table of `columns`
// columns: the complex value of its lane, or 1 for input 0 of a prime radix, which takes none.
struct Factor {
  double re;
  double im;
};
Factor model_twiddle(Reader reader, const DftCnodeTwiddle* table, std::int32_t radix,
                     std::int32_t columns, std::int32_t column, std::int32_t leg);

// Runs `count` transforms of a run-branch stage as the node executor does, keeping the highest
// arena top that it reaches in *peak when peak is not null.
DftStatus model_node_exec(DftCnodeSign sign, const DftCnodeStage* node, DftC* data,
                          DftArenaTop* arena, std::int32_t offset, std::int32_t count,
                          std::byte** peak);

}  // namespace zor::dft::test
