// Runs of interleaved complex values as a plane of real parts and one of imaginary parts, taken
// ascending from a value k or descending from a mirror m - k, and put back: the pairs (k, m - k)
// of the recombinations of real transforms with complex ones of half their length.
#pragma once

#include <type_traits>

#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::primitives::ZOR_VARIANT::pair_runs {

using namespace simd;

// Values k ... k + G - 1 of interleaved data as a plane of real parts and one of imaginary parts,
// or their mirrors m - k ... m - k - G + 1, and back. Lane l holds value k + order(l), or
// m - k - order(l). The steps act lane by lane, so the order changes no result. 32-byte vectors
// and AVX-512 single take the order in which parting the two vectors of a run never moves a lane
// out of its 16-byte block, one shuffle a plane each way; the recombination tables' entries are
// taken in the same order. AVX-512 double keeps the natural order, in which those tables' blocks of
// two entries stay whole.
template <class V>
struct Run {
  V re, im;
};

template <class V>
constexpr bool blocked_order =
    sizeof(typename V::Scalar) < sizeof(double) ? V::bytes > 16 : V::bytes == 32;

// Scalars to a 16-byte block.
template <class V>
constexpr int block_lanes = 16 / int{sizeof(typename V::Scalar)};

template <class V>
constexpr int order(int lane) {
  if constexpr (!blocked_order<V>) {
    return lane;
  } else {
    constexpr int B = block_lanes<V>, P = B / 2;
    const int block = lane / B, p = lane % B;
    return p < P ? block * P + p : V::lanes / 2 + block * P + p - P;
  }
}

template <class V>
constexpr int lane_of(int value) {
  for (int lane = 0; lane < V::lanes; ++lane) {
    if (order<V>(lane) == value) return lane;
  }
  return -1;
}

// Whether every lane of a permute of two vectors by `source` comes from its own 16-byte block of
// one of them, so that the permute never crosses blocks.
template <class V, class Rule>
constexpr bool within_blocks(Rule source) {
  for (int lane = 0; lane < V::lanes; ++lane) {
    if (source(lane) % V::lanes / block_lanes<V> != lane / block_lanes<V>) return false;
  }
  return true;
}

// Lane l of a vector with its 16-byte blocks in reverse order.
template <class V>
constexpr int block_reversed(int lane) {
  constexpr int B = block_lanes<V>;
  return (V::lanes / B - 1 - lane / B) * B + lane % B;
}

// The exchange of a 32-byte vector's halves is written out: the compiler's one-source lane permute
// takes two operations on Zen 3.
template <class V>
ZOR_INLINE V reverse_blocks(V value) {
  if constexpr (V::bytes == 32) {
    return exchange_halves(value);
  } else {
    return permute(value, [](int lane) { return block_reversed<V>(lane); });
  }
}

// The G pairs of a run in the natural order into the two vectors at `to`, backwards if Mirrored.
// Vectors wider than 16 bytes take two steps: the pairs of each half of every 16-byte block
// first, which stays within blocks, then whole blocks into their places, so that no step moves
// single lanes across blocks and the mirrors cost no extra reversal.
template <bool Mirrored, class V, class T>
ZOR_INLINE void store_natural(T* to, Run<V> run) {
  if constexpr (V::bytes <= 16) {
    if constexpr (Mirrored) run = {reverse(run.re), reverse(run.im)};
    store(to, interleave_low(run.re, run.im));
    store(to + V::lanes, interleave_high(run.re, run.im));
  } else {
    constexpr int B = 16 / int{sizeof(T)}, blocks = V::lanes / B;
    const auto halves = [&](auto half) ZOR_INLINED {
      return permute(run.re, run.im, [](int lane) {
        const int pair = lane % B / 2;
        return lane / B * B + (Mirrored ? B / 2 - 1 - pair : pair) + decltype(half)() * B / 2 +
               (lane % 2 ? V::lanes : 0);
      });
    };
    const V first = halves(std::integral_constant<int, 0>{});
    const V second = halves(std::integral_constant<int, 1>{});
    // Block c of the output pairs' blocks takes block c / 2 of `first` (even c) or `second`,
    // and, mirrored, block blocks - 1 - c / 2 of `second` (even c) or `first`.
    const auto vector = [&](auto index) ZOR_INLINED {
      return permute(first, second, [](int lane) {
        const int c = decltype(index)() * blocks + lane / B;
        const int from = Mirrored ? blocks - 1 - c / 2 : c / 2;
        return from * B + lane % B + ((c % 2 == 1) != Mirrored ? V::lanes : 0);
      });
    };
    store(to, vector(std::integral_constant<int, 0>{}));
    store(to + V::lanes, vector(std::integral_constant<int, 1>{}));
  }
}

// The lane of the planes, those of the imaginary parts numbered after the real ones, that holds
// scalar `scalar` of a run's mirrors.
template <class V>
constexpr int mirror_lane(int scalar) {
  return lane_of<V>(V::lanes - 1 - scalar / 2) + (scalar % 2 ? V::lanes : 0);
}

// Double's mirrors on 32 bytes go back without exchanging the planes' halves: of the four
// 16-byte blocks b0 ... b3 that they fill, (b1, b2) is formed within the planes' blocks by one
// shuffle and stored whole, and so is (b3, b0), whose halves are stored apart. Single would take
// two shuffles a vector so, and exchanges the halves first.
template <class V>
constexpr bool mirrors_by_halves = V::bytes == 32 && sizeof(typename V::Scalar) == sizeof(double);

template <class V, class T>
ZOR_INLINE void store_mirrors_by_halves(T* data, Run<V> run) {
  constexpr int B = block_lanes<V>;
  constexpr auto middle = [](int lane) { return mirror_lane<V>(B + lane); };
  constexpr auto ends = [](int lane) { return mirror_lane<V>(lane < B ? 3 * B + lane : lane - B); };
  static_assert(within_blocks<V>(middle) && within_blocks<V>(ends));
  const V outer = permute(run.re, run.im, ends);
  store(data + B, permute(run.re, run.im, middle));
  store(data + 3 * B, low_half(outer));
  store(data, high_half(outer));
}

// The same mirrors read with each vector's blocks exchanged by the load itself, values m - k - 3,
// m - k - 2 and m - k - 1, m - k, so that the planes part within blocks: two instructions fewer
// than load_parts, where the loop has the registers for the addresses that the loads then take.
template <class V, class T>
  requires(mirrors_by_halves<V>)
ZOR_INLINE Run<V> load_mirrors_by_halves(const T* data) {
  const V high = load_exchanged<V>(data + V::lanes), low = load_exchanged<V>(data);
  return {merge_evens(high, low), merge_odds(high, low)};
}

// The parts of the values at offsets order(l) of 2G interleaved scalars, or Mirrored at G - 1 -
// order(l), and back. In the blocked order the mirrors of a block's lanes lie in one block of the
// data, that of the block's mirror: they are taken within it and the blocks reversed after, and
// reversed first on the way back.
template <class V, bool Mirrored, class T>
ZOR_INLINE Run<V> load_parts(const T* data) {
  const V low = V::load(data), high = V::load(data + V::lanes);
  if constexpr (!blocked_order<V>) {
    const V re = evens(low, high), im = odds(low, high);
    if constexpr (Mirrored) return {reverse(re), reverse(im)};
    return {re, im};
  } else {
    const auto part = [&](auto imaginary) ZOR_INLINED {
      return permute(low, high, [](int lane) {
        const int offset =
            Mirrored ? V::lanes - 1 - order<V>(block_reversed<V>(lane)) : order<V>(lane);
        return 2 * offset + decltype(imaginary)();
      });
    };
    const V re = part(std::integral_constant<int, 0>{});
    const V im = part(std::integral_constant<int, 1>{});
    if constexpr (Mirrored) return {reverse_blocks(re), reverse_blocks(im)};
    return {re, im};
  }
}

template <class V, bool Mirrored, class T>
ZOR_INLINE void store_parts(T* data, Run<V> run) {
  if constexpr (!blocked_order<V>) {
    store_natural<Mirrored>(data, run);
  } else if constexpr (Mirrored && mirrors_by_halves<V>) {
    store_mirrors_by_halves(data, run);
  } else {
    if constexpr (Mirrored) run = {reverse_blocks(run.re), reverse_blocks(run.im)};
    const auto vector = [&](auto index) ZOR_INLINED {
      return permute(run.re, run.im, [](int lane) {
        const int offset = (decltype(index)() * V::lanes + lane) / 2;
        const int value = lane_of<V>(Mirrored ? V::lanes - 1 - offset : offset);
        return (Mirrored ? block_reversed<V>(value) : value) + (lane % 2 ? V::lanes : 0);
      });
    };
    store(data, vector(std::integral_constant<int, 0>{}));
    store(data + V::lanes, vector(std::integral_constant<int, 1>{}));
  }
}

}  // namespace zor::primitives::ZOR_VARIANT::pair_runs
