// The untwiddled kernels of both signs.
#include "dft/engine/single_frame.h"

namespace zor::dft::ZOR_VARIANT {

constinit const std::array<DftCnodeKernel, 20> zor_dft_cnode_plain_kernels[2] = {
    kernels<dft_cnode_forward, DftCnodeTable::none>,
    kernels<dft_cnode_backward, DftCnodeTable::none>};

}  // namespace zor::dft::ZOR_VARIANT
