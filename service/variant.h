// The processor variants in which kernels are compiled.
#pragma once

namespace zor {

enum class Variant {
  v1,   // AVX-512
  v2,   // AVX2 with fused multiply-add
  v3,   // AVX
  v4,   // SSE4.2
  v5,   // SSSE3
  v6,   // SSE2
  v6c,  // SSE2, reproducible: stands in for v5 and v6 in the BLAS when ZOR_CBWR is set
};

inline constexpr int variant_count = 7;

#ifdef ZOR_VARIANT
// The variant for which this source is being compiled; a constant of each source's own.
constexpr Variant this_variant = Variant::ZOR_VARIANT;
#endif

}  // namespace zor
