// The members of the single power-of-two kernel set below order 15 (pow2_single.h), each
// variant's in its own namespace.
#pragma once

#include "dft/kernels/pow2_single.h"

namespace zor::dft::ZOR_VARIANT {

DftPow2SmallBwd small_bwd;
DftPow2SmallFwd small_fwd;
DftPow2Medium medium_bwd;
DftPow2Medium medium_fwd;
DftPow2SmallBwd mid_block_bwd;
DftPow2MidFinal mid_fin_bwd;
DftPow2MidHead mid_head_fwd;
DftPow2SmallFwd mid_block_fwd;

}  // namespace zor::dft::ZOR_VARIANT
