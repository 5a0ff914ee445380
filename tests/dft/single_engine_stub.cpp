// The node executor of the engine as the model runs it, in place of the SSE4.2 kernels.
#include "dft/engine/single_executors.h"
#include "tests/dft/single_engine_model.h"

namespace zor::dft::v4 {

template <DftCnodeSign S>
DftStatus zor_dft_cnode_node_exec(const DftCnodeStage* node, DftC* data, DftArenaTop* arena,
                                  std::int32_t offset, std::int32_t count) {
  return test::model_node_exec(S, node, data, arena, offset, count, nullptr);
}

template DftStatus zor_dft_cnode_node_exec<dft_cnode_forward>(const DftCnodeStage*, DftC*,
                                                              DftArenaTop*, std::int32_t,
                                                              std::int32_t);
template DftStatus zor_dft_cnode_node_exec<dft_cnode_backward>(const DftCnodeStage*, DftC*,
                                                               DftArenaTop*, std::int32_t,
                                                               std::int32_t);

}  // namespace zor::dft::v4
