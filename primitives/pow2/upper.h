// The upper in-cache level of the radix-8 engine: transforms of 2^14 to 2^18 points, whose data
// outgrow the first-level cache. A bit-reversing radix-4 first pass sweeps the whole array; then
// every pass that stays within a block of 16 KiB runs block by block, all of a block's passes
// before the next block, each block reading the same twiddle segments; the remaining passes sweep
// the whole array, and a last radix-4 pass writes the caller's layout.
//
// W holds the values as radix8.h has them, in groups of G (the lanes of V) complex values, G real
// parts then G imaginary parts, and partial transforms in the same order. The passes follow
// vrx_pow2_upper_radix. A pass of span s below G works on vectors of s lanes, half a group or
// less. The twiddle segments come in chunks of c = min(C, s) consecutive j (C is 4 in double and
// 8 in single), so a vector of 2c lanes joins two chunks.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <algorithm>
#include <cstdint>

#include "primitives/pow2/radix8.h"

namespace zor::primitives::ZOR_VARIANT::radix8 {

// The values of one block of the block phase, 16 KiB.
template <class T>
constexpr uint64_t block_values = 16384 / (2 * sizeof(T));

// C of the twiddle chunks.
template <class T>
constexpr int upper_chunk = sizeof(T) == 8 ? 4 : 8;

// What a transform on this level fixes: which twiddle product is rounded, and the eighth roots of
// its 8-point butterfly. The in-cache transforms round the cosine products and rotate first; the
// rows of the large orders scale the sums, and in double fuse the cosine products as the combine
// passes do.
template <butterflies::TwiddleOrder Order, class E>
struct PassRule {
  static constexpr butterflies::TwiddleOrder order = Order;
  using Eighths = E;
};
using UpperRule = PassRule<butterflies::TwiddleOrder::sine_fused, UpperEighths>;
template <class T>
using RowRule = PassRule<sizeof(T) == 4 ? butterflies::TwiddleOrder::sine_fused
                                        : butterflies::TwiddleOrder::cosine_fused,
                         RowEighths>;

// Lanes e ... e + U::lanes - 1 of W, groups of G, within one group.
template <int G, class U>
ZOR_INLINE Cx<U> load_lanes(const Scalar<U>* w, uint64_t e) {
  const Scalar<U>* at = w + 2 * G * (e / G) + e % G;
  return {U::load(at), U::load(at + G)};
}
template <int G, class U>
ZOR_INLINE void store_lanes(Scalar<U>* w, uint64_t e, Cx<U> x) {
  Scalar<U>* at = w + 2 * G * (e / G) + e % G;
  store(at, x.re);
  store(at + G, x.im);
}

// The records of lanes j ... j + U::lanes - 1 of a segment of radix R in chunks of c, by position:
// from one chunk, or joined from two.
template <int Radix, class U>
ZOR_INLINE void load_chunked(const Scalar<U>* segment, uint64_t j, uint64_t c, U* p, U* q) {
  const Scalar<U>* chunk = segment + (j / c) * 2 * c * (Radix - 1) + j % c;
  const uint64_t next = 2 * c * (Radix - 1);
  ZOR_UNROLL
  for (int t = 1; t < Radix; ++t) {
    const Scalar<U>* record = chunk + 2 * c * (reverse_position<Radix>(t) - 1);
    if constexpr (U::bytes > 16) {
      if (c < uint64_t{U::lanes}) {
        using H = Half<U>;
        p[t] = join(H::load(record), H::load(record + next));
        q[t] = join(H::load(record + c), H::load(record + next + c));
        continue;
      }
    }
    p[t] = U::load(record);
    q[t] = U::load(record + c);
  }
}

// A pass of radix R at span s over m runs of R s values of W in place, on vectors of U.
template <int Radix, bool Forward, class Rule, int G, class U>
void upper_pass_with(Scalar<U>* w, const Scalar<U>* segment, uint64_t s, uint64_t m) {
  const uint64_t c = std::min<uint64_t>(upper_chunk<Scalar<U>>, s);
  for (uint64_t run = 0; run < m; ++run) {
    for (uint64_t j = 0; j < s; j += U::lanes) {
      U p[Radix], q[Radix];
      load_chunked<Radix>(segment, j, c, p, q);
      const uint64_t base = Radix * s * run + j;
      Cx<U> y[Radix], x[Radix];
      y[0] = load_lanes<G, U>(w, base);
      ZOR_UNROLL
      for (int t = 1; t < Radix; ++t) {
        y[t] = twiddle<Forward, Rule::order>(load_lanes<G, U>(w, base + t * s), p[t], q[t]);
      }
      butterfly<Radix, Forward, U, typename Rule::Eighths>(y, x);
      ZOR_UNROLL
      for (int t = 0; t < Radix; ++t) store_lanes<G>(w, base + t * s, x[t]);
    }
  }
}

// The widest vector that the span allows, at least four lanes.
template <int Radix, bool Forward, class Rule, int G, class U>
void upper_pass(Scalar<U>* w, const Scalar<U>* segment, uint64_t s, uint64_t m) {
  if constexpr (U::lanes > 4) {
    if (s < uint64_t{U::lanes}) {
      return upper_pass<Radix, Forward, Rule, G, Half<U>>(w, segment, s, m);
    }
  }
  upper_pass_with<Radix, Forward, Rule, G, U>(w, segment, s, m);
}

// The last pass: radix 4 at span n/4 from W into the caller's layout, a step reading its four
// groups before it writes.
template <bool Forward, class Rule, class V, class Out>
void upper_last_pass(const Scalar<V>* w, Out dst, const Scalar<V>* segment, uint64_t s) {
  const uint64_t c = upper_chunk<Scalar<V>>;
  for (uint64_t j = 0; j < s; j += V::lanes) {
    V p[4], q[4];
    load_chunked<4>(segment, j, c, p, q);
    Cx<V> y[4], x[4];
    y[0] = load_group<V>(w, j);
    ZOR_UNROLL
    for (int t = 1; t < 4; ++t) {
      y[t] = twiddle<Forward, Rule::order>(load_group<V>(w, j + t * s), p[t], q[t]);
    }
    butterfly4<Forward>(y, x);
    ZOR_UNROLL
    for (int t = 0; t < 4; ++t) dst.put(j + t * s, x[t]);
  }
}

// The first pass: transform p < n/4 of W, at values 4p ... 4p + 3, is the 4-point transform of
// x[rev(p) + q n/4], q < 4 (rev over log2(n) - 2 bits). A step takes G consecutive columns r + e
// of the four quarters for G/4 column sets r = G rev(m), m = m0 ... m0 + G/4 - 1, so that lane e
// of its 4-point results fills group m0 / (G/4) of row rev(e) of W (G rows of n/G values) once
// the square of results is transposed. In place (interleaved data whose source is W), each row's
// sets of G values are first exchanged with their partners at the bit reversal of their index
// within the row, which leaves the step's sets in exactly the groups that it writes.
template <bool Forward, class V, class In>
void upper_first_pass(In src, Scalar<V>* w, const std::uint32_t* bitrev, uint64_t n,
                      bool in_place) {
  using T = Scalar<V>;
  constexpr int G = V::lanes;
  constexpr int g = log2_of(G);
  const uint64_t row = n / G, sets = n / (uint64_t{G} * G);
  if (in_place) {
    for (uint64_t r = 0; r < G; ++r) {
      for (uint64_t i = 1; i + 1 < sets; ++i) {
        const uint64_t partner = bitrev[i << (2 * g - 2)] / 2;
        if (i >= partner) continue;
        T* first = w + 2 * (r * row + G * i);
        T* second = w + 2 * (r * row + G * partner);
        ZOR_UNROLL
        for (int half = 0; half < 2; ++half) {
          const V a = V::load(first + half * G), b = V::load(second + half * G);
          store(first + half * G, b);
          store(second + half * G, a);
        }
      }
    }
  }
  for (uint64_t step = 0; step < sets; ++step) {
    V re[G], im[G];
    ZOR_UNROLL
    for (int set = 0; set < G / 4; ++set) {
      const uint64_t r = G * (bitrev[G * (step * (G / 4) + set)] / 2);
      Cx<V> a[4], x[4];
      ZOR_UNROLL
      for (int quarter = 0; quarter < 4; ++quarter) {
        const int from = quarter * (G / 4) + reverse_bits(set, g - 2);
        a[reverse_position<4>(quarter)] =
            src.group(in_place ? from * row + G * step : r + quarter * (n / 4));
      }
      butterfly4<Forward>(a, x);
      ZOR_UNROLL
      for (int k = 0; k < 4; ++k) re[4 * set + k] = x[k].re, im[4 * set + k] = x[k].im;
    }
    transpose(re);
    transpose(im);
    ZOR_UNROLL
    for (int e = 0; e < G; ++e) {
      store_group(w, row * reverse_bits(e, g) + G * step, Cx<V>{re[e], im[e]});
    }
  }
}

// The first pass of values already in bit-reversed order, as the large orders' rows have them:
// transform p is that of the values 4p ... 4p + 3, which are its residues in bit-reversed order,
// the order of the butterfly's positions, and takes their place, so that the pass runs in place
// when the source is W. A step takes the 4G values of G transforms, four groups, and splits them
// by position in two rounds of even and odd lanes: value 4p + k lands in lane p of position k.
template <bool Forward, class V, class In>
void reversed_first_pass(In src, Scalar<V>* w, uint64_t n) {
  constexpr int G = V::lanes;
  for (uint64_t base = 0; base < n; base += 4 * G) {
    Cx<V> v[4], a[4], x[4];
    ZOR_UNROLL
    for (int g = 0; g < 4; ++g) v[g] = src.group(base + g * G);
    const auto split = [](V v0, V v1, V v2, V v3, V* position) ZOR_INLINED {
      const V e0 = evens(v0, v1), o0 = odds(v0, v1), e1 = evens(v2, v3), o1 = odds(v2, v3);
      position[0] = evens(e0, e1);
      position[2] = odds(e0, e1);
      position[1] = evens(o0, o1);
      position[3] = odds(o0, o1);
    };
    V re[4], im[4];
    split(v[0].re, v[1].re, v[2].re, v[3].re, re);
    split(v[0].im, v[1].im, v[2].im, v[3].im, im);
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) a[k] = {re[k], im[k]};
    butterfly4<Forward>(a, x);
    const auto join_positions = [](V p0, V p1, V p2, V p3, V* group) ZOR_INLINED {
      const V e0 = interleave_low(p0, p2), e1 = interleave_high(p0, p2);
      const V o0 = interleave_low(p1, p3), o1 = interleave_high(p1, p3);
      group[0] = interleave_low(e0, o0);
      group[1] = interleave_high(e0, o0);
      group[2] = interleave_low(e1, o1);
      group[3] = interleave_high(e1, o1);
    };
    join_positions(x[0].re, x[1].re, x[2].re, x[3].re, re);
    join_positions(x[0].im, x[1].im, x[2].im, x[3].im, im);
    ZOR_UNROLL
    for (int g = 0; g < 4; ++g) store_group(w, base + g * G, Cx<V>{re[g], im[g]});
  }
}

// The upper level's transform of 2^order points from `src` into W and on to `dst`; `Reversed`
// when the values are in bit-reversed order already.
template <bool Forward, class V, bool Reversed = false, class Rule = UpperRule, class In, class Out>
void upper_passes(In src, Out dst, int order, const Scalar<V>* tw, const std::uint32_t* bitrev,
                  Scalar<V>* w, bool in_place) {
  using T = Scalar<V>;
  constexpr int G = V::lanes;
  const uint64_t n = uint64_t{1} << order, block = block_values<T>;
  if constexpr (Reversed) {
    reversed_first_pass<Forward, V>(src, w, n);
  } else {
    upper_first_pass<Forward, V>(src, w, bitrev, n, in_place);
  }
  const auto run = [&](int radix, T* at, const T* segment, uint64_t s, uint64_t m) {
    if (radix == 8) {
      upper_pass<8, Forward, Rule, G, V>(at, segment, s, m);
    } else {
      upper_pass<4, Forward, Rule, G, V>(at, segment, s, m);
    }
    return segment + 2 * (radix - 1) * s;
  };
  int d = 2;
  const T* cursor = tw;
  for (uint64_t b = 0; b < n / block; ++b) {
    d = 2;
    cursor = tw;
    while ((uint64_t(vrx_pow2_upper_radix<T>(order, d)) << d) <= block) {
      const int radix = vrx_pow2_upper_radix<T>(order, d);
      cursor =
          run(radix, w + 2 * block * b, cursor, uint64_t{1} << d, block >> d >> log2_of(radix));
      d += log2_of(radix);
    }
  }
  while (d < order - 2) {
    const int radix = vrx_pow2_upper_radix<T>(order, d);
    cursor = run(radix, w, cursor, uint64_t{1} << d, n >> d >> log2_of(radix));
    d += log2_of(radix);
  }
  upper_last_pass<Forward, Rule, V>(w, dst, cursor, n / 4);
}

// The whole transform of 2^order points, interleaved, from `src` to `dst` (which may be the
// same); `work` is 64-byte aligned and holds 2^order complex values.
template <bool Forward, class V>
void upper_transform(const Scalar<V>* src, Scalar<V>* dst, int order, const Scalar<V>* tw,
                     const std::uint32_t* bitrev, Scalar<V>* work) {
  using T = Scalar<V>;
  T* w = reinterpret_cast<std::uintptr_t>(dst) % 64 == 0 ? dst : work;
  upper_passes<Forward, V>(PairsData<V, const T>{src}, PairsData<V>{dst}, order, tw, bitrev, w,
                           src == w);
}

// The same of split arrays, always through `work`.
template <bool Forward, class V>
void upper_transform(const Scalar<V>* src_re, const Scalar<V>* src_im, Scalar<V>* dst_re,
                     Scalar<V>* dst_im, int order, const Scalar<V>* tw, const std::uint32_t* bitrev,
                     Scalar<V>* work) {
  using T = Scalar<V>;
  upper_passes<Forward, V>(SplitData<V, const T>{src_re, src_im}, SplitData<V>{dst_re, dst_im},
                           order, tw, bitrev, work, false);
}

}  // namespace zor::primitives::ZOR_VARIANT::radix8
