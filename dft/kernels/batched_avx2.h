// The traits of the batched kernels of AVX2: a 256-bit vector holds one element of two double or
// four single transforms.
#pragma once

#include <cstdint>

#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace avx2_batch {

using batch::Rows;
using batch::Sign;

using butterflies::BatchedOrders;
using butterflies::Turned;

// The nearest factors, and the operand orders of AVX2's networks. Every first 6 and every single
// 6 and 7 are turned forward. Double precision's first pass runs the 7, 12 and 14 of AVX-512's
// twiddled pass; its twiddled 7, and the 7s of its twiddled 14, are turned both ways, and its
// twiddled 12 takes group 3's difference as b - c. Single precision's first 12 takes every
// difference as b - c, with the sine halves of outputs 2 and 10 from the groups 0 and 2; its
// twiddled 12 takes group 3's as b - c and reverses them all backward, and the 7s of its twiddled
// 14 are turned backward.
template <class T>
struct Avx2Factors : butterflies::BatchedFactors<T> {
  static constexpr BatchedOrders first_orders =
      sizeof(T) == 8 ? BatchedOrders{.six = Turned::forward}
                     : BatchedOrders{.six = Turned::forward,
                                     .seven = Turned::forward,
                                     .twelve = {.reversed = {true, true, true, true},
                                                .even_sines_first = true}};
  static constexpr BatchedOrders twiddled_orders =
      sizeof(T) == 8 ? BatchedOrders{.seven = Turned::always,
                                     .fourteen = Turned::always,
                                     .twelve = {.reversed = {false, false, false, true}}}
                     : BatchedOrders{.six = Turned::forward,
                                     .seven = Turned::forward,
                                     .fourteen = Turned::backward,
                                     .twelve = {.reversed = {false, false, false, true},
                                                .backward_reversed = true}};
};

// The networks of the batched passes with their nearest factors, on 256-bit vectors.
template <class T>
struct Avx2Networks {
  using Vector = simd::Pack<T, 32>;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>, Avx2Factors<T>>(x, store);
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
