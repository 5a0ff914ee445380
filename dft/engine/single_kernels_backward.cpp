// The twiddled kernels of the backward stage executors.
#include "dft/engine/single_frame.h"

namespace zor::dft::ZOR_VARIANT {

constinit const std::array<DftCnodeKernel, 20> zor_dft_cnode_backward_table_kernels[2] = {
    kernels<dft_cnode_backward, DftCnodeTable::stage_a_backward>,
    kernels<dft_cnode_backward, DftCnodeTable::stage_b_backward>};

}  // namespace zor::dft::ZOR_VARIANT
