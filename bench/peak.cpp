#include "bench/peak.h"

#include "simd/pack.h"

namespace zor::bench::ZOR_VARIANT {

double peak_loop(int rounds) {
  using V = simd::Pack<double>;
  // Enough independent chains to hide the latency, and few enough to stay in registers.
  constexpr int chains = 12;
  V sums[chains]{};
  V factor = V::broadcast(0.5);
  for (int round = 0; round < rounds; ++round) {
    ZOR_UNROLL
    for (V& sum : sums) {
      asm volatile("" : "+x"(factor.native));  // Or the product would be computed only once.
      sum += factor * factor;
    }
  }
  ZOR_UNROLL
  for (const V& sum : sums) asm volatile("" : : "x"(sum.native));
  return 2.0 * V::lanes * chains * rounds;
}

}  // namespace zor::bench::ZOR_VARIANT
