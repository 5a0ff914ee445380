// The radix-8 in-cache transform of 2^order points: a bit-reversing first pass of radix G, radix-8
// passes, at most one radix-4 pass and a last pass of radix 4 or 8 that writes the caller's layout.
//
// G is the lanes of the vector V (8 doubles or 16 floats in 512 bits). Between the first and the
// last pass the values lie in one work array W as groups of G complex values, G real parts and
// then G imaginary parts, so that every lane of a pass is an independent butterfly. After the
// passes that have combined a length L, W holds N/L transforms of length L in natural order;
// transform b is that of x[r + (N/L) k], k < L, with r the bit reversal of b over log2(N/L) bits.
// A pass of radix R therefore combines R neighbouring transforms, and position t carries the
// twiddle exponent rev(t) over log2 R bits.
//
// The twiddles of a pass of radix R at span s are s/G chunks of R - 1 records, record t holding
// the G cosines and then the G negated sines of w^(t j), w = exp(-2 pi i / (R s)), for the G
// values j of the chunk (vrx_pow2_build_pass_twiddles). Backward passes use their conjugates.
//
// Each pass reads all of a butterfly's inputs before it writes, and W is the destination when
// that is 64-byte aligned, so a transform may run in place. Split data always runs in the work
// buffer: the first pass reads the two source arrays whole before the last pass writes, so a
// destination array may be its source array.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <cstddef>
#include <cstdint>
#include <utility>

#include "butterflies/split.h"
#include "primitives/pow2/fft_spec.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::primitives::ZOR_VARIANT::radix8 {

using namespace simd;
using std::ptrdiff_t;
using std::uint64_t;

template <class V>
using Cx = butterflies::Split<V>;

template <bool Forward>
constexpr butterflies::Sign sign_of = Forward ? butterflies::forward : butterflies::backward;

// -i x forward and +i x backward: a quarter of the turn in the transform's sense.
template <bool Forward, class V>
ZOR_INLINE Cx<V> quarter(Cx<V> x) {
  return butterflies::quarter_turn<sign_of<Forward>>(x);
}

// The same for a vector of (re, im) pairs.
template <bool Forward, class V>
ZOR_INLINE V quarter_pairs(V x) {
  return Forward ? flip_imaginary(swap(x)) : flip_real(swap(x));
}

// sqrt(1/2), and cos and sin of pi/8, each the nearest value of the precision.
template <class T>
constexpr T half_root = T(0.70710678118654752440L);
template <class T>
constexpr T cos_pi_8 = T(0.92387953251128675613L);
template <class T>
constexpr T sin_pi_8 = T(0.38268343236508977173L);

template <class V>
using Scalar = typename V::Scalar;

// x w^t, or x conj(w^t) backward, of the record (p, q) = (re w^t, im w^t): the product with p is
// plain, the one with q is fused into the sum, or the other way round by `Order`. Since w^t = p + i
// q holds the negated sine, the forward product is the rotation of sign +1 by the angle whose sine
// is q.
template <bool Forward, butterflies::TwiddleOrder Order = butterflies::TwiddleOrder::sine_fused,
          class V>
ZOR_INLINE Cx<V> twiddle(Cx<V> x, V p, V q) {
  return butterflies::twiddle<Order, sign_of<!Forward>>(x, p, q);
}

// The 4-point butterfly of positions y0 ... y3, whose exponents are 0, 2, 1, 3.
template <bool Forward, class V>
ZOR_INLINE void butterfly4(const Cx<V>* y, Cx<V>* x) {
  const Cx<V> a0 = y[0] + y[1], d0 = y[0] - y[1];
  const Cx<V> a1 = y[2] + y[3], d1 = quarter<Forward>(y[2] - y[3]);
  x[0] = a0 + a1;
  x[2] = a0 - a1;
  x[1] = d0 + d1;
  x[3] = d0 - d1;
}

// How a level's 8-point butterfly applies the odd eighth roots (1 -+ i) / sqrt 2 to v and z. The
// lower level scales the sums (1 -+ i) v by sqrt(1/2) fused into the last step, with the nearest
// constant; the upper level rotates first, each part a rounded product and a fused step, with a
// constant one unit below the nearest in double and one above in single, except in single
// backward, which scales the sums fused as the lower level does, with the upper level's constant.
struct LowerEighths {
  template <class T, bool Forward>
  static constexpr bool rotate_first = false;
  template <class T>
  static constexpr bool fused = true;
  template <class T>
  static constexpr T root = half_root<T>;
};
struct UpperEighths {
  template <class T, bool Forward>
  static constexpr bool rotate_first = Forward || sizeof(T) == 8;
  template <class T>
  static constexpr bool fused = true;
  template <class T>
  static constexpr T root = sizeof(T) == 8 ? T(0x1.6a09e667f3bccp-1) : T(0x1.6a09e8p-1f);
};
// The large orders scale the sums as the lower level does, fused in single and rounded before
// the last step in double: their rows with the upper level's constant, their combine passes with
// the lower level's.
template <class Constant>
struct LargeEighths {
  template <class T, bool Forward>
  static constexpr bool rotate_first = false;
  template <class T>
  static constexpr bool fused = sizeof(T) == 4;
  template <class T>
  static constexpr T root = Constant::template root<T>;
};
using RowEighths = LargeEighths<UpperEighths>;
using CombineEighths = LargeEighths<LowerEighths>;

// The 8-point butterfly of positions y0 ... y7, whose exponents are 0, 4, 2, 6, 1, 5, 3, 7: three
// radix-2 levels, the odd eighth roots as the level's rule has them.
template <bool Forward, class V, class Eighths = LowerEighths>
ZOR_INLINE void butterfly8(const Cx<V>* y, Cx<V>* x) {
  const V h = V::broadcast(Eighths::template root<Scalar<V>>);
  const Cx<V> a = y[0] + y[1], b = y[0] - y[1];
  const Cx<V> q = y[2] + y[3], d = quarter<Forward>(y[2] - y[3]);
  const Cx<V> e = y[4] + y[5], f = y[4] - y[5];
  const Cx<V> p = y[6] + y[7], g = quarter<Forward>(y[6] - y[7]);
  const Cx<V> aq = a + q, ep = e + p;
  x[0] = aq + ep;
  x[4] = aq - ep;
  const Cx<V> a_q = a - q, e_p = quarter<Forward>(e - p);
  x[2] = a_q + e_p;
  x[6] = a_q - e_p;
  const Cx<V> u = b + d, v = f + g;
  const Cx<V> t = b - d, z = f - g;
  if constexpr (Eighths::template rotate_first<Scalar<V>, Forward>) {
    // e^(-+ i pi/4) v and e^(-+ 3 i pi/4) z; backward as forward on the conjugates, conjugated.
    const Cx<V> ev = Forward ? Cx<V>{h * v.im + rounded(h * v.re), rounded(h * v.im) - h * v.re}
                             : Cx<V>{rounded(h * v.re) - h * v.im, h * v.re + rounded(h * v.im)};
    const Cx<V> fz = Forward ? Cx<V>{rounded(h * z.im) - h * z.re, rounded(-h * z.re) - h * z.im}
                             : Cx<V>{rounded(-h * z.im) - h * z.re, rounded(h * z.re) - h * z.im};
    x[1] = u + ev;
    x[5] = u - ev;
    x[3] = t + fz;
    x[7] = t - fz;
  } else {
    // (1 -+ i) v and (-1 -+ i) z, the eighth roots without their factor sqrt(1/2).
    const Cx<V> ev = Forward ? Cx<V>{v.re + v.im, v.im - v.re} : Cx<V>{v.re - v.im, v.re + v.im};
    const Cx<V> fz = Forward ? Cx<V>{z.re - z.im, z.re + z.im} : Cx<V>{z.re + z.im, z.im - z.re};
    if constexpr (Eighths::template fused<Scalar<V>>) {
      x[1] = u + h * ev;
      x[5] = u - h * ev;
      x[3] = t - h * fz;
      x[7] = t + h * fz;
    } else {
      const Cx<V> hv = rounded(h * ev), hz = rounded(h * fz);
      x[1] = u + hv;
      x[5] = u - hv;
      x[3] = t - hz;
      x[7] = t + hz;
    }
  }
}

template <int Radix>
constexpr int reverse_position(int t) {
  return Radix == 8 ? ((t & 1) << 2) | (t & 2) | (t >> 2) : ((t & 1) << 1) | (t >> 1);
}

template <int Radix, bool Forward, class V, class Eighths = LowerEighths>
ZOR_INLINE void butterfly(const Cx<V>* y, Cx<V>* x) {
  if constexpr (Radix == 8) {
    butterfly8<Forward, V, Eighths>(y, x);
  } else {
    butterfly4<Forward>(y, x);
  }
}

// The group of G complex values at a complex position that is a multiple of G.
template <class V>
ZOR_INLINE Cx<V> load_group(const Scalar<V>* w, uint64_t position) {
  const Scalar<V>* at = w + 2 * position;
  return {V::load(at), V::load(at + V::lanes)};
}
template <class V>
ZOR_INLINE void store_group(Scalar<V>* w, uint64_t position, Cx<V> x) {
  Scalar<V>* at = w + 2 * position;
  store(at, x.re);
  store(at + V::lanes, x.im);
}

// Where the first pass reads G/2 consecutive complex values as interleaved pairs, and where the
// last pass writes a group of G: interleaved pairs, or two split arrays.
template <class V, class E = Scalar<V>>
struct PairsData {
  E* data;
  ZOR_INLINE V load(uint64_t position) const { return V::load(data + 2 * position); }
  // G consecutive values as one group.
  ZOR_INLINE Cx<V> group(uint64_t position) const {
    const V low = V::load(data + 2 * position), high = V::load(data + 2 * position + V::lanes);
    return {evens(low, high), odds(low, high)};
  }
  ZOR_INLINE void put(uint64_t position, Cx<V> x) const {
    E* at = data + 2 * position;
    store(at, interleave_low(x.re, x.im));
    store(at + V::lanes, interleave_high(x.re, x.im));
  }
};

template <class V, class E = Scalar<V>>
struct SplitData {
  E* re;
  E* im;
  ZOR_INLINE V load(uint64_t position) const {
    if constexpr (V::bytes > 16) {
      using H = Half<V>;
      const H low_re = H::load(re + position), low_im = H::load(im + position);
      return interleave_low(join(low_re, low_re), join(low_im, low_im));
    } else {
      alignas(64) Scalar<V> pairs[V::lanes];
      ZOR_UNROLL
      for (int c = 0; c < V::lanes / 2; ++c) {
        pairs[2 * c] = re[position + c];
        pairs[2 * c + 1] = im[position + c];
      }
      return V::load(pairs);
    }
  }
  ZOR_INLINE Cx<V> group(uint64_t position) const {
    return {V::load(re + position), V::load(im + position)};
  }
  ZOR_INLINE void put(uint64_t position, Cx<V> x) const {
    store(re + position, x.re);
    store(im + position, x.im);
  }
};

// The R - 1 twiddle records of chunk `chunk` of a segment, by position (position 0 is untwiddled).
template <int Radix, class V>
ZOR_INLINE void load_twiddles(const Scalar<V>* tw, uint64_t chunk, V* p, V* q) {
  constexpr int G = V::lanes;
  const Scalar<V>* records = tw + chunk * 2 * G * (Radix - 1);
  ZOR_UNROLL
  for (int t = 1; t < Radix; ++t) {
    const int k = reverse_position<Radix>(t);
    p[t] = V::load(records + 2 * G * (k - 1));
    q[t] = V::load(records + 2 * G * (k - 1) + G);
  }
}

// W itself as a pass's destination, in groups.
template <class V>
struct GroupsData {
  Scalar<V>* data;
  ZOR_INLINE Cx<V> group(uint64_t position) const { return load_group<V>(data, position); }
  ZOR_INLINE void put(uint64_t position, Cx<V> x) const { store_group(data, position, x); }
};

// Combines each run of R neighbouring transforms of length s: m blocks of R s values of W, each
// written to `dst` at the positions it was read from. The middle passes write W itself; the last,
// the whole array as one block, the caller's layout. The blocks go one after the other, each
// chunk by chunk with its twiddles, so that a block sweeps its R runs in order. Taken the other
// way, chunk by chunk across the blocks with each chunk's twiddles loaded once, the passes of 2^15
// doubles ran 1.6 times as long and those of 1024 a tenth longer, in the first-level cache too:
// from a span of 32 doubles or 64 floats on the blocks lie a multiple of 4 KiB apart, and each
// block's loads fall where the block before has just stored in its pages.
template <int Radix, bool Forward, class V, class Out>
void twiddled_pass(const Scalar<V>* w, Out dst, const Scalar<V>* tw, uint64_t s, uint64_t m) {
  constexpr int G = V::lanes;
  for (uint64_t block = 0; block < m; ++block) {
    for (uint64_t chunk = 0; chunk < s / G; ++chunk) {
      V p[Radix], q[Radix];
      load_twiddles<Radix>(tw, chunk, p, q);
      const uint64_t base = Radix * s * block + G * chunk;
      Cx<V> y[Radix], x[Radix];
      y[0] = load_group<V>(w, base);
      ZOR_UNROLL
      for (int t = 1; t < Radix; ++t) {
        y[t] = twiddle<Forward>(load_group<V>(w, base + t * s), p[t], q[t]);
      }
      butterfly<Radix, Forward>(y, x);
      ZOR_UNROLL
      for (int t = 0; t < Radix; ++t) dst.put(base + t * s, x[t]);
    }
  }
}

// omega^k b of omega = exp(-+ 2 pi i / R), k < R/2, on pairs: only the constants multiply.
template <int R, int K, bool Forward, class V>
ZOR_INLINE V rotate_pairs(V b) {
  using T = Scalar<V>;
  if constexpr (K == 0) {
    return b;
  } else if constexpr (4 * K == R) {
    return quarter_pairs<Forward>(b);
  } else if constexpr (8 * K == R) {
    return rounded(half_root<T> * (b + quarter_pairs<Forward>(b)));
  } else if constexpr (8 * K == 3 * R) {
    return rounded(half_root<T> * (quarter_pairs<Forward>(b) - b));
  } else {
    static_assert(R == 16, "The first pass has radix 4, 8 or 16.");
    // cos and sin of 2 pi K / 16 for K = 1, 3, 5, 7.
    constexpr T cosine = K == 1   ? cos_pi_8<T>
                         : K == 3 ? sin_pi_8<T>
                         : K == 5 ? -sin_pi_8<T>
                                  : -cos_pi_8<T>;
    constexpr T sine = K == 1 || K == 7 ? sin_pi_8<T> : cos_pi_8<T>;
    return rounded(cosine * b) + sine * quarter_pairs<Forward>(b);
  }
}

// The length-R transform down the rows x[0] ... x[R - 1] of pairs, by decimation in frequency;
// x[p] ends holding output rev(p).
template <int R, int K, bool Forward, class V>
ZOR_INLINE void split_row(V* x) {
  const V a = x[K], b = x[K + R / 2];
  x[K] = a + b;
  x[K + R / 2] = rotate_pairs<R, K, Forward>(a - b);
}
template <int R, bool Forward, class V, int... K>
ZOR_INLINE void split_rows(V* x, std::integer_sequence<int, K...>) {
  (split_row<R, K, Forward>(x), ...);
}
template <int R, bool Forward, class V>
ZOR_INLINE void column_transform(V* x) {
  if constexpr (R > 1) {
    split_rows<R, Forward>(x, std::make_integer_sequence<int, R / 2>{});
    column_transform<R / 2, Forward>(x);
    column_transform<R / 2, Forward>(x + R / 2);
  }
}

constexpr int log2_of(uint64_t value) {
  int bits = 0;
  while (value > 1) value >>= 1, ++bits;
  return bits;
}

constexpr int reverse_bits(int value, int bits) {
  int reversed = 0;
  for (int b = 0; b < bits; ++b) reversed |= ((value >> b) & 1) << (bits - 1 - b);
  return reversed;
}

// The first pass: for every column u < n/R, group rev(u) of W (over log2(n/R) bits) receives the
// R-point transform of x[u + s n/R], s < R. A step takes C = G/2 adjacent columns from each of the
// R rows, transforms down the rows and transposes, and lane c lands in quarter-row rev(c) of W at
// group position j. From a separate source it gathers; in place (interleaved data whose source is
// W), W's blocks of C values are first exchanged with their bit-reversed partners in each of the C
// rows of n/C values, which leaves step j's vectors at blocks 2j and 2j + 1 of those rows.
template <bool Forward, class V, class In>
void first_pass(In src, Scalar<V>* w, const std::uint32_t* bitrev, uint64_t n, bool in_place) {
  using T = Scalar<V>;
  constexpr int G = V::lanes;
  constexpr int R = G;
  constexpr int C = G / 2;
  constexpr int log_c = log2_of(C);
  const uint64_t steps = n / (R * C);
  const uint64_t row = n / C;
  if (in_place) {
    // Row by row, so that each row's partners lie in one stretch of the cache; a partner lies
    // anywhere in its row and is fetched for writing `ahead` blocks before its turn.
    constexpr uint64_t ahead = 16;
    const uint64_t blocks = n / (C * C);
    const auto partner_of = [bitrev](uint64_t i) { return bitrev[i] >> (2 * log_c - 1); };
    for (uint64_t r = 0; r < C; ++r) {
      T* const at = w + 2 * r * row;
      for (uint64_t i = 1; i + 1 < blocks; ++i) {
        if (i + ahead < blocks) prefetch_for_writing(at + 2 * C * partner_of(i + ahead));
        const uint64_t partner = partner_of(i);
        if (i >= partner) continue;
        T* first = at + 2 * C * i;
        T* second = at + 2 * C * partner;
        const V a = V::load(first), b = V::load(second);
        store(first, b);
        store(second, a);
      }
    }
  }
  for (uint64_t j = 0; j < steps; ++j) {
    V x[R];
    if (in_place) {
      ZOR_UNROLL
      for (int s = 0; s < R; ++s) x[s] = V::load(w + 2 * ((s / 2) * row + (2 * j + s % 2) * C));
    } else {
      const uint64_t r = bitrev[C * C / 2 * j] / 2;
      ZOR_UNROLL
      for (int s = 0; s < R; ++s) x[s] = src.load(C * r + s * (n / R));
    }
    column_transform<R, Forward>(x);
    V rows[R];
    ZOR_UNROLL
    for (int k = 0; k < R; ++k) rows[k] = x[reverse_bits(k, log2_of(R))];
    transpose(rows);
    ZOR_UNROLL
    for (int c = 0; c < C; ++c) {
      store_group(w, row * reverse_bits(c, log_c) + R * j, Cx<V>{rows[2 * c], rows[2 * c + 1]});
    }
  }
}

// The passes of n points from `src` into W and on to `dst`, each a PairsData or a SplitData.
template <bool Forward, class V, class In, class Out>
void passes(In src, Out dst, uint64_t n, const Scalar<V>* tw, const std::uint32_t* bitrev,
            Scalar<V>* w, bool in_place) {
  using T = Scalar<V>;
  constexpr int G = V::lanes;
  first_pass<Forward, V>(src, w, bitrev, n, in_place);
  tw += vrx_pow2_pass_lead_values<T>;  // a block that this level does not read
  uint64_t s = G;
  uint64_t m = n / G;
  while (m > 16) {
    m /= 8;
    twiddled_pass<8, Forward, V>(w, GroupsData<V>{w}, tw, s, m);
    tw += 2 * 7 * s;
    s *= 8;
  }
  if (m > 8) {
    m = 4;
    twiddled_pass<4, Forward, V>(w, GroupsData<V>{w}, tw, s, m);
    tw += 2 * 3 * s;
    s *= 4;
  }
  if (m == 4) {
    twiddled_pass<4, Forward, V>(w, dst, tw, s, 1);
  } else {
    twiddled_pass<8, Forward, V>(w, dst, tw, s, 1);
  }
}

// The whole transform of n points, interleaved, from `src` to `dst` (which may be the same); `work`
// is 64-byte aligned and holds n complex values; `tw` and `bitrev` are the record's tables.
template <bool Forward, class V>
void transform(const Scalar<V>* src, Scalar<V>* dst, uint64_t n, const Scalar<V>* tw,
               const std::uint32_t* bitrev, Scalar<V>* work) {
  using T = Scalar<V>;
  T* w = reinterpret_cast<std::uintptr_t>(dst) % 64 == 0 ? dst : work;
  passes<Forward, V>(PairsData<V, const T>{src}, PairsData<V>{dst}, n, tw, bitrev, w, src == w);
}

// The same of split arrays, always through `work`.
template <bool Forward, class V>
void transform(const Scalar<V>* src_re, const Scalar<V>* src_im, Scalar<V>* dst_re,
               Scalar<V>* dst_im, uint64_t n, const Scalar<V>* tw, const std::uint32_t* bitrev,
               Scalar<V>* work) {
  using T = Scalar<V>;
  passes<Forward, V>(SplitData<V, const T>{src_re, src_im}, SplitData<V>{dst_re, dst_im}, n, tw,
                     bitrev, work, false);
}

}  // namespace zor::primitives::ZOR_VARIANT::radix8
