// The traits of the batched kernels of AVX2: a 256-bit vector holds one element of two double or
// four single transforms.
#pragma once

#include <cstdint>

#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace avx2_batch {

using batch::Rows;
using batch::Sign;

// The networks of the batched passes with their nearest factors, on 256-bit vectors.
template <class T>
struct Avx2Networks {
  using Vector = simd::Pack<T, 32>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>, butterflies::BatchedFactors<T>>(
        x, store);
  }
};

using PairsOfDoubles = batch::PairsOf<Avx2Networks<double>>;
using QuadsOfFloats = batch::QuadsOf<Avx2Networks<float>>;

}  // namespace avx2_batch

// The passes that run the split radix (the first of 32 and 64 points, and double's twiddled 32)
// and those of 25 points are built in a source of their own (batched_avx2_source_order.cpp),
// without the machine scheduler: its interleaving of the split radix's independent sub-networks
// spills twice as much, and the 25 keeps fewer of its column values in registers; `prefix` is
// extern where the tables refer to them.
#define ZOR_AVX2_FIRST_PASS(prefix, Net, T, N, S)                                   \
  prefix template void batch::first_pass<avx2_batch::Net, T, N, butterflies::S>(    \
      const T*, T*, std::int32_t, std::int32_t, std::int32_t);                      \
  prefix template void batch::first_columns<avx2_batch::Net, T, N, butterflies::S>( \
      const T*, T*, std::int32_t, std::int32_t, std::int32_t);
#define ZOR_AVX2_TWIDDLED_PASS(prefix, Net, T, N, S)                                   \
  prefix template void batch::twiddled_pass<avx2_batch::Net, T, N, butterflies::S>(    \
      const T*, T*, const T*, std::int32_t, std::int32_t, std::int32_t);               \
  prefix template void batch::twiddled_columns<avx2_batch::Net, T, N, butterflies::S>( \
      const T*, T*, const T*, std::int32_t, std::int32_t, std::int32_t);
#define ZOR_AVX2_SOURCE_ORDER_PASSES(prefix)                           \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 32, forward)     \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 32, backward)    \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 64, forward)     \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 64, backward)    \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 32, forward)       \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 32, backward)      \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 64, forward)       \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 64, backward)      \
  ZOR_AVX2_TWIDDLED_PASS(prefix, PairsOfDoubles, double, 32, forward)  \
  ZOR_AVX2_TWIDDLED_PASS(prefix, PairsOfDoubles, double, 32, backward) \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 25, forward)     \
  ZOR_AVX2_FIRST_PASS(prefix, PairsOfDoubles, double, 25, backward)    \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 25, forward)       \
  ZOR_AVX2_FIRST_PASS(prefix, QuadsOfFloats, float, 25, backward)      \
  ZOR_AVX2_TWIDDLED_PASS(prefix, PairsOfDoubles, double, 25, forward)  \
  ZOR_AVX2_TWIDDLED_PASS(prefix, PairsOfDoubles, double, 25, backward) \
  ZOR_AVX2_TWIDDLED_PASS(prefix, QuadsOfFloats, float, 25, forward)    \
  ZOR_AVX2_TWIDDLED_PASS(prefix, QuadsOfFloats, float, 25, backward)

}  // namespace zor::dft::ZOR_VARIANT
