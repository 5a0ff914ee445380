// The batched first passes of AVX-512 that run the split radix, of 32 and 64 points.
#include "dft/kernels/batched_avx512.h"

namespace zor::dft::ZOR_VARIANT {

ZOR_AVX512_SPLIT_RADIX_PASSES(, QuadsOfDoubles, double)
ZOR_AVX512_SPLIT_RADIX_PASSES(, OctetsOfFloats, float)

}  // namespace zor::dft::ZOR_VARIANT
