// The traits of the batched kernels of AVX-512: a 512-bit vector holds one element of four double
// or eight single transforms.
#pragma once

#include <cstdint>

#include "dft/kernels/batch_frame.h"

namespace zor::dft::ZOR_VARIANT {
namespace avx512_batch {

using batch::Sign;

// The networks of AVX2 at 64 bytes. The twiddled pass's double 18 and 32 may as well be read as
// the first pass's 18 and as a split by frequency: those round as these do, bit for bit. A call
// takes a whole vector of transforms, four double or eight single, or any count of 2 up to that
// by masked moves, and the first transform alone for any other count.
// AVX2's constants, and single precision's backward 27 by a network of its own. The operand
// orders: every 6 and 7 is turned forward, but for double precision's twiddled pass, whose 6 is
// turned both ways and whose 7 is not; double precision's first 12 takes group 3's difference as
// b - c and reverses every difference backward.
template <class T>
struct Avx512Factors : butterflies::BatchedFactors<T> {
  static constexpr bool backward_twenty_seven_by_columns = true;
  static constexpr butterflies::BatchedOrders first_orders =
      sizeof(T) == 8
          ? butterflies::BatchedOrders{.six = butterflies::Turned::forward,
                                       .seven = butterflies::Turned::forward,
                                       .twelve = {.reversed = {false, false, false, true},
                                                  .backward_reversed = true}}
          : butterflies::BatchedOrders{.six = butterflies::Turned::forward,
                                       .seven = butterflies::Turned::forward};
  static constexpr butterflies::BatchedOrders twiddled_orders =
      sizeof(T) == 8 ? butterflies::BatchedOrders{.six = butterflies::Turned::always}
                     : butterflies::BatchedOrders{.six = butterflies::Turned::forward,
                                                  .seven = butterflies::Turned::forward};
};

template <class T>
struct Avx512Networks {
  using Vector = simd::Pack<T, 64>;
  static constexpr int whole = Vector::lanes / 2;

  template <int N, Sign S, butterflies::BatchedPass P, class X, class Store>
  ZOR_INLINE static void network(const X& x, Store&& store) {
    butterflies::batched_network_to<N, S, P, butterflies::RowOf<X>, Avx512Factors<T>>(x, store);
  }

  template <class Body>
  ZOR_INLINE static void dispatch(std::int32_t count, Body&& body) {
    if (count == whole) {
      body.template operator()<whole>();
    } else {
      body.template operator()<batch::counted>(count >= 2 && count < whole ? count : 1);
    }
  }
};

using QuadsOfDoubles = Avx512Networks<double>;
using OctetsOfFloats = Avx512Networks<float>;

}  // namespace avx512_batch

// The first passes of 32 and 64 points, the largest networks, are built in a source of their own
// (batched_avx512_split_radix.cpp), so that no source grows past what the compilers take in
// memory; `prefix` is extern where the tables refer to them.
#define ZOR_AVX512_SPLIT_RADIX_PASS(prefix, Net, T, N, S)                             \
  prefix template void batch::first_pass<avx512_batch::Net, T, N, butterflies::S>(    \
      const T*, T*, std::int32_t, std::int32_t, std::int32_t);                        \
  prefix template void batch::first_columns<avx512_batch::Net, T, N, butterflies::S>( \
      const T*, T*, std::int32_t, std::int32_t, std::int32_t);
#define ZOR_AVX512_SPLIT_RADIX_PASSES(prefix, Net, T)       \
  ZOR_AVX512_SPLIT_RADIX_PASS(prefix, Net, T, 32, forward)  \
  ZOR_AVX512_SPLIT_RADIX_PASS(prefix, Net, T, 32, backward) \
  ZOR_AVX512_SPLIT_RADIX_PASS(prefix, Net, T, 64, forward)  \
  ZOR_AVX512_SPLIT_RADIX_PASS(prefix, Net, T, 64, backward)

}  // namespace zor::dft::ZOR_VARIANT
