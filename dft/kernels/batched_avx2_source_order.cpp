// The batched passes of AVX2 built in source order: those of the split radix and of 25 points.
#include "dft/kernels/batched_avx2.h"

namespace zor::dft::ZOR_VARIANT {

ZOR_AVX2_SOURCE_ORDER_PASSES()

}  // namespace zor::dft::ZOR_VARIANT
