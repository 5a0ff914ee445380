// Execution of a single complex plan: each thread runs its slice of the batch through the run
// branch, the last thread the remainder too, with its own workspace block as scratch arena.
#include "dft/engine/single_engine.h"
#include "dft/engine/single_executors.h"

namespace zor::dft {

DftStatus zor_dft_cnode_plan_execute(DftCnodeSign sign, DftC* data,
                                     const DftNodeExecContext* context, const DftPlanNode* plan) {
  if (!data || !context || !plan) return dft_inconsistent_configuration;
  DftArenaTop* const arena = zor_dft_arena_open(context->workspace);
  const auto* root = reinterpret_cast<const DftCnodeRoot*>(plan);
  if (root->built != 1) return dft_internal_error;
  const auto* share = reinterpret_cast<const DftCnodeShare*>(root->second->item);
  if (share->built != 1) return dft_internal_error;

  const std::int32_t threads = context->threads;
  const std::int32_t t = context->slice;
  const std::int32_t slice = share->count / threads;
  if (t >= threads) return dft_ok;
  const bool last = t == threads - 1;
  const auto* stage =
      reinterpret_cast<const DftCnodeStage*>((last ? share->tail : share->main)->item);
  const std::int32_t offset = share->first_offset + t * share->distance * slice;
  const std::int32_t count = last ? slice + share->count % threads : slice;
  return sign == dft_cnode_forward
             ? v4::zor_dft_cnode_node_exec<dft_cnode_forward>(stage, data, arena, offset, count)
             : v4::zor_dft_cnode_node_exec<dft_cnode_backward>(stage, data, arena, offset, count);
}

}  // namespace zor::dft
