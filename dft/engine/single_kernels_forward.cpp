// The twiddled kernels of the forward stage executors.
#include "dft/engine/single_frame.h"

namespace zor::dft::ZOR_VARIANT {

constinit const std::array<DftCnodeKernel, 20> zor_dft_cnode_forward_table_kernels[2] = {
    kernels<dft_cnode_forward, DftCnodeTable::stage_a_forward>,
    kernels<dft_cnode_forward, DftCnodeTable::stage_b_forward>};

}  // namespace zor::dft::ZOR_VARIANT
