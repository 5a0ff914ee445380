// The batched first passes of AVX2 that run the split radix.
#include "dft/kernels/batched_avx2.h"

namespace zor::dft::ZOR_VARIANT {

ZOR_AVX2_SPLIT_RADIX_PASSES()

}  // namespace zor::dft::ZOR_VARIANT
