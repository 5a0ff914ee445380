// The power-of-two transforms: radix 2 in time, done by radix-4 butterflies.
//
// The first pass gathers the input in bit-reversed order of its columns and runs 4-point
// butterflies (even orders) or 8-point ones (odd orders), so that every later stage is radix 4;
// the SSE4.2 and SSSE3 single transforms instead close the odd orders with a radix-2 stage, and
// the AVX and AVX2 single ones of even orders up to a leaf run the stage of length 16 in it.
// Between the first and the last pass the values sit in the work buffer as two planes, real parts
// and imaginary parts, so that a vector holds one part of consecutive values; the SSE transforms
// keep them in an aligned interleaved destination of their own instead, as blocks of a vector's
// real parts and then its imaginary parts, and so do the AVX and AVX2 rows of a large order in
// their own place (single ones where it is aligned) and their double transforms past a leaf in
// place, whose first pass goes by tiles closed under the bit reversal. Blocks of up to 1024 values
// are done breadth first, larger ones depth first by quarters; the last stage writes the caller's
// layout. Each butterfly reads all of its inputs before it writes, and the source is read only by
// the first pass, so every transform may run in place.
//
// After the stage of length L, the L values of each group g L ... g L + L - 1 are the L-point
// transform of the inputs whose bit-reversed index falls in the group; its quarters at offsets
// 0, m, 2m, 3m hold the transforms of the residues 0, 2, 1 and 3 modulo 4.
#include "primitives/pow2/engine.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "primitives/codelets/tables.h"
#include "primitives/interleaved.h"
#include "primitives/kernels.h"
#include "primitives/memory.h"
#include "primitives/pow2/fft_spec.h"
#include "primitives/pow2/pair_list.h"
#include "primitives/pow2/radix8.h"
#include "primitives/pow2/upper.h"
#include "primitives/spec.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;
using std::ptrdiff_t;

template <class V>
struct Cx {
  V re, im;
};

// Blocks larger than this are split into quarters: 1024 complex doubles are 16 KiB.
constexpr ptrdiff_t leaf_values = 1024;

// The variant whose engine and large-order split a build runs: its own, or AVX-512's where a test
// build of an AVX2 one takes that route, so that it runs on processors without AVX-512.
#ifdef ZOR_POW2_AVX512_ROUTE
constexpr Variant route_variant = Variant::v1;
#else
constexpr Variant route_variant = this_variant;
#endif

// What the variants' engines differ in.
template <class T>
struct Traits {
  static constexpr bool sse = vector_bytes == 16;
  static constexpr bool single = sizeof(T) == 4;
  // sqrt(1/2) of the 8-point butterflies: the SSE engines keep the double one unit below the
  // nearest, and the float one unit above.
  static constexpr T half_root =
      single ? (sse ? 0.70710683f : 0.70710677f) : (sse ? 0.7071067811865475 : 0.7071067811865476);
  static constexpr bool sse4 = this_variant == Variant::v4 || this_variant == Variant::v5;
  // The SSE single 8-point butterflies multiply by all four eighth roots as twiddles.
  static constexpr bool eighth_root_products = sse && single;
  // AVX single's 8-point butterfly scales the odd legs' differences by sqrt(1/2) before it sums.
  static constexpr bool scaled_odd_differences = this_variant == Variant::v3 && single;
  // The SSE4.2 and SSSE3 double split transforms open with radix 4 at every order, and take the
  // odd orders' factor of two in a radix-2 pass of full products; not so from bit-reversed order.
  static constexpr bool split_radix2_opening = !single && sse4;
  // The SSE4.2 and SSSE3 single transforms are radix 4 throughout, and close the odd orders with
  // a radix-2 stage of length N.
  static constexpr bool radix2_last = single && sse4;
  // From this in-cache order on, the SSE4.2 and SSSE3 double transforms and the SSE2 single ones
  // put their values into bit-reversed order by the table first, then run the passes on them.
  static constexpr std::int32_t reversed_from =
      (!single && sse4) || (single && this_variant == Variant::v6) ? 15 : 31;
  // The stage twiddles are grouped by at least four k and by a whole native vector; the SSE
  // double ones by the two k of a vector.
  static constexpr VrxPow2StageLayout stage_layout = {
      sse && !single ? 2 : std::max(4, Pack<T>::lanes), radix2_last};

  // The real inverse codelet of this order reads X[0] and X[N/2] from the destination, and
  // every other value from the source: AVX-512's single one of order 5.
  static constexpr std::int32_t ends_from_destination =
      this_variant == Variant::v1 && single ? 5 : -1;
  // AVX-512 runs the in-cache orders on the radix-8 engine: its lower level (radix8.h), then its
  // upper level (upper.h) up to the in-cache limit.
  static constexpr bool radix8_engine = route_variant == Variant::v1;
  // The in-cache orders of the AVX2 and AVX engines keep their values in two planes of the work
  // buffer up to the last stage.
  static constexpr bool planes_last_stage = !sse && !radix8_engine;
  // Their single transforms of radix-4 orders up to a leaf take the stage of length 16 into the
  // first pass.
  static constexpr bool opens_with_sixteens = planes_last_stage && single;
  static_assert(!radix8_engine || vrx_pow2_pass_twiddles_fit<T>(stage_layout.group),
                "the lower level's pass twiddles outgrow the record's room at this width");
  // The split of the large orders: the in-cache limit, the order from which the bit reversal
  // goes by blocks, the blocks' order, the level tables' lanes, the order from which an
  // interleaved transform out of place copies first, the real order from which the real tables
  // take two levels (never on AVX-512), and the ranges of A and B.
  static constexpr int level_lanes = Pack<T, std::min(32, vector_bytes)>::lanes;
  static constexpr VrxPow2LargePlan split_plan = [] {
    switch (route_variant) {
      case Variant::v4:
        return single
                   ? vrx_pow2_large_plan(17, 19, 6, level_lanes, 23, 20, {{18, 4, 10}, {21, 8, 14}})
                   : vrx_pow2_large_plan(16, 18, 5, level_lanes, 22, 19,
                                         {{17, 4, 10}, {20, 6, 12}, {21, 8, 13}});
      case Variant::v5:
        return single ? vrx_pow2_large_plan(17, 19, 6, level_lanes, 23, 19,
                                            {{18, 4, 10}, {20, 6, 12}, {21, 8, 14}})
                      : vrx_pow2_large_plan(16, 18, 5, level_lanes, 22, 18,
                                            {{17, 6, 10}, {21, 8, 13}});
      case Variant::v6:
        return single ? vrx_pow2_large_plan(15, 17, 6, level_lanes, 19, 19,
                                            {{16, 4, 9}, {17, 4, 10}, {19, 6, 13}, {22, 8, 14}})
                      : vrx_pow2_large_plan(
                            13, 16, 5, level_lanes, 17, 18,
                            {{14, 4, 8}, {16, 4, 10}, {18, 6, 12}, {19, 6, 13}, {20, 8, 13}});
      case Variant::v1: {
        VrxPow2LargePlan plan =
            single ? vrx_pow2_large_plan(18, 19, 6, level_lanes, 23, 31, {{19, 4, 10}, {23, 8, 14}})
                   : vrx_pow2_large_plan(17, 18, 5, level_lanes, 22, 31, {{18, 4, 9}, {22, 8, 13}});
        plan.radix8_to = single ? 16 : 15;
        plan.upper_chunk = radix8::upper_chunk<T>;
        return plan;
      }
      default:
        return single
                   ? vrx_pow2_large_plan(18, 19, 6, level_lanes, 23, 18, {{19, 4, 10}, {23, 8, 14}})
                   : vrx_pow2_large_plan(17, 18, 5, level_lanes, 22, 18, {{18, 4, 9}, {22, 8, 13}});
    }
  }();
  // With the variant's bands of small orders and its order limits.
  static constexpr VrxPow2LargePlan large_plan = [] {
    VrxPow2LargePlan plan = split_plan;
    plan.bands = vrx_pow2_bands(route_variant, single);
    return plan;
  }();
  static constexpr VrxPow2Bands bands = large_plan.bands;
};

template <class T>
constexpr std::int32_t twiddle_group = Traits<T>::stage_layout.group;

// Where the twiddles of value k start in a table of groups of g values, each group `rows` rows of
// g. The groups are powers of two, so a mask finds them without a division in the loops.
ZOR_INLINE ptrdiff_t in_groups(ptrdiff_t k, ptrdiff_t g, ptrdiff_t rows) {
  return (k & -g) * rows + (k & (g - 1));
}

// x w, or x conj(w) backward; each part is one plain product and one fused step.
template <bool Forward, class V>
ZOR_INLINE Cx<V> twiddle(Cx<V> x, V wr, V wi) {
  if constexpr (Forward) {
    return {wr * x.re - rounded(wi * x.im), wr * x.im + rounded(wi * x.re)};
  } else {
    return {wr * x.re + rounded(wi * x.im), wr * x.im - rounded(wi * x.re)};
  }
}

// The 4-point butterfly of y0, the twiddled leg of residue 2 and the sum and difference of the
// twiddled legs of residues 1 and 3.
template <bool Forward, class V>
ZOR_INLINE void combine4(Cx<V> y0, Cx<V> z2, Cx<V> sum, Cx<V> difference, Cx<V>* x) {
  const Cx<V> a{y0.re + z2.re, y0.im + z2.im};
  const Cx<V> b{y0.re - z2.re, y0.im - z2.im};
  x[0] = {a.re + sum.re, a.im + sum.im};
  x[2] = {a.re - sum.re, a.im - sum.im};
  const Cx<V> minus_i_d{difference.im, -difference.re};
  const Cx<V> plus_i_d{-difference.im, difference.re};
  const Cx<V> first = Forward ? minus_i_d : plus_i_d;
  const Cx<V> third = Forward ? plus_i_d : minus_i_d;
  x[1] = {b.re + first.re, b.im + first.im};
  x[3] = {b.re + third.re, b.im + third.im};
}

// The 4-point butterfly of y0 and the twiddled legs of residues 1, 2 and 3.
template <bool Forward, class V>
ZOR_INLINE void butterfly4(Cx<V> y0, Cx<V> z1, Cx<V> z2, Cx<V> z3, Cx<V>* x) {
  combine4<Forward>(y0, z2, Cx<V>{z1.re + z3.re, z1.im + z3.im},
                    Cx<V>{z1.re - z3.re, z1.im - z3.im}, x);
}

// The 8-point butterfly of legs x0 ... x7 by the sums and differences of legs four apart, those of
// the odd legs scaled by sqrt(1/2) before they are summed.
template <bool Forward, class V>
ZOR_INLINE void scaled_butterfly8(const Cx<V>* x, Cx<V>* y) {
  using T = typename V::Scalar;
  const auto add = [](Cx<V> a, Cx<V> b) ZOR_INLINED { return Cx<V>{a.re + b.re, a.im + b.im}; };
  const auto sub = [](Cx<V> a, Cx<V> b) ZOR_INLINED { return Cx<V>{a.re - b.re, a.im - b.im}; };
  const auto minus_i = [](Cx<V> a) ZOR_INLINED { return Cx<V>{a.im, -a.re}; };
  const V c = V::broadcast(Traits<T>::half_root);
  const Cx<V> s02 = add(x[0], x[4]), d02 = sub(x[0], x[4]);
  const Cx<V> s13 = add(x[2], x[6]), d31 = sub(x[6], x[2]);
  const Cx<V> t02 = add(x[1], x[5]), e02 = sub(x[1], x[5]);
  const Cx<V> t13 = add(x[3], x[7]), e31 = sub(x[7], x[3]);
  const Cx<V> u{rounded(c * e02.re), rounded(c * e02.im)};
  const Cx<V> v{rounded(c * e31.re), rounded(c * e31.im)};
  const Cx<V> a0 = add(s02, s13), a2 = sub(s02, s13), b0 = add(t02, t13);
  const Cx<V> rot = minus_i(sub(t13, t02));
  const Cx<V> g = add(u, v), h = sub(v, u), p = add(d02, g), m = sub(d02, g);
  const Cx<V> S = minus_i(add(d31, h)), R = minus_i(sub(h, d31));
  y[0] = add(a0, b0);
  y[4] = sub(a0, b0);
  y[1] = Forward ? sub(p, S) : add(p, S);
  y[7] = Forward ? add(p, S) : sub(p, S);
  y[2] = Forward ? sub(a2, rot) : add(a2, rot);
  y[6] = Forward ? add(a2, rot) : sub(a2, rot);
  y[3] = Forward ? sub(m, R) : add(m, R);
  y[5] = Forward ? add(m, R) : sub(m, R);
}

// The 8-point butterfly of legs x0 ... x7: two 4-point ones and the eighth roots (1 -+ i) / sqrt 2.
template <bool Forward, class V>
ZOR_INLINE void butterfly8(const Cx<V>* legs, Cx<V>* x) {
  using T = typename V::Scalar;
  using Tr = Traits<T>;
  if constexpr (Tr::scaled_odd_differences) {
    scaled_butterfly8<Forward>(legs, x);
    return;
  }
  Cx<V> even[4], odd[4];
  butterfly4<Forward>(legs[0], legs[2], legs[4], legs[6], even);
  butterfly4<Forward>(legs[1], legs[3], legs[5], legs[7], odd);
  const V h = V::broadcast(Tr::half_root);
  Cx<V> w[4];
  w[0] = odd[0];
  w[2] = Forward ? Cx<V>{odd[2].im, -odd[2].re} : Cx<V>{-odd[2].im, odd[2].re};
  if constexpr (Tr::eighth_root_products) {
    w[0] = twiddle<Forward>(odd[0], V::broadcast(T(1)), V{});
    w[1] = twiddle<Forward>(odd[1], h, -h);
    w[2] = twiddle<Forward>(odd[2], V{}, V::broadcast(T(-1)));
    w[3] = twiddle<Forward>(odd[3], -h, -h);
  } else if constexpr (Forward) {
    w[1] = {rounded(h * (odd[1].re + odd[1].im)), rounded(h * (odd[1].im - odd[1].re))};
    w[3] = {rounded(h * (odd[3].im - odd[3].re)), -rounded(h * (odd[3].re + odd[3].im))};
  } else {
    w[1] = {rounded(h * (odd[1].re - odd[1].im)), rounded(h * (odd[1].re + odd[1].im))};
    w[3] = {-rounded(h * (odd[3].re + odd[3].im)), rounded(h * (odd[3].re - odd[3].im))};
  }
  for (int q = 0; q < 4; ++q) {
    x[q] = {even[q].re + w[q].re, even[q].im + w[q].im};
    x[q + 4] = {even[q].re - w[q].re, even[q].im - w[q].im};
  }
}

// Where the values come from and go to.
template <class T>
struct InterleavedIn {
  const T* data;
  Cx<Lane<T>> get(ptrdiff_t i) const { return {Lane<T>{data[2 * i]}, Lane<T>{data[2 * i + 1]}}; }
  template <class V>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    return deinterleave<Cx>(V::load(data + 2 * i), V::load(data + 2 * i + V::lanes));
  }
};

template <class T>
struct SplitIn {
  const T* re;
  const T* im;
  Cx<Lane<T>> get(ptrdiff_t i) const { return {Lane<T>{re[i]}, Lane<T>{im[i]}}; }
  template <class V>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    return {V::load(re + i), V::load(im + i)};
  }
};

// Every fourth value of interleaved or split data, from `residue` on.
template <class T, class In>
struct Residue {
  In data;
  ptrdiff_t residue;
  Cx<Lane<T>> get(ptrdiff_t i) const { return data.get(4 * i + residue); }
  template <class V>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    T re[V::lanes], im[V::lanes];
    for (int lane = 0; lane < V::lanes; ++lane) {
      const Cx<Lane<T>> value = get(i + lane);
      re[lane] = value.re[0];
      im[lane] = value.im[0];
    }
    return {V::load(re), V::load(im)};
  }
};

// Whether a transform reads split data, all of it or a residue's values.
template <class In>
struct SplitInput : std::false_type {};
template <class T>
struct SplitInput<SplitIn<T>> : std::true_type {};
template <class T, class In>
struct SplitInput<Residue<T, In>> : SplitInput<In> {};

template <class T>
struct PlanesOut {
  T* re;
  T* im;
  bool operator==(const PlanesOut&) const = default;
  template <class V>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    return {V::load(re + i), V::load(im + i)};
  }
  template <class V>
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const {
    store(re + i, x.re);
    store(im + i, x.im);
  }
};

template <class T>
struct InterleavedOut {
  T* data;
  template <class V>
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const {
    if constexpr (V::lanes == 1) {
      data[2 * i] = x.re[0];
      data[2 * i + 1] = x.im[0];
    } else {
      store_interleaved(data + 2 * i, x);
    }
  }
};

// The rows of an interleaved large order between their transform and the last scatter: value p
// in block p / G of G real parts, then G imaginary parts, so that it keeps the place of its 2G
// scalars and a batch's columns stay where they were. `Whole`: every vector of G values that
// goes in or out starts a block, so that its place is twice its index.
template <class T, bool Whole = false>
struct BlockedOut {
  static constexpr ptrdiff_t G = Pack<T>::lanes;
  T* data;
  bool operator==(const BlockedOut&) const = default;
  template <class V>
  ZOR_INLINE T* place(ptrdiff_t i) const {
    if constexpr (Whole && V::lanes == G) {
      return data + 2 * i;
    } else {
      return data + 2 * G * (i / G) + i % G;
    }
  }
  template <class V>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    const T* at = place<V>(i);
    return {V::load(at), V::load(at + G)};
  }
  template <class V>
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const {
    T* at = place<V>(i);
    store(at, x.re);
    store(at + G, x.im);
  }
};

// The stage twiddles of one transform, by the length of the stage.
template <class T>
struct Stages {
  const T* table;
  std::int32_t first_length;  // 4R
  std::int32_t group;

  const T* at(ptrdiff_t length) const {
    ptrdiff_t offset = 0;
    for (ptrdiff_t L = first_length; L < length; L *= 4) offset += 3 * L / 2;
    return table + offset;
  }
};

// The twiddles of one vector of a stage: w^k, w^2k and w^3k, real and imaginary parts.
template <class V>
struct StageTwiddles {
  V w1r, w1i, w2r, w2i, w3r, w3i;
};

// Those of the values k from t on in the table's groups of g.
template <class V, class T>
ZOR_INLINE StageTwiddles<V> stage_twiddles(const T* t, ptrdiff_t g) {
  return {V::load(t),         V::load(t + g),     V::load(t + 2 * g),
          V::load(t + 3 * g), V::load(t + 4 * g), V::load(t + 5 * g)};
}

// The 4-point butterflies of the values at, at + m, at + 2m and at + 3m. The quarters hold the
// residues 0, 2, 1, 3 modulo 4, or 0, 1, 2, 3 when they are `Natural`.
template <bool Forward, bool Natural, class V, class Data, class Out>
ZOR_INLINE void stage_butterfly(Data data, ptrdiff_t at, ptrdiff_t m, const StageTwiddles<V>& w,
                                Out out) {
  constexpr int second = Natural ? 2 : 1;  // the quarter of residue 2
  constexpr int first = Natural ? 1 : 2;   // and of residue 1, counted in quarters of m
  const Cx<V> y0 = data.template get<V>(at);
  const Cx<V> z2 = twiddle<Forward>(data.template get<V>(at + second * m), w.w2r, w.w2i);
  const Cx<V> z1 = twiddle<Forward>(data.template get<V>(at + first * m), w.w1r, w.w1i);
  const Cx<V> z3 = twiddle<Forward>(data.template get<V>(at + 3 * m), w.w3r, w.w3i);
  Cx<V> x[4];
  butterfly4<Forward>(y0, z1, z2, z3, x);
  for (int q = 0; q < 4; ++q) out.put(at + q * m, x[q]);
}

// `count` groups of 4m values from `base` on, combined by the stage whose twiddles are `w`. Where
// a quarter is one vector, every group takes the same twiddles. A stage into the destination
// sweeps wide groups `Downward`: it starts where the stage before it ended, on the lines that are
// still in the cache, and leaves the start of the destination there for whoever reads it next.
template <bool Forward, class V, bool Natural = false, bool Downward = false, class T, class Data,
          class Out>
ZOR_INLINE void stage_with(Data data, ptrdiff_t base, ptrdiff_t m, ptrdiff_t count, const T* w,
                           ptrdiff_t g, Out out) {
  if (m == V::lanes) {
    const StageTwiddles<V> twiddles = stage_twiddles<V>(w, g);
    for (ptrdiff_t c = 0; c < count; ++c) {
      stage_butterfly<Forward, Natural>(data, base + 4 * m * c, m, twiddles, out);
    }
    return;
  }
  // Groups that lie in the first-level cache together take each vector of twiddles once for all
  // of them; wider ones go group by group, so that each sweeps its lines while they are there.
  constexpr ptrdiff_t first_level_bytes = 32768;
  if (count > 1 && 8 * m * count * ptrdiff_t{sizeof(T)} <= first_level_bytes) {
    for (ptrdiff_t k = 0; k < m; k += V::lanes) {
      const StageTwiddles<V> twiddles = stage_twiddles<V>(w + in_groups(k, g, 6), g);
      for (ptrdiff_t c = 0; c < count; ++c) {
        stage_butterfly<Forward, Natural>(data, base + 4 * m * c + k, m, twiddles, out);
      }
    }
    return;
  }
  for (ptrdiff_t c = 0; c < count; ++c) {
    const ptrdiff_t b = base + 4 * m * c;
    if constexpr (Downward) {
      // By twiddle groups from the last, each group's vectors in order.
      for (ptrdiff_t k0 = m - g; k0 >= 0; k0 -= g) {
        const T* t = w + 6 * k0;
        for (ptrdiff_t r = 0; r < g; r += V::lanes) {
          stage_butterfly<Forward, Natural>(data, b + k0 + r, m, stage_twiddles<V>(t + r, g), out);
        }
      }
    } else {
      for (ptrdiff_t k = 0; k < m; k += V::lanes) {
        stage_butterfly<Forward, Natural>(data, b + k, m,
                                          stage_twiddles<V>(w + in_groups(k, g, 6), g), out);
      }
    }
  }
}

// Values of a stage whose quarters are half a vector long, m = V::lanes / 2: the low half of V
// holds group c and the high half group c + 1, which take the same twiddles, so that each lane
// meets the operations of the narrow vector.
template <class V, class Data>
struct PairedGroups {
  using H = Half<V>;
  static constexpr ptrdiff_t next = 4 * H::lanes;  // the next group
  Data data;
  template <class>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    const Cx<H> low = data.template get<H>(i), high = data.template get<H>(i + next);
    return {join(low.re, high.re), join(low.im, high.im)};
  }
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const {
    data.put(i, Cx<H>{low_half(x.re), low_half(x.im)});
    data.put(i + next, Cx<H>{high_half(x.re), high_half(x.im)});
  }
};

template <bool Forward, class V, bool Natural = false, class T, class Data, class Out>
ZOR_INLINE void paired_stage_with(Data data, ptrdiff_t base, ptrdiff_t count, const T* w, Out out) {
  using H = Half<V>;
  constexpr ptrdiff_t m = H::lanes;
  const StageTwiddles<H> narrow = stage_twiddles<H>(w, m);
  const auto both = [](H half) ZOR_INLINED { return join(half, half); };
  const StageTwiddles<V> twiddles{both(narrow.w1r), both(narrow.w1i), both(narrow.w2r),
                                  both(narrow.w2i), both(narrow.w3r), both(narrow.w3i)};
  for (ptrdiff_t c = 0; c < count; c += 2) {
    stage_butterfly<Forward, Natural>(PairedGroups<V, Data>{data}, base + 4 * m * c, m, twiddles,
                                      PairedGroups<V, Out>{out});
  }
}

// The widest vector that a stage's quarter and twiddle groups allow. Where the group is the
// table's own or a narrow vector's, it is a constant of the loop, and a stage in place uses one set
// of addresses for its loads and stores, so that the loop keeps its pointers in registers.
template <bool Forward, bool Natural = false, class T, class Data, class Out>
void stage(Data data, ptrdiff_t base, ptrdiff_t m, ptrdiff_t count, const Stages<T>& stages,
           Out out) {
  const T* w = stages.at(4 * m);
  const ptrdiff_t g = std::min<ptrdiff_t>(stages.group, m);
  using Wide = Pack<T>;
  using Narrow = Pack<T, 16>;
  constexpr ptrdiff_t G = twiddle_group<T>;
  const auto run = [&]<class V>(V, auto group) ZOR_INLINED {
    if constexpr (std::is_same_v<Data, Out>) {
      if (data == out) {
        stage_with<Forward, V, Natural>(data, base, m, count, w, group, data);
        return;
      }
    }
    stage_with<Forward, V, Natural, true>(data, base, m, count, w, group, out);
  };
  if (g == G && G >= Wide::lanes) {
    run(Wide{}, G);
  } else if (g >= Wide::lanes) {
    run(Wide{}, g);
  } else if (Wide::bytes > 16 && 2 * m == Wide::lanes && g == m && count > 1) {
    if constexpr (Wide::bytes > 16) {
      const ptrdiff_t paired = count - count % 2;
      paired_stage_with<Forward, Wide, Natural>(data, base, paired, w, out);
      if (paired < count) {
        stage_with<Forward, Half<Wide>, Natural>(data, base + 4 * m * paired, m, 1, w, m, out);
      }
    }
  } else if (g == Narrow::lanes) {
    run(Narrow{}, Narrow::lanes);
  } else if (g >= Narrow::lanes) {
    run(Narrow{}, g);
  } else {
    stage_with<Forward, Lane<T>, Natural>(data, base, m, count, w, g, out);
  }
}

// The radix-2 stage that closes an odd order: the halves hold the transforms of the even and odd
// inputs, and value k + N/2 takes w^k of the table's groups of g.
template <bool Forward, class V, class T, class Data, class Out>
ZOR_INLINE void halves_with(Data data, ptrdiff_t half, const T* w, ptrdiff_t g, Out out) {
  for (ptrdiff_t k = 0; k < half; k += V::lanes) {
    const T* t = w + in_groups(k, g, 2);
    const Cx<V> a = data.template get<V>(k);
    const Cx<V> b = twiddle<Forward>(data.template get<V>(k + half), V::load(t), V::load(t + g));
    out.put(k, Cx<V>{a.re + b.re, a.im + b.im});
    out.put(k + half, Cx<V>{a.re - b.re, a.im - b.im});
  }
}

template <bool Forward, class T, class Data, class Out>
void halves(Data data, ptrdiff_t n, const Stages<T>& stages, Out out) {
  const T* w = stages.at(n);
  const ptrdiff_t g = std::min<ptrdiff_t>(stages.group, n / 2);
  using Wide = Pack<T>;
  using Narrow = Pack<T, 16>;
  if (g >= Wide::lanes) {
    halves_with<Forward, Wide>(data, n / 2, w, g, out);
  } else if (g >= Narrow::lanes) {
    halves_with<Forward, Narrow>(data, n / 2, w, g, out);
  } else {
    halves_with<Forward, Lane<T>>(data, n / 2, w, g, out);
  }
}

// The first pass's butterfly of its radix, 4 or 8.
template <bool Forward, int radix, class V>
ZOR_INLINE void first_butterfly(Cx<V> (&legs)[8], Cx<V> (&x)[8]) {
  if constexpr (radix == 4) {
    butterfly4<Forward>(legs[0], legs[1], legs[2], legs[3], x);
  } else {
    butterfly8<Forward>(legs, x);
  }
}

// The legs of the first pass. Interleaved ones wider than a 16-byte block are parted within the
// blocks only, the first W/2 values from i on, the others from i + second on: lane p of block b
// then holds value b B/2 + p of the first, or second + b B/2 + p - B/2 for p >= B/2, which
// `leg_offset` gives, so that the scatter puts each lane's column in its place. Other legs are W
// consecutive values.
template <class V, class In>
constexpr bool legs_in_blocks = false;
template <class V, class T>
constexpr bool legs_in_blocks<V, InterleavedIn<T>> = (V::bytes > 16);

template <class V, class In>
ZOR_INLINE ptrdiff_t leg_offset(int lane, ptrdiff_t second) {
  if constexpr (legs_in_blocks<V, In>) {
    constexpr int B = block_lanes<V>;
    const int block = lane / B, p = lane % B;
    return block * (B / 2) + (p < B / 2 ? p : second + p - B / 2);
  } else {
    return lane;
  }
}

template <class V, class In>
ZOR_INLINE Cx<V> first_leg(In in, ptrdiff_t i, ptrdiff_t second) {
  if constexpr (legs_in_blocks<V, In>) {
    constexpr int B = block_lanes<V>;
    const V low = V::load(in.data + 2 * i), high = V::load(in.data + 2 * (i + second));
    const auto part = [&](auto imaginary) ZOR_INLINED {
      return simd::permute(low, high, [](int lane) {
        const int block = lane / B * B, p = lane % B;
        return (p < B / 2 ? block + 2 * p : V::lanes + block + 2 * p - B) + decltype(imaginary)();
      });
    };
    return {part(std::integral_constant<int, 0>{}), part(std::integral_constant<int, 1>{})};
  } else {
    return in.template get<V>(i);
  }
}

// Where the run of a first-pass column starts in the planes.
template <int radix>
ZOR_INLINE ptrdiff_t run_of(ptrdiff_t column, const std::uint32_t* bitrev) {
  return radix == 4 ? 4 * static_cast<ptrdiff_t>(bitrev[column] / 2)
                    : 8 * static_cast<ptrdiff_t>(bitrev[2 * column] / 2);
}

// The outputs x of the first pass's columns to their runs: a transpose of each square of outputs
// gives every lane's run, lane l that of column j + column(l + first).
template <int radix, class Column, class V, class Data>
ZOR_INLINE void scatter_columns(const Cx<V>* x, ptrdiff_t j, int first, Column column, Data out,
                                const std::uint32_t* bitrev) {
  constexpr int W = V::lanes;
  for (int c = 0; c < radix; c += W) {
    V re[W], im[W];
    for (int q = 0; q < W; ++q) re[q] = x[c + q].re, im[q] = x[c + q].im;
    if constexpr (W > 1) {
      transpose(re);
      transpose(im);
    }
    for (int lane = 0; lane < W; ++lane) {
      out.put(run_of<radix>(j + column(lane + first), bitrev) + c, Cx<V>{re[lane], im[lane]});
    }
  }
}

// The 4-point butterflies of the first pass on pairs (re, im) as they lie in the source, two
// columns a vector: the sums and differences are those of the parts, and the leg times -+i is its
// pairs swapped, added in one part and subtracted in the other.
template <bool Forward, class V>
ZOR_INLINE void pairs_butterfly4(const V* legs, V* x) {
  const V a = legs[0] + legs[2], b = legs[0] - legs[2];
  const V sum = legs[1] + legs[3], swapped = simd::swap(legs[1] - legs[3]);
  x[0] = a + sum;
  x[2] = a - sum;
  x[1] = Forward ? simd::add_subtract(b, swapped) : simd::subtract_add(b, swapped);
  x[3] = Forward ? simd::subtract_add(b, swapped) : simd::add_subtract(b, swapped);
}

// Whether the radix-4 first pass of V's columns runs on the pairs: where a vector holds two
// interleaved values, the transpose of the four outputs of a pair of columns parts them into the
// runs' real and imaginary parts, and the parting of the legs is saved.
template <class V, int radix, class In>
constexpr bool first_on_pairs = radix == 4 && V::lanes == 4 && legs_in_blocks<V, In>;

// f(r) for r = 0 ... count - 1, count a power of two up to n/4: in bit-reversed order from the
// table of the first pass, whose entry i is 2 bitrev(i) over the bits of n/4, where the planes
// outgrow a leaf; up to a leaf they stay in the first-level cache, and go in natural order.
template <class F>
ZOR_INLINE void in_column_order(ptrdiff_t count, ptrdiff_t n, const std::uint32_t* bitrev, F f) {
  if (n <= leaf_values) {
    for (ptrdiff_t t = 0; t < count; ++t) f(t);
    return;
  }
  const int shift = std::countr_zero(static_cast<std::uint64_t>(n / 4)) -
                    std::countr_zero(static_cast<std::uint64_t>(count));
  for (ptrdiff_t t = 0; t < count; ++t) f(static_cast<ptrdiff_t>(bitrev[t << shift] / 2));
}

// The first pass: column j of the R legs x[j + r n / R] becomes values R bitrev(j) ... + R - 1.
// V holds W columns, or twice R of them, whose halves then go out in turn. Where a column's run is
// shorter than a cache line, the P columns that share one line lie a P-th of the columns apart;
// they are taken one after the other, so that each line of the planes is written whole while it
// is in the cache rather than in pieces, each fetching it again. Past a leaf the vectors' first
// columns go in bit-reversed order, so that the runs that they write follow each other through
// the planes, where the hardware's prefetch finds the lines ahead, rather than lying far apart:
// in natural order the runs of an odd order's radix-8 pass land far apart, and that pass took
// half of the time of a transform of 2^15. The bit reversal maps the lines of a vector's columns
// to one set of the first-level cache, whose eight ways hold four columns' lines in both planes;
// wider interleaved legs in blocks take half of their columns from one such part and half from
// the next, so that a vector writes half as many lines.
template <bool Forward, class V, int radix, class In, class Data>
void first_columns(In in, Data out, ptrdiff_t n, const std::uint32_t* bitrev) {
  constexpr int W = V::lanes;
  constexpr ptrdiff_t P = std::max<ptrdiff_t>(1, 64 / (radix * sizeof(typename V::Scalar)));
  const ptrdiff_t columns = n / radix;
  const ptrdiff_t ways = columns >= P * W ? P : 1;
  const ptrdiff_t part = columns / ways;
  const auto columns_from = [&](ptrdiff_t j, ptrdiff_t second) ZOR_INLINED {
    if constexpr (first_on_pairs<V, radix, In>) {
      for (ptrdiff_t c = j; c < j + W; c += 2) {
        V legs[4], x[4];
        for (int r = 0; r < 4; ++r) legs[r] = V::load(in.data + 2 * (c + r * columns));
        pairs_butterfly4<Forward>(legs, x);
        transpose(x);
        out.put(run_of<radix>(c, bitrev), Cx<V>{x[0], x[1]});
        out.put(run_of<radix>(c + 1, bitrev), Cx<V>{x[2], x[3]});
      }
      return;
    }
    const auto column = [second](int lane) ZOR_INLINED { return leg_offset<V, In>(lane, second); };
    Cx<V> legs[8], x[8];
    for (int r = 0; r < radix; ++r) legs[r] = first_leg<V>(in, j + r * columns, second);
    first_butterfly<Forward, radix>(legs, x);
    if constexpr (W == 2 * radix && block_lanes<V> == radix) {
      // A block holds one run: the squares are transposed in their blocks, and the runs are the
      // halves of the rows.
      V re[radix], im[radix];
      for (int q = 0; q < radix; ++q) re[q] = x[q].re, im[q] = x[q].im;
      transpose_squares<1, block_lanes<V>>(re);
      transpose_squares<1, block_lanes<V>>(im);
      for (int lane = 0; lane < radix; ++lane) {
        out.put(run_of<radix>(j + column(lane), bitrev),
                Cx<Half<V>>{low_half(re[lane]), low_half(im[lane])});
        out.put(run_of<radix>(j + column(lane + radix), bitrev),
                Cx<Half<V>>{high_half(re[lane]), high_half(im[lane])});
      }
    } else if constexpr (W == 2 * radix) {
      Cx<Half<V>> low[radix], high[radix];
      for (int q = 0; q < radix; ++q) {
        low[q] = {low_half(x[q].re), low_half(x[q].im)};
        high[q] = {high_half(x[q].re), high_half(x[q].im)};
      }
      scatter_columns<radix>(low, j, 0, column, out, bitrev);
      scatter_columns<radix>(high, j, W / 2, column, out, bitrev);
    } else {
      scatter_columns<radix>(x, j, 0, column, out, bitrev);
    }
  };
  if constexpr (legs_in_blocks<V, In> && W > 4) {
    if (ways > 1) {
      in_column_order(part / (W / 2), n, bitrev, [&](ptrdiff_t r) ZOR_INLINED {
        for (ptrdiff_t j = r * (W / 2); j < columns; j += 2 * part) columns_from(j, part);
      });
      return;
    }
  }
  in_column_order(part / W, n, bitrev, [&](ptrdiff_t r) ZOR_INLINED {
    for (ptrdiff_t j = r * W; j < columns; j += part) columns_from(j, W / 2);
  });
}

// Values of a group held in registers, by their place in the group.
template <class V>
struct Held {
  Cx<V>* values;
  template <class>
  ZOR_INLINE Cx<V> get(ptrdiff_t i) const {
    return values[i];
  }
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const { values[i] = x; }
};

// The first pass with the stage of length 16 after it, for the transforms whose vector holds two
// runs of 4. The columns j + c n/16, c = 0 ... 3, of the radix-4 pass write the quarters
// bitrev(c) of one group of 16 values, so a vector of columns j takes their butterflies and the
// stage's together while the values are in registers. Each lane's group is then a whole run of
// 16, and each k of the stage takes the same twiddles in every lane.
template <bool Forward, class V, class In, class Data, class T>
void first_sixteens(In in, Data out, ptrdiff_t n, const std::uint32_t* bitrev,
                    const Stages<T>& stages) {
  constexpr int W = V::lanes;
  constexpr int B = block_lanes<V>;
  static_assert(W == 2 * B && B == 4, "a vector holds two blocks of four values");
  const ptrdiff_t columns = n / 16;
  const T* w = stages.at(16);
  const ptrdiff_t g = std::min<ptrdiff_t>(stages.group, 4);
  constexpr ptrdiff_t second = W / 2;
  const auto column = [](int lane) ZOR_INLINED { return leg_offset<V, In>(lane, second); };
  StageTwiddles<V> twiddles[4];
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    const T* t = w + in_groups(k, g, 6);
    twiddles[k] = {V::broadcast(t[0]),     V::broadcast(t[g]),     V::broadcast(t[2 * g]),
                   V::broadcast(t[3 * g]), V::broadcast(t[4 * g]), V::broadcast(t[5 * g])};
  }
  for (ptrdiff_t j = 0; j < columns; j += W) {
    Cx<V> group[16];
    ZOR_UNROLL
    for (int c = 0; c < 4; ++c) {
      Cx<V> legs[8], x[8];
      for (int r = 0; r < 4; ++r) legs[r] = first_leg<V>(in, j + (c + 4 * r) * columns, second);
      first_butterfly<Forward, 4>(legs, x);
      const int quarter = (c & 1) * 2 + c / 2;
      for (int p = 0; p < 4; ++p) group[4 * quarter + p] = x[p];
    }
    ZOR_UNROLL
    for (int k = 0; k < 4; ++k) {
      stage_butterfly<Forward, false>(Held<V>{group}, k, 4, twiddles[k], Held<V>{group});
    }
    // Each square of a block's four positions in four lanes is transposed; the rows of the
    // squares of positions a and a + 4 then hold, half by half, lane l's positions a ... a + 7 and
    // those of lane l + 4, and go to their runs whole.
    ptrdiff_t runs[W];
    ZOR_UNROLL
    for (int lane = 0; lane < W; ++lane) runs[lane] = run_of<4>(j + column(lane), bitrev);
    const auto rows = [](V* parts) ZOR_INLINED {
      transpose_squares<1, B>(parts);
      transpose_squares<1, B>(parts + B);
    };
    const auto lows = [](V first, V second) ZOR_INLINED {
      return simd::permute(first, second, [](int l) { return l < B ? l : W + l - B; });
    };
    const auto highs = [](V first, V second) ZOR_INLINED {
      return simd::permute(first, second, [](int l) { return l < B ? l + B : W + l; });
    };
    ZOR_UNROLL
    for (int a = 0; a < 16; a += 2 * B) {
      V re[2 * B], im[2 * B];
      for (int q = 0; q < 2 * B; ++q) re[q] = group[a + q].re, im[q] = group[a + q].im;
      rows(re);
      rows(im);
      for (int lane = 0; lane < B; ++lane) {
        out.put(runs[lane] + a, Cx<V>{lows(re[lane], re[lane + B]), lows(im[lane], im[lane + B])});
        out.put(runs[lane + B] + a,
                Cx<V>{highs(re[lane], re[lane + B]), highs(im[lane], im[lane + B])});
      }
    }
  }
}

// The first pass of values already in bit-reversed order: group g of R consecutive values holds
// its legs in bit-reversed order of their residues, and becomes values R g ... R g + R - 1. V holds
// one place of consecutive groups; a transpose of each square of inputs and outputs gives them.
template <bool Forward, class V, int radix, class In, class Data>
void first_groups(In in, Data out, ptrdiff_t n) {
  constexpr int W = V::lanes;
  constexpr int reversed[8] = {0,         radix / 2,     radix / 4,     3 * radix / 4,
                               radix / 8, 5 * radix / 8, 3 * radix / 8, 7 * radix / 8};
  for (ptrdiff_t g = 0; g < n / radix; g += W) {
    Cx<V> legs[8], x[8];
    for (int c = 0; c < radix; c += W) {
      V re[W], im[W];
      for (int lane = 0; lane < W; ++lane) {
        const Cx<V> value = in.template get<V>((g + lane) * radix + c);
        re[lane] = value.re, im[lane] = value.im;
      }
      transpose(re);
      transpose(im);
      for (int q = 0; q < W; ++q) legs[reversed[c + q]] = {re[q], im[q]};
    }
    first_butterfly<Forward, radix>(legs, x);
    for (int c = 0; c < radix; c += W) {
      V re[W], im[W];
      for (int q = 0; q < W; ++q) re[q] = x[c + q].re, im[q] = x[c + q].im;
      transpose(re);
      transpose(im);
      for (int lane = 0; lane < W; ++lane) {
        out.put((g + lane) * radix + c, Cx<V>{re[lane], im[lane]});
      }
    }
  }
}

// The first pass into the planes: it gathers in bit-reversed order unless the values are
// `Reversed` already.
template <bool Forward, bool Reversed, class T, class In, class Out>
void first_pass(In in, Out out, ptrdiff_t n, int radix, const std::uint32_t* bitrev) {
  using Quad = Pack<T, std::min(4 * int{sizeof(T)}, vector_bytes)>;
  if constexpr (Reversed) {
    if (radix == 4) {
      first_groups<Forward, Quad, 4>(in, out, n);
    } else {
      first_groups<Forward, Quad, 8>(in, out, n);
    }
    return;
  }
  if constexpr ((std::is_same_v<Out, PlanesOut<T>> || std::is_same_v<Out, BlockedOut<T>>) &&
                Quad::lanes >= 2) {
    if (n / radix >= Quad::lanes) {
      if (radix == 4 && Pack<T>::lanes == 8 && n / radix >= 8) {
        first_columns<Forward, Pack<T>, 4>(in, out, n, bitrev);
      } else if (radix == 4) {
        first_columns<Forward, Quad, 4>(in, out, n, bitrev);
      } else if (Pack<T>::lanes == 8 && n / radix >= 8) {
        first_columns<Forward, Pack<T>, 8>(in, out, n, bitrev);
      } else {
        first_columns<Forward, Quad, 8>(in, out, n, bitrev);
      }
      return;
    }
  }
  const ptrdiff_t columns = n / radix;
  for (ptrdiff_t j = 0; j < columns; ++j) {
    Cx<Lane<T>> legs[8], x[8];
    for (int r = 0; r < radix; ++r) legs[r] = in.get(j + r * columns);
    ptrdiff_t at;
    if (radix == 4) {
      butterfly4<Forward>(legs[0], legs[1], legs[2], legs[3], x);
      at = 4 * static_cast<ptrdiff_t>(bitrev[j] / 2);
    } else {
      butterfly8<Forward>(legs, x);
      at = 8 * static_cast<ptrdiff_t>(bitrev[2 * j] / 2);
    }
    for (int q = 0; q < radix; ++q) out.put(at + q, x[q]);
  }
}

// The first pass of a transform in its own interleaved place, into the blocks of the same array,
// so that the transform streams through one array rather than the source and two planes. With
// column j = (hi, mid, lo) of 4 - log2 R, mid_bits and 4 bits, column j reads the values
// (r, hi, mid, lo) and writes its run (rev lo, rev mid, rev hi, q): the columns of one mid write
// the values that those of rev mid read. So the values of a mid are copied aside, the columns of
// rev mid run from their place into them, and then those of mid from the copy.
template <bool Forward, int radix, class T>
void first_tiles(T* data, ptrdiff_t n, const std::uint32_t* bitrev) {
  using V = Pack<T>;
  using In = InterleavedIn<T>;
  constexpr int W = V::lanes;
  constexpr ptrdiff_t lo_count = 16, hi_count = lo_count / radix;
  constexpr ptrdiff_t rows = radix * hi_count;
  static_assert(lo_count % W == 0);
  const ptrdiff_t columns = n / radix, hi_step = columns / hi_count;
  const int mid_bits = std::countr_zero(static_cast<std::uint64_t>(hi_step / lo_count));
  alignas(64) T copy[2 * rows * lo_count];
  const BlockedOut<T, true> out{data};
  const auto column = [](int lane) ZOR_INLINED { return leg_offset<V, In>(lane, W / 2); };
  // The columns of one mid, whose row r hi starts at row(r hi).
  const auto run_columns = [&](ptrdiff_t mid, auto row) ZOR_INLINED {
    for (ptrdiff_t hi = 0; hi < hi_count; ++hi) {
      for (ptrdiff_t lo = 0; lo < lo_count; lo += W) {
        Cx<V> legs[8], x[8];
        for (int r = 0; r < radix; ++r)
          legs[r] = first_leg<V>(In{row(r * hi_count + hi)}, lo, W / 2);
        first_butterfly<Forward, radix>(legs, x);
        scatter_columns<radix>(x, hi * hi_step + mid * lo_count + lo, 0, column, out, bitrev);
      }
    }
  };
  const auto in_place = [&](ptrdiff_t mid) ZOR_INLINED {
    return [=](ptrdiff_t row) ZOR_INLINED {
      return data + 2 * (row / hi_count * columns + row % hi_count * hi_step + mid * lo_count);
    };
  };
  const auto copied = [&](ptrdiff_t row) ZOR_INLINED { return copy + 2 * row * lo_count; };
  for (int mid = 0; mid < 1 << mid_bits; ++mid) {
    const int mirror = radix8::reverse_bits(mid, mid_bits);
    if (mirror < mid) continue;
    for (ptrdiff_t row = 0; row < rows; ++row) {
      std::memcpy(copied(row), in_place(mid)(row), 2 * lo_count * sizeof(T));
    }
    if (mirror != mid) run_columns(mirror, in_place(mirror));
    run_columns(mid, copied);
  }
}

// Every stage of a block whose first pass is done, up to the block's own length, in place.
template <bool Forward, class T, class Data>
void block(Data data, ptrdiff_t base, ptrdiff_t length, const Stages<T>& stages) {
  if (length <= stages.first_length / 4) return;
  if (length > leaf_values) {
    for (int q = 0; q < 4; ++q) block<Forward>(data, base + q * (length / 4), length / 4, stages);
    stage<Forward>(data, base, length / 4, 1, stages, data);
  } else {
    for (ptrdiff_t L = stages.first_length; L <= length; L *= 4) {
      stage<Forward>(data, base, L / 4, length / L, stages, data);
    }
  }
}

// The factor of two of an odd order after a radix-4 opening: blocks of eight hold A_q at q and
// B_q at q + 4, and become A_q + w8^q B_q and A_q - w8^q B_q.
template <bool Forward, class T, class Data>
void radix2_pass(Data data, ptrdiff_t n) {
  using L = Lane<T>;
  const T h = Traits<T>::half_root;
  const T roots[4][2] = {{T(1), T(0)}, {h, -h}, {T(0), T(-1)}, {-h, -h}};
  for (ptrdiff_t b = 0; b < n; b += 8) {
    for (int q = 0; q < 4; ++q) {
      const Cx<L> a = data.template get<L>(b + q);
      const Cx<L> t =
          twiddle<Forward>(data.template get<L>(b + q + 4), L{roots[q][0]}, L{roots[q][1]});
      data.put(b + q, Cx<L>{a.re + t.re, a.im + t.im});
      data.put(b + q + 4, Cx<L>{a.re - t.re, a.im - t.im});
    }
  }
}

// Asks for the cache lines of `bytes` from `from`.
ZOR_INLINE void prefetch_lines(const std::byte* from, ptrdiff_t bytes) {
  for (ptrdiff_t at = 0; at < bytes; at += 64) prefetch(from + at);
}

// The last stage of a transform of n values: the stage of length n into the caller's layout. It
// first asks for the `ahead_bytes` from `ahead` that the caller reads next, if any.
template <bool Forward>
struct LastStage {
  static constexpr bool takes_blocks = true;
  const std::byte* ahead = nullptr;
  ptrdiff_t ahead_bytes = 0;
  template <class T, class Data, class Out>
  ZOR_INLINE void operator()(Data data, ptrdiff_t n, const Stages<T>& stages, Out out) const {
    prefetch_lines(ahead, ahead_bytes);
    stage<Forward>(data, 0, n / 4, 1, stages, out);
  }
};

// The last stage with its outputs scaled by `factor` as they are stored, each part one rounded
// product.
template <class Out, class T>
struct ScaledOut {
  Out out;
  T factor;
  template <class V>
  ZOR_INLINE void put(ptrdiff_t i, Cx<V> x) const {
    const V f = V::broadcast(factor);
    out.put(i, Cx<V>{rounded(f * x.re), rounded(f * x.im)});
  }
};

template <bool Forward, class T>
struct ScaledLastStage {
  static constexpr bool takes_blocks = true;
  T factor;
  template <class Data, class Out>
  ZOR_INLINE void operator()(Data data, ptrdiff_t n, const Stages<T>& stages, Out out) const {
    stage<Forward>(data, 0, n / 4, 1, stages, ScaledOut<Out, T>{out, factor});
  }
};

// Whether a transform of 2^order values closes an odd order with a radix-2 stage of length N,
// and the radix of its first pass.
template <class T>
constexpr bool closes_with_halves(std::int32_t order) {
  return Traits<T>::radix2_last && order % 2 && order > 3;
}

template <class T>
constexpr int first_radix(std::int32_t order) {
  return order % 2 && !closes_with_halves<T>(order) ? 8 : 4;
}

// Whether a transform of 2^order values ends in its `last` stage: not the orders of one first
// butterfly, nor those that close with the radix-2 stage.
template <class T>
constexpr bool ends_in_last_stage(std::int32_t order) {
  return order >= 2 && (ptrdiff_t{1} << order) != first_radix<T>(order) &&
         !closes_with_halves<T>(order);
}

// The transform of 2^order values, with the record's tables or ones of the same form, from
// natural order or, for the rows of a large order, from values in bit-reversed order; `last`
// runs its last stage.
template <bool Forward, class T, class In, class Out, bool Reversed = false,
          class Last = LastStage<Forward>>
void transform(In in, Out out, std::int32_t order, const T* twiddles, const std::uint32_t* bitrev,
               T* work, Last last = {}) {
  const ptrdiff_t n = ptrdiff_t{1} << order;
  if (order == 0) {
    out.put(0, in.get(0));
    return;
  }
  if (order == 1) {
    const Cx<Lane<T>> a = in.get(0), b = in.get(1);
    out.put(0, Cx<Lane<T>>{a.re + b.re, a.im + b.im});
    out.put(1, Cx<Lane<T>>{a.re - b.re, a.im - b.im});
    return;
  }
  const bool halved = closes_with_halves<T>(order);
  const int radix = first_radix<T>(order);
  if (n == radix) {
    first_pass<Forward, false, T>(in, out, n, radix, bitrev);
    return;
  }
  const Stages<T> stages{twiddles, 4 * radix, twiddle_group<T>};
  // Whether the first pass runs the stage of length 16 too: it needs a vector's columns of 16.
  const bool sixteens = Traits<T>::opens_with_sixteens && !Reversed && radix == 4 &&
                        n <= leaf_values && n / 16 >= Pack<T>::lanes;
  // The AVX and AVX2 double transforms past a leaf in their own interleaved place keep their
  // values there, as blocks, from the first pass by tiles to the last stage.
  constexpr bool own_place = !Traits<T>::sse && !Traits<T>::radix8_engine && !Traits<T>::single &&
                             !Reversed && std::is_same_v<In, InterleavedIn<T>> &&
                             std::is_same_v<Out, InterleavedOut<T>> &&
                             requires { requires Last::takes_blocks; };
  bool tiled = false;
  if constexpr (own_place) {
    tiled = in.data == out.data && n > leaf_values && !halved && !sixteens;
  }
  const auto passes = [&](auto data) {
    if (Traits<T>::split_radix2_opening && !Reversed && SplitInput<In>::value && radix == 8) {
      first_pass<Forward, Reversed, T>(in, data, n, 4, bitrev);
      radix2_pass<Forward, T>(data, n);
    } else if (sixteens) {
      if constexpr (Traits<T>::opens_with_sixteens) {
        first_sixteens<Forward, Pack<T>>(in, data, n, bitrev, stages);
      }
    } else if (tiled) {
      if constexpr (own_place) {
        if (radix == 4) {
          first_tiles<Forward, 4>(out.data, n, bitrev);
        } else {
          first_tiles<Forward, 8>(out.data, n, bitrev);
        }
      }
    } else {
      first_pass<Forward, Reversed, T>(in, data, n, radix, bitrev);
    }
    if (halved) {
      for (int h = 0; h < 2; ++h) block<Forward>(data, h * (n / 2), n / 2, stages);
      halves<Forward>(data, n, stages, out);
      return;
    }
    if (n <= leaf_values) {
      // A leaf whole: each stage below the last sweeps all of its groups at once.
      for (ptrdiff_t L = sixteens ? 4 * stages.first_length : stages.first_length; L < n; L *= 4) {
        stage<Forward>(data, 0, L / 4, n / L, stages, data);
      }
    } else {
      for (int q = 0; q < 4; ++q) block<Forward>(data, q * (n / 4), n / 4, stages);
    }
    last(data, n, stages, out);
  };
  // The SSE transforms keep the values in a destination of their own, or in the data that they
  // transform from bit-reversed order, where it is 16-byte aligned: blocks of a vector's real
  // parts and then its imaginary parts take the place of their interleaved values.
  if constexpr (Traits<T>::sse && std::is_same_v<In, InterleavedIn<T>> &&
                std::is_same_v<Out, InterleavedOut<T>>) {
    if ((Reversed || in.data != out.data) && reinterpret_cast<std::uintptr_t>(out.data) % 16 == 0) {
      passes(BlockedOut<T>{out.data});
      return;
    }
  }
  // The AVX and AVX2 rows of a large order, interleaved, run in their own place, single ones where
  // it is 32-byte aligned: the first pass reads each group of values before it writes them.
  if constexpr (!Traits<T>::sse && Reversed && std::is_same_v<In, InterleavedIn<T>> &&
                std::is_same_v<Out, BlockedOut<T>>) {
    if (in.data == out.data &&
        (!Traits<T>::single || reinterpret_cast<std::uintptr_t>(out.data) % 32 == 0)) {
      passes(out);
      return;
    }
  }
  if constexpr (own_place) {
    if (tiled) {
      passes(BlockedOut<T, true>{out.data});
      return;
    }
  }
  passes(PlanesOut<T>{work, work + n});
}

// The work of an order that needs no work buffer.
template <class T>
struct SmallWork {
  alignas(64) T values[2 << vrx_pow2_widest_bands(sizeof(T) == 4).small_complex];
};

template <class T>
constexpr const VrxPow2LargePlan& large_plan = Traits<T>::large_plan;

// Interleaved or split data of a large order, viewed from one of its values on: what a row's
// transform reads and writes, what a batch gathers, and where the top level's batches go.
template <class T>
struct InterleavedData {
  T* data;
  InterleavedData at(ptrdiff_t i) const { return {data + 2 * i}; }
  InterleavedIn<T> in() const { return {data}; }
  BlockedOut<T> out() const { return {data}; }
  BlockedOut<T> blocks() const { return {data}; }
  InterleavedOut<T> result() const { return {data}; }
  void scale(T factor, ptrdiff_t count) const {
    scale_kernel(factor, data, static_cast<std::int32_t>(2 * count));
  }
};

template <class T>
struct SplitData {
  T* re;
  T* im;
  SplitData at(ptrdiff_t i) const { return {re + i, im + i}; }
  SplitIn<T> in() const { return {re, im}; }
  PlanesOut<T> out() const { return {re, im}; }
  PlanesOut<T> blocks() const { return {re, im}; }
  PlanesOut<T> result() const { return {re, im}; }
  void scale(T factor, ptrdiff_t count) const {
    scale_kernel(factor, re, static_cast<std::int32_t>(count));
    scale_kernel(factor, im, static_cast<std::int32_t>(count));
  }
};

// The last pass of a batch, over its one block of quarters q. Value j + q/2 of a quarter lies an
// eighth of the stage after value j, so the table holds w^k and w^2k of the first halves only: the
// second halves take w^k e^(-i pi/4) and -i w^2k, and w^3k enters as w^k w^2k.
template <bool Forward, class V, class T>
void last_batch_pass(PlanesOut<T> data, ptrdiff_t q, const T* w, ptrdiff_t g) {
  const V h = V::broadcast(sizeof(T) == 8 ? T(0.7071067811865476) : T(0.70710677f));
  for (ptrdiff_t half = 0; half < 2; ++half) {
    for (ptrdiff_t k = 0; k < q / 2; k += V::lanes) {
      const T* t = w + in_groups(k, g, 4);
      V w1r = V::load(t), w1i = V::load(t + g), w2r = V::load(t + 2 * g), w2i = V::load(t + 3 * g);
      if (half) {
        const V turned_r = rounded(h * (w1r + w1i)), turned_i = rounded(h * (w1i - w1r));
        w1r = turned_r, w1i = turned_i;
        const V rotated_r = w2i, rotated_i = -w2r;
        w2r = rotated_r, w2i = rotated_i;
      }
      const ptrdiff_t j = half * (q / 2) + k;
      const Cx<V> y0 = data.template get<V>(j);
      const Cx<V> z2 = twiddle<Forward>(data.template get<V>(j + q), w2r, w2i);
      const Cx<V> v = twiddle<Forward>(data.template get<V>(j + 3 * q), w2r, w2i);
      const Cx<V> x2 = data.template get<V>(j + 2 * q);
      const Cx<V> sum = twiddle<Forward>(Cx<V>{x2.re + v.re, x2.im + v.im}, w1r, w1i);
      const Cx<V> difference = twiddle<Forward>(Cx<V>{x2.re - v.re, x2.im - v.im}, w1r, w1i);
      Cx<V> x[4];
      combine4<Forward>(y0, z2, sum, difference, x);
      for (int quarter = 0; quarter < 4; ++quarter) data.put(j + quarter * q, x[quarter]);
    }
  }
}

// A radix-8 pass of the combine at span m over `count` blocks of 8m values of the batch: position
// p holds residue rev(p) over three bits and takes record rev(p) of the table's chunk of g values;
// the eighth roots scale the sums of the parts by the nearest sqrt(1/2).
template <bool Forward, class V, class T>
void batch_pass8(PlanesOut<T> data, ptrdiff_t m, ptrdiff_t count, const T* w, ptrdiff_t g) {
  using Split = butterflies::Split<V>;
  for (ptrdiff_t c = 0; c < count; ++c) {
    const ptrdiff_t b = 8 * m * c;
    for (ptrdiff_t k = 0; k < m; k += V::lanes) {
      const T* records = w + in_groups(k, g, 14);
      Split y[8], x[8];
      const Cx<V> first = data.template get<V>(b + k);
      y[0] = {first.re, first.im};
      for (int p = 1; p < 8; ++p) {
        const T* t = records + 2 * g * (radix8::reverse_position<8>(p) - 1);
        const Cx<V> z =
            twiddle<Forward>(data.template get<V>(b + p * m + k), V::load(t), V::load(t + g));
        y[p] = {z.re, z.im};
      }
      radix8::butterfly8<Forward, V, radix8::CombineEighths>(y, x);
      for (int q = 0; q < 8; ++q) data.put(b + q * m + k, Cx<V>{x[q].re, x[q].im});
    }
  }
}

// A row of a reversal block, 256 bytes or more, in pieces of 32 that the compiler moves whole.
template <class E>
ZOR_INLINE void copy_row(const E* from, E* to, ptrdiff_t count) {
  const auto* source = reinterpret_cast<const std::byte*>(from);
  auto* target = reinterpret_cast<std::byte*>(to);
  const auto bytes = count * static_cast<ptrdiff_t>(sizeof(E));
  for (ptrdiff_t i = 0; i < bytes; i += 32) std::memcpy(target + i, source + i, 32);
}

// Natural order into bit-reversed order over n = 2^m elements by the table, in place or from `src`
// into `dst`. With index q n/4 + 4k + p (quarter q, chunk k, place p), rev(i) is
// rev2(p) n/4 + 4 rev(k) + rev2(q): the 4 x 4 block of chunk k in the four quarters goes to chunk
// t[k]/8 = rev(k) transposed, its rows and columns taken 0, 2, 1, 3. In place the chunks are
// visited downward and each pair is exchanged once; a copy of up to 256 KiB of 4- or 8-byte
// elements, or 512 KiB of 16-byte ones, reads the source downward, a larger one writes the
// destination in order (downward for 16-byte elements).
template <class E>
void reverse_by_table(const E* src, E* dst, ptrdiff_t n, const std::uint32_t* table) {
  if (n == 8) {
    const E x[8] = {src[0], src[1], src[2], src[3], src[4], src[5], src[6], src[7]};
    constexpr int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; ++i) dst[i] = x[order[i]];
    return;
  }
  using Block = std::array<std::array<E, 4>, 4>;
  const ptrdiff_t quarter = n / 4, chunks = n / 16;
  const auto load = [quarter](const E* from, ptrdiff_t k) {
    Block block;
    for (int q = 0; q < 4; ++q) {
      for (int p = 0; p < 4; ++p) block[q][p] = from[q * quarter + 4 * k + p];
    }
    return block;
  };
  const auto store = [quarter](const Block& block, E* to, ptrdiff_t r) {
    constexpr int rev2[4] = {0, 2, 1, 3};
    for (int q = 0; q < 4; ++q) {
      for (int p = 0; p < 4; ++p) to[q * quarter + 4 * r + p] = block[rev2[p]][rev2[q]];
    }
  };
  const auto partner = [table](ptrdiff_t k) { return static_cast<ptrdiff_t>(table[k] / 8); };
  if (src == dst) {
    for (ptrdiff_t k = chunks - 1; k >= 0; --k) {
      const ptrdiff_t r = partner(k);
      if (r < k) continue;
      const Block here = load(dst, k), there = load(dst, r);
      store(here, dst, r);
      if (r != k) store(there, dst, k);
    }
    return;
  }
  constexpr ptrdiff_t threshold = sizeof(E) == 4 ? 65536 : 32768;
  if (n <= threshold) {
    for (ptrdiff_t k = chunks - 1; k >= 0; --k) store(load(src, k), dst, partner(k));
  } else if constexpr (sizeof(E) == 16) {
    for (ptrdiff_t j = chunks - 1; j >= 0; --j) store(load(src, partner(j)), dst, j);
  } else {
    for (ptrdiff_t j = 0; j < chunks; ++j) store(load(src, partner(j)), dst, j);
  }
}

// Natural order into bit-reversed order over 2^order elements, in place or from `src` into `dst`.
// From the plan's pair-list order the array is 2^b rows of squares of 2^b x 2^b elements: square t
// and square rev(t) are gathered by rows into the two blocks of `buffer`, reversed over 2b bits and
// exchanged. Below it the bit-reversal table serves.
template <class E>
void bit_reverse(const E* src, E* dst, std::int32_t order, const std::uint32_t* list,
                 const VrxPow2LargePlan& plan, bool copy_first, E* buffer) {
  const ptrdiff_t n = ptrdiff_t{1} << order;
  if (src != dst && copy_first) {
    std::copy(src, src + n, dst);
    src = dst;
  }
  if (order < plan.pair_list_from) {
    reverse_by_table(src, dst, n, list);
    return;
  }
  const int b = plan.block_order;
  const ptrdiff_t side = ptrdiff_t{1} << b, stride = n >> b, blocks = n >> (2 * b);
  const std::uint32_t* pairs = list + blocks;
  E* const first = buffer;
  E* const second = buffer + side * side;
  const auto gather = [&](const E* from, E* block) {
    for (ptrdiff_t h = 0; h < side; ++h) copy_row(from + h * stride, block + h * side, side);
  };
  const auto scatter = [&](const E* block, E* to) {
    for (ptrdiff_t h = 0; h < side; ++h) copy_row(block + h * side, to + h * stride, side);
  };
  // The rows of the next source block, which lie a page or more apart.
  const auto prefetch = [&](const E* from) {
    for (ptrdiff_t h = 0; h < side; ++h) {
      prefetch_lines(reinterpret_cast<const std::byte*>(from + h * stride),
                     side * static_cast<ptrdiff_t>(sizeof(E)));
    }
  };
  for (ptrdiff_t t = 0; t < blocks; ++t) {
    const ptrdiff_t here = t * side, partner = list[t];
    if (src != dst) {
      if (t + 1 < blocks) prefetch(src + list[t + 1]);
      gather(src + partner, first);
      reverse_block(first, side * side, pairs);
      scatter(first, dst + here);
    } else if (here < partner) {
      gather(dst + here, first);
      gather(dst + partner, second);
      reverse_block(first, side * side, pairs);
      reverse_block(second, side * side, pairs);
      scatter(first, dst + partner);
      scatter(second, dst + here);
    } else if (here == partner) {
      gather(dst + here, first);
      reverse_block(first, side * side, pairs);
      scatter(first, dst + here);
    }
  }
}

// A row of a large order on the radix-8 engine's upper level, from bit-reversed order: in place in
// groups where the row is 64-byte aligned, else through `work`; split rows always through it.
template <bool Forward, class T>
void radix8_row(InterleavedData<T> row, std::int32_t order, const T* twiddles, T* work) {
  using V = Pack<T>;
  T* w = reinterpret_cast<std::uintptr_t>(row.data) % 64 == 0 ? row.data : work;
  radix8::upper_passes<Forward, V, true, radix8::RowRule<T>>(
      radix8::PairsData<V, const T>{row.data}, radix8::GroupsData<V>{row.data}, order, twiddles,
      nullptr, w, false);
}
template <bool Forward, class T>
void radix8_row(SplitData<T> row, std::int32_t order, const T* twiddles, T* work) {
  using V = Pack<T>;
  radix8::upper_passes<Forward, V, true, radix8::RowRule<T>>(
      radix8::SplitData<V, const T>{row.re, row.im}, radix8::SplitData<V>{row.re, row.im}, order,
      twiddles, nullptr, work, false);
}

// One level of a large order in place on values in bit-reversed order: its 2^A rows of 2^m values
// transformed in cache, each scaled as soon as it is done, or as a level of their own; then,
// batch by batch, W columns of every row gathered into the planes of the work buffer, combined by
// radix-4 passes (radix 8 but for the last two or three where the variant has them) with the
// level's table, which the batches read in turn, and put back, in the caller's layout by the top
// level only.
template <bool Forward, class T, class Data>
void large_level(const VrxFftSpec<T>& spec, Data data, std::int32_t order, int level, T* work,
                 T scale) {
  const VrxPow2LargePlan& plan = large_plan<T>;
  const std::int32_t outer = plan.outer[order], order_of_rows = order - outer;
  const ptrdiff_t rows = ptrdiff_t{1} << outer, length = ptrdiff_t{1} << order_of_rows;
  const ptrdiff_t columns = ptrdiff_t{1} << (plan.batch[order] - outer);
  for (ptrdiff_t r = 0; r < rows; ++r) {
    const Data row = data.at(r * length);
    if (order_of_rows <= plan.in_cache_limit) {
      if constexpr (Traits<T>::radix8_engine) {
        radix8_row<Forward>(row, order_of_rows, spec.stage_twiddles, work);
      } else {
        transform<Forward, T, decltype(row.in()), decltype(row.out()), true>(
            row.in(), row.out(), order_of_rows, spec.stage_twiddles, nullptr, work);
      }
      if (scale != T(0)) row.scale(scale, length);
    } else {
      large_level<Forward>(spec, row, order_of_rows, level + 1, work, scale);
    }
  }
  using V = Pack<T, std::min(32, vector_bytes)>;
  const ptrdiff_t g = plan.group;
  const PlanesOut<T> batch{work, work + rows * columns};
  const T* w = spec.outer[level];
  for (ptrdiff_t column = 0; column < length; column += columns) {
    for (ptrdiff_t r = 0; r < rows; ++r) {
      const auto in = data.at(r * length + column).blocks();
      for (ptrdiff_t c = 0; c < columns; c += V::lanes) {
        batch.put(r * columns + c, in.template get<V>(c));
      }
    }
    ptrdiff_t q = columns;
    for (std::int32_t done = 0; done < outer;) {
      const int radix = vrx_pow2_combine_radix(plan, outer - done);
      const ptrdiff_t groups = rows * columns / (radix * q);
      if (radix == 8) {
        if constexpr (Traits<T>::radix8_engine) batch_pass8<Forward, V>(batch, q, groups, w, g);
        w += 14 * q;
      } else if (groups > 1) {
        stage_with<Forward, V>(batch, 0, q, groups, w, g, batch);
        w += 6 * q;
      } else {
        last_batch_pass<Forward, V>(batch, q, w, g);
        w += 2 * q;
      }
      q *= radix;
      done += radix == 8 ? 3 : 2;
    }
    const auto scatter = [&](auto out_of) {
      for (ptrdiff_t r = 0; r < rows; ++r) {
        const auto out = out_of(data.at(r * length + column));
        for (ptrdiff_t c = 0; c < columns; c += V::lanes) {
          out.put(c, batch.template get<V>(r * columns + c));
        }
      }
    };
    if (level == 0) {
      scatter([](const Data& at) { return at.result(); });
    } else {
      scatter([](const Data& at) { return at.blocks(); });
    }
  }
}

// A complex transform of a large order: the bit reversal into the destination, then the levels.
template <bool Forward, class T>
void large(const VrxFftSpec<T>& spec, const T* src, T* dst, std::int32_t order, T* work, T scale) {
  using Element = std::array<T, 2>;
  bit_reverse(reinterpret_cast<const Element*>(src), reinterpret_cast<Element*>(dst), order,
              spec.bitrev, large_plan<T>, order >= large_plan<T>.copy_from,
              reinterpret_cast<Element*>(work));
  large_level<Forward>(spec, InterleavedData<T>{dst}, order, 0, work, scale);
}

// Split storage reverses each array on its own, never by a copy first.
template <bool Forward, class T>
void large(const VrxFftSpec<T>& spec, const T* src_re, const T* src_im, T* dst_re, T* dst_im,
           std::int32_t order, T* work, T scale) {
  bit_reverse(src_re, dst_re, order, spec.bitrev, large_plan<T>, false, work);
  bit_reverse(src_im, dst_im, order, spec.bitrev, large_plan<T>, false, work);
  large_level<Forward>(spec, SplitData<T>{dst_re, dst_im}, order, 0, work, scale);
}

// Whether a complex order runs as a large one, which scales its rows itself.
template <class T>
bool is_large(std::int32_t complex_order) {
  return complex_order > large_plan<T>.in_cache_limit;
}

// The whole-transform codelets of a small complex order for the direction, plain and scaled;
// none when the variant has none.
template <class Plain, class Scaled>
struct Codelet {
  Plain* plain = nullptr;
  Scaled* with_scale = nullptr;
  explicit operator bool() const { return plain && with_scale; }
};

template <bool Forward, class T, class In>
auto codelet_of(std::int32_t order) {
  using Rows = typename VrxCdlFftTable<T>::Rows;
  const VrxCdlFftTable<T>& table = *zor::primitives::vrx_cdl_fft_table<T>.of(this_variant);
  if constexpr (std::is_same_v<In, SplitIn<T>>) {
    using Found = Codelet<typename Rows::Split, typename Rows::SplitScaled>;
    if (order >= table.split_orders) return Found{};
    return Found{Forward ? table.split_fwd[order] : table.split_bwd[order],
                 Forward ? table.split_fwd_scaled[order] : table.split_bwd_scaled[order]};
  } else {
    using Found = Codelet<typename Rows::Complex, typename Rows::ComplexScaled>;
    if (order >= table.complex_orders) return Found{};
    return Found{Forward ? table.complex_fwd[order] : table.complex_bwd[order],
                 Forward ? table.complex_fwd_scaled[order] : table.complex_bwd_scaled[order]};
  }
}

// The codelet of a small complex order, scaled when the direction's flag is set; false when the
// variant has none.
template <bool Forward, class T, class In, class Out>
bool run_codelet(const VrxFftSpec<T>& spec, std::int32_t order, In in, Out out) {
  const auto codelet = codelet_of<Forward, T, In>(order);
  if (!codelet) return false;
  const bool scaled = Forward ? spec.fwd_scaled : spec.inv_scaled;
  if constexpr (std::is_same_v<In, SplitIn<T>>) {
    if (scaled) {
      codelet.with_scale(in.re, in.im, out.re, out.im, spec.scale);
    } else {
      codelet.plain(in.re, in.im, out.re, out.im);
    }
  } else if (scaled) {
    codelet.with_scale(in.data, out.data, spec.scale);
  } else {
    codelet.plain(in.data, out.data);
  }
  return true;
}

// Whether a record of the complex order carries the radix-8 engine's pass twiddles.
template <class T>
bool is_radix8(const VrxFftSpec<T>& spec, std::int32_t complex_order) {
  return large_plan<T>.radix8_to && complex_order <= large_plan<T>.in_cache_limit &&
         spec.stage_twiddles;
}

// The radix-8 engine's in-cache transform on the record's pass twiddles, unscaled: the lower
// level up to its last order, the upper level above.
template <bool Forward, class T, class In, class Out>
void run_radix8(const VrxFftSpec<T>& spec, std::int32_t complex_order, In in, Out out, T* work) {
  if constexpr (Traits<T>::radix8_engine) {
    using V = Pack<T>;
    const T* tw = spec.stage_twiddles;
    const bool lower = complex_order <= large_plan<T>.radix8_to;
    const auto n = std::uint64_t{1} << complex_order;
    if constexpr (std::is_same_v<In, SplitIn<T>>) {
      if (lower) {
        radix8::transform<Forward, V>(in.re, in.im, out.re, out.im, n, tw, spec.bitrev, work);
      } else {
        radix8::upper_transform<Forward, V>(in.re, in.im, out.re, out.im, complex_order, tw,
                                            spec.bitrev, work);
      }
    } else if (lower) {
      radix8::transform<Forward, V>(in.data, out.data, n, tw, spec.bitrev, work);
    } else {
      radix8::upper_transform<Forward, V>(in.data, out.data, complex_order, tw, spec.bitrev, work);
    }
  }
}

// An in-cache order that the variant puts into bit-reversed order first: each array reversed by
// the table into the destination, then transformed there from that order.
template <bool Forward, class T>
void from_reversed(const VrxFftSpec<T>& spec, std::int32_t order, InterleavedIn<T> in,
                   InterleavedOut<T> out, T* work) {
  using Element = std::array<T, 2>;
  reverse_by_table(reinterpret_cast<const Element*>(in.data), reinterpret_cast<Element*>(out.data),
                   ptrdiff_t{1} << order, spec.bitrev);
  transform<Forward, T, InterleavedIn<T>, InterleavedOut<T>, true>(
      InterleavedIn<T>{out.data}, out, order, spec.stage_twiddles, nullptr, work);
}

template <bool Forward, class T>
void from_reversed(const VrxFftSpec<T>& spec, std::int32_t order, SplitIn<T> in, PlanesOut<T> out,
                   T* work) {
  reverse_by_table(in.re, out.re, ptrdiff_t{1} << order, spec.bitrev);
  reverse_by_table(in.im, out.im, ptrdiff_t{1} << order, spec.bitrev);
  transform<Forward, T, SplitIn<T>, PlanesOut<T>, true>(SplitIn<T>{out.re, out.im}, out, order,
                                                        spec.stage_twiddles, nullptr, work);
}

// The ways of a complex transform: a codelet, the large orders' levels, the radix-8 engine, the
// passes from bit-reversed order, and those from natural order with the record's tables or with
// small ones.
enum class Path { codelet, large, radix8, reversed, record_tables, small_tables };

template <bool Forward, class T, class In>
Path path_of(const VrxFftSpec<T>& spec, std::int32_t complex_order) {
  if (complex_order <= Traits<T>::bands.small_complex &&
      codelet_of<Forward, T, In>(complex_order)) {
    return Path::codelet;
  }
  if (is_large<T>(complex_order)) return Path::large;
  if (is_radix8(spec, complex_order)) return Path::radix8;
  if (!spec.stage_twiddles) return Path::small_tables;
  return complex_order >= Traits<T>::reversed_from ? Path::reversed : Path::record_tables;
}

// Whether `run` ends the transform of the complex order in its `last` stage.
template <bool Forward, class T, class In>
bool runs_last_stage(const VrxFftSpec<T>& spec, std::int32_t complex_order) {
  const Path path = path_of<Forward, T, In>(spec, complex_order);
  return (path == Path::record_tables || path == Path::small_tables) &&
         ends_in_last_stage<T>(complex_order);
}

// Runs a complex transform of the complex order on its path; `last` runs the last stage of an
// in-cache order transformed from natural order. True when it has scaled the result: the codelets
// and the large orders do.
template <bool Forward, class T, class In, class Out, class Last = LastStage<Forward>>
bool run(const VrxFftSpec<T>& spec, std::int32_t complex_order, In in, Out out, T* work,
         Last last = {}) {
  const Path path = path_of<Forward, T, In>(spec, complex_order);
  if (path == Path::codelet) return run_codelet<Forward>(spec, complex_order, in, out);
  if (path == Path::large) {
    const bool scaled = (Forward ? spec.fwd_scaled : spec.inv_scaled) && spec.scale != T(1);
    const T scale = scaled ? spec.scale : T(0);
    if constexpr (std::is_same_v<In, SplitIn<T>>) {
      large<Forward>(spec, in.re, in.im, out.re, out.im, complex_order, work, scale);
    } else {
      large<Forward>(spec, in.data, out.data, complex_order, work, scale);
    }
    return true;
  }
  if (path == Path::radix8) {
    run_radix8<Forward>(spec, complex_order, in, out, work);
  } else if (path == Path::reversed) {
    from_reversed<Forward>(spec, complex_order, in, out, work);
  } else if (path == Path::record_tables) {
    transform<Forward, T, In, Out, false>(in, out, complex_order, spec.stage_twiddles, spec.bitrev,
                                          work, last);
  } else {
    const VrxPow2SmallTables<T> small =
        complex_order >= 2 ? vrx_pow2_small_tables<T>(complex_order, Traits<T>::stage_layout)
                           : VrxPow2SmallTables<T>{};
    SmallWork<T> own;
    transform<Forward, T, In, Out, false>(in, out, complex_order, small.twiddles, small.bitrev,
                                          own.values, last);
  }
  return false;
}

// The real codelet of a small real order, scaled when the direction's flag is set; false when
// the variant has none.
template <bool Forward, class T>
bool run_real_codelet(const VrxFftSpec<T>& spec, const T* src, T* dst) {
  const VrxCdlFftTable<T>& table = *zor::primitives::vrx_cdl_fft_table<T>.of(this_variant);
  const std::int32_t order = spec.order;
  if (order > Traits<T>::bands.small_real || order >= table.real_orders) return false;
  auto* plain = Forward ? table.real_fwd[order] : table.real_bwd[order];
  auto* with_scale = Forward ? table.real_fwd_scaled[order] : table.real_bwd_scaled[order];
  if (!plain || !with_scale) return false;
  if (Forward ? spec.fwd_scaled : spec.inv_scaled) {
    with_scale(src, dst, spec.scale);
  } else {
    plain(src, dst);
  }
  return true;
}

// The tables of the quarters of a record: its own stage table, which begins with theirs, and its
// stage of length N as the joining one. An odd order that closes with a radix-2 stage holds
// neither the quarters' radix-2 close nor a radix-4 stage of length N; both are taken from its
// w^k of k < N/2: w^4k for the quarters, after its radix-4 stages, and w^k, w^2k and
// w^3k = -w^(3k - N/2) past the half turn for the joining stage.
template <class T>
class QuarterTables {
 public:
  explicit QuarterTables(const VrxFftSpec<T>& spec) : quarters_(spec.stage_twiddles) {
    const std::int32_t order = spec.order;
    constexpr ptrdiff_t G = twiddle_group<T>;
    const ptrdiff_t N = ptrdiff_t{1} << order, n = N / 4;
    const int radix = order % 2 && !Traits<T>::radix2_last ? 8 : 4;
    join_ = Stages<T>{spec.stage_twiddles, 4 * radix, G}.at(N);
    if (!(Traits<T>::radix2_last && order % 2)) return;
    const VrxPow2StageLayout layout = Traits<T>::stage_layout;
    const ptrdiff_t own = vrx_pow2_stage_values(order - 2, layout);
    owned_ = static_cast<T*>(vrx_malloc(static_cast<std::int32_t>(sizeof(T) * (own + 6 * n))));
    failed_ = !owned_;
    if (failed_) return;
    const T* close = join_;
    const auto root = [close, N](ptrdiff_t j, T& re, T& im) {
      const bool past = j >= N / 2;
      if (past) j -= N / 2;
      const T* at = close + (j / G) * 2 * G + j % G;
      re = past ? -at[0] : at[0];
      im = past ? -at[G] : at[G];
    };
    std::copy(spec.stage_twiddles, spec.stage_twiddles + own - n, owned_);
    for (ptrdiff_t k = 0; k < n / 2; ++k) {
      T* at = owned_ + own - n + (k / G) * 2 * G + k % G;
      root(4 * k, at[0], at[G]);
    }
    T* join = owned_ + own;
    for (ptrdiff_t k = 0; k < n; ++k) {
      T* at = join + (k / G) * 6 * G + k % G;
      for (int p = 1; p <= 3; ++p) root(p * k, at[(2 * p - 2) * G], at[(2 * p - 1) * G]);
    }
    quarters_ = owned_;
    join_ = join;
  }
  ~QuarterTables() { vrx_free(owned_); }
  QuarterTables(const QuarterTables&) = delete;
  QuarterTables& operator=(const QuarterTables&) = delete;
  bool failed() const { return failed_; }
  const T* quarters() const { return quarters_; }
  const T* join() const { return join_; }

 private:
  const T* quarters_;
  const T* join_ = nullptr;
  T* owned_ = nullptr;
  bool failed_ = false;
};

// The transform of N = 4n values from the n-point transforms of its residues x[4j + q], q = 0 ...
// 3, joined by one radix-4 stage over quarters in natural residue order. Work: 2N + 2n values,
// then n/4 + 1 indices.
template <bool Forward, class T, class In, class Out>
void quarters(const VrxFftSpec<T>& spec, const QuarterTables<T>& tables, In in, Out out, T* work) {
  const std::int32_t order = spec.order;
  const ptrdiff_t n = ptrdiff_t{1} << (order - 2);
  const PlanesOut<T> columns{work, work + 4 * n};
  T* column_work = work + 8 * n;
  auto* bitrev = reinterpret_cast<std::uint32_t*>(column_work + 2 * n);
  vrx_pow2_build_bitrev(order - 2, bitrev);
  for (int q = 0; q < 4; ++q) {
    transform<Forward, T>(Residue<T, In>{in, q},
                          PlanesOut<T>{columns.re + q * n, columns.im + q * n}, order - 2,
                          tables.quarters(), bitrev, column_work);
  }
  const Stages<T> join{tables.join(), static_cast<std::int32_t>(4 * n), twiddle_group<T>};
  stage<Forward, true>(columns, 0, n, 1, join, out);
}

// The work buffer of a call: the caller's from its first 64-byte boundary, or a block of its own.
template <class T>
class WorkBuffer {
 public:
  WorkBuffer(const VrxFftSpec<T>& spec, void* given) {
    if (spec.work_bytes <= 0) return;
    if (given) {
      data_ = align64(static_cast<T*>(given));
    } else {
      data_ = owned_ = static_cast<T*>(vrx_malloc(spec.work_bytes));
      failed_ = !owned_;
    }
  }
  ~WorkBuffer() {
    if (owned_) vrx_free(owned_);
  }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;
  bool failed() const { return failed_; }
  T* get() const { return data_; }

 private:
  T* data_ = nullptr;
  T* owned_ = nullptr;
  bool failed_ = false;
};

template <class T>
constexpr VrxFftKind kind_of(VrxStorage storage) {
  return static_cast<VrxFftKind>((sizeof(T) == 8 ? 7 : 4) + static_cast<int>(storage));
}

template <class T>
VrxStatus check(const void* spec, VrxStorage storage) {
  if (!spec) return VrxStatus::null_pointer;
  if (static_cast<const VrxFftSpec<T>*>(spec)->kind != kind_of<T>(storage)) {
    return VrxStatus::wrong_kind;
  }
  return VrxStatus::ok;
}

template <class T>
void scale(const VrxFftSpec<T>& spec, bool forward, T* data, ptrdiff_t count) {
  if ((forward ? spec.fwd_scaled : spec.inv_scaled) && spec.scale != T(1)) {
    scale_kernel(spec.scale, data, static_cast<std::int32_t>(count));
  }
}

// The complex orders that run more than a codelet, or that take a buffer of their own.
template <class T, bool Forward>
[[gnu::noinline]] VrxStatus buffered_complex_entry(const VrxFftSpec<T>& spec, const T* src, T* dst,
                                                   void* buffer, LastStage<Forward> last = {}) {
  const WorkBuffer<T> work(spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  if (!run<Forward>(spec, spec.order, InterleavedIn<T>{src}, InterleavedOut<T>{dst}, work.get(),
                    last)) {
    scale(spec, Forward, dst, ptrdiff_t{2} << spec.order);
  }
  return VrxStatus::ok;
}

// Whether a complex record may take its codelet: a codelet's order that takes no buffer of its
// own runs without the longer orders' frames, which buffered_complex_entry keeps to itself.
template <class T>
bool runs_unbuffered(const VrxFftSpec<T>& spec, const void* buffer) {
  return (spec.work_bytes <= 0 || buffer) && spec.order <= Traits<T>::bands.small_complex;
}

template <class T, bool Forward>
VrxStatus complex_entry(const T* src, T* dst, const void* fft_spec, void* buffer) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::complex); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (runs_unbuffered(spec, buffer) &&
      run_codelet<Forward>(spec, spec.order, InterleavedIn<T>{src}, InterleavedOut<T>{dst})) {
    return VrxStatus::ok;
  }
  return buffered_complex_entry<T, Forward>(spec, src, dst, buffer);
}

// The rows of one record: a codelet's order takes its codelet once for all of them.
// run(src, dst) on each of `count` rows, apart from the rows' other paths, so that the loop keeps
// its own registers.
template <class T, class Run>
[[gnu::noinline]] void each_row(const T* src, std::ptrdiff_t src_step, T* dst,
                                std::ptrdiff_t dst_step, std::ptrdiff_t count, Run run) {
  for (std::ptrdiff_t r = 0; r < count; ++r) run(src + r * src_step, dst + r * dst_step);
}

// The rows that run more than a codelet, one buffered call each. Rows of up to a page ask for the
// lines of the next row while they run, which the hardware does not fetch ahead across the page:
// half before the transform, and the rest before its last stage, where it has one. Together with
// the row's own source, planes and destination they stay within the first-level cache.
template <class T, bool Forward>
[[gnu::noinline]] VrxStatus buffered_rows(const VrxFftSpec<T>& spec, const T* src,
                                          std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                                          std::ptrdiff_t count, void* buffer) {
  constexpr ptrdiff_t prefetched_row_bytes = 4096;
  const ptrdiff_t row_bytes = ptrdiff_t{2 * sizeof(T)} << spec.order;
  const ptrdiff_t early =
      runs_last_stage<Forward, T, InterleavedIn<T>>(spec, spec.order) ? row_bytes / 2 : row_bytes;
  for (std::ptrdiff_t r = 0; r < count; ++r) {
    LastStage<Forward> last;
    if (r + 1 < count && row_bytes <= prefetched_row_bytes) {
      const auto* next = reinterpret_cast<const std::byte*>(src + (r + 1) * src_step);
      prefetch_lines(next, early);
      last = {next + early, row_bytes - early};
    }
    const VrxStatus status = buffered_complex_entry<T, Forward>(spec, src + r * src_step,
                                                                dst + r * dst_step, buffer, last);
    if (status != VrxStatus::ok) return status;
  }
  return VrxStatus::ok;
}

template <class T, bool Forward>
VrxStatus complex_rows_entry(const T* src, std::ptrdiff_t src_step, T* dst, std::ptrdiff_t dst_step,
                             std::ptrdiff_t count, const void* fft_spec, void* buffer) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::complex); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (runs_unbuffered(spec, buffer)) {
    if (const auto codelet = codelet_of<Forward, T, InterleavedIn<T>>(spec.order)) {
      const bool scaled = Forward ? spec.fwd_scaled : spec.inv_scaled;
      const T factor = spec.scale;
      if (scaled) {
        each_row(src, src_step, dst, dst_step, count,
                 [&](const T* from, T* to) { codelet.with_scale(from, to, factor); });
      } else {
        each_row(src, src_step, dst, dst_step, count,
                 [&](const T* from, T* to) { codelet.plain(from, to); });
      }
      return VrxStatus::ok;
    }
  }
  return buffered_rows<T, Forward>(spec, src, src_step, dst, dst_step, count, buffer);
}

// Transforms side by side: a codelet's order whose codelet has a form across lanes runs it on
// each whole group of them, unscaled, as the rows above would run the codelet on each.
template <class T, bool Forward>
VrxStatus complex_lanes_entry(const T* src, std::ptrdiff_t src_stride, T* dst,
                              std::ptrdiff_t dst_stride, std::ptrdiff_t count, const void* fft_spec,
                              std::ptrdiff_t* taken) {
  *taken = 0;
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::complex); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (spec.order > Traits<T>::bands.small_complex ||
      (Forward ? spec.fwd_scaled : spec.inv_scaled) ||
      !codelet_of<Forward, T, InterleavedIn<T>>(spec.order)) {
    return VrxStatus::ok;
  }
  const VrxCdlComplexLanesTable<T>& table =
      zor::primitives::vrx_cdl_row_table<T>.of(this_variant)->complex_lanes;
  auto* const transforms = (Forward ? table.forward : table.backward)[spec.order];
  if (!transforms) return VrxStatus::ok;
  const std::int32_t lanes = table.lanes[spec.order];
  const std::ptrdiff_t groups = count / lanes;
  if (groups > 0) transforms(src, src_stride, dst, dst_stride, groups);
  *taken = groups * lanes;
  return VrxStatus::ok;
}

template <class T, bool Forward>
VrxStatus split_entry(const T* src_re, const T* src_im, T* dst_re, T* dst_im, const void* fft_spec,
                      void* buffer) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::split); status != VrxStatus::ok) {
    return status;
  }
  if (!src_re || !src_im || !dst_re || !dst_im) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  const WorkBuffer<T> work(spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  if (!run<Forward>(spec, spec.order, SplitIn<T>{src_re, src_im}, PlanesOut<T>{dst_re, dst_im},
                    work.get())) {
    scale(spec, Forward, dst_re, ptrdiff_t{1} << spec.order);
    scale(spec, Forward, dst_im, ptrdiff_t{1} << spec.order);
  }
  return VrxStatus::ok;
}

// The real tables of the record, or small ones of the same form.
template <class T>
struct RealTables {
  const T* forward;
  const T* inverse;
};

// The recombination of the long real orders, from the half-length spectrum Z to the real one
// forward and back: element k pairs with m - k for k = 1 ... m/2, whose middle is done in both
// roles, the second kept. w^k of k = F j + r is formed from the tables' coarse and fine entries;
// forward, the halves are taken of the data. V holds G consecutive k, and the reversed lanes of
// their mirrors.
template <bool Forward, class T>
void recombine_long(const T* src, T* dst, ptrdiff_t m, const T* table) {
  using V = Pack<T, std::min(32, vector_bytes)>;
  constexpr int G = V::lanes;
  constexpr auto backwards = [](int lane) { return G - 1 - lane; };
  const ptrdiff_t fine = vrx_pow2_fine_twiddles<T>;
  const T* coarse = table + 2 * fine;
  const T z0re = src[0], z0im = src[1];
  dst[0] = z0re + z0im;
  dst[1] = z0re - z0im;
  const InterleavedIn<T> in{src};
  const InterleavedOut<T> out{dst};
  const V half = V::broadcast(T(0.5));
  for (ptrdiff_t j = 0; j < m / 2 / fine; ++j) {
    const V Wr = V::broadcast(coarse[2 * j]), Wi = V::broadcast(coarse[2 * j + 1]);
    for (ptrdiff_t r = 1; r <= fine; r += G) {
      const V wr = V::load(table + 2 * (r - 1)), wi = V::load(table + 2 * (r - 1) + G);
      const V vr = Wr * wr - rounded(Wi * wi), vi = wi * Wr + rounded(wr * Wi);
      const ptrdiff_t k = fine * j + r, mirror = m - k - (G - 1);
      const Cx<V> x = in.template get<V>(k);
      Cx<V> y = in.template get<V>(mirror);
      y = {permute(y.re, backwards), permute(y.im, backwards)};
      Cx<V> low, high;
      if constexpr (Forward) {
        const V e = half * x.re + rounded(half * y.re), d = half * x.re - rounded(half * y.re);
        const V f = half * x.im - rounded(half * y.im), g = half * x.im + rounded(half * y.im);
        const V t = g * vr + rounded(d * vi), u = g * vi - rounded(d * vr);
        low = {e + t, f + u}, high = {e - t, u - f};
      } else {
        const V sum = x.re + y.re, difference = x.im - y.im, d = x.re - y.re, s = x.im + y.im;
        const V p = d * vi - rounded(vr * s), q = d * vr + rounded(vi * s);
        low = {sum + p, difference + q}, high = {sum - p, q - difference};
      }
      out.put(k, low);
      out.put(mirror, Cx<V>{permute(high.re, backwards), permute(high.im, backwards)});
    }
  }
}

// Whether a real order's tables take two levels.
template <class T>
bool is_long_real(std::int32_t order) {
  return order >= large_plan<T>.real_long_from;
}

// The last stage of a real forward's half-length transform of n values in place in the planes,
// and the recombination from there into the destination: its pairs then come without parting
// interleaved values, and the stage's outputs go without interleaving them.
template <class T>
struct RecombinedLast {
  const T* table;
  bool* recombined;

  void operator()(PlanesOut<T> data, ptrdiff_t n, const Stages<T>& stages,
                  InterleavedOut<T> out) const {
    stage<true>(data, 0, n / 4, 1, stages, data);
    real_post_planes(data.re, data.im, out.data, static_cast<std::int32_t>(n), table);
    *recombined = true;
  }
};

// The last stage of a forward transform of n values in its own place, as blocks, and a pass over
// the pairs k, n - k of its outputs behind it: the stage sweeps its values once, upward, and the
// pass follows it while the last of them are in the cache. Narrower blocks, each followed by the
// runs that it makes final, kept each run's lines in the first level but split the sweep into more
// streams and cost more time than their misses saved. The Pass takes first_final(z, n) once the
// stage is done, runs(z, from, to) of the pairs from <= k < to, and ends(z, n) after all of them;
// `ran` tells that it did.
template <class T, class Pass>
struct PassBehindLast {
  static constexpr bool takes_blocks = true;
  Pass pass;
  bool* ran;

  template <class Data>
  void operator()(Data data, ptrdiff_t n, const Stages<T>& stages, InterleavedOut<T> out) const {
    if constexpr (!std::is_same_v<Data, BlockedOut<T, true>>) {
      LastStage<true>{}(data, n, stages, out);
    } else {
      using V = Pack<T>;
      const ptrdiff_t m = n / 4;
      // The record's twiddle groups, as in every stage longer than them.
      constexpr ptrdiff_t g = twiddle_group<T>;
      const T* w = stages.at(n);
      for (ptrdiff_t k0 = 0; k0 < m; k0 += g) {
        for (ptrdiff_t r = 0; r < g; r += V::lanes) {
          stage_butterfly<true, false>(data, k0 + r, m, stage_twiddles<V>(w + 6 * k0 + r, g), out);
        }
      }
      T* z = out.data;
      Pass runs = pass;
      runs.first_final(z, n);
      // Pairs 1 ... n / 2 in runs of the lanes from k = 1.
      runs.runs(z, 1, n / 2 + 1);
      runs.ends(z, n);
      *ran = true;
    }
  }
};

// The real forward's recombination as such a pass: real_post's runs, with value 0 and the middle,
// which the first butterflies make final, written at the end as real_post does.
template <class T>
struct RealPostPass {
  const T* table;
  std::int32_t length;
  // The finished values' scale, each part one rounded product; 1 for none.
  T factor = 1;
  T middle_re = 0, middle_im = 0;

  void first_final(const T* z, ptrdiff_t n) {
    middle_re = z[n];
    middle_im = z[n + 1];
  }
  void runs(T* z, ptrdiff_t from, ptrdiff_t to) const {
    real_post_runs(z, length, table, from, to, factor);
  }
  void ends(T* z, ptrdiff_t n) const {
    const T z0re = z[0], z0im = z[1];
    z[0] = z0re + z0im;
    z[1] = z0re - z0im;
    z[n] = middle_re;
    z[n + 1] = -middle_im;
    if (factor != T(1)) {
      for (const ptrdiff_t at : {ptrdiff_t{0}, ptrdiff_t{1}, n, n + 1}) z[at] = factor * z[at];
    }
  }
};

// A caller's pass over the pairs of a complex forward, which takes its ends itself.
template <class T>
struct CallersPass {
  const VrxPairsBehind<T>* behind;

  void first_final(const T*, ptrdiff_t) const {}
  void runs(T* z, ptrdiff_t from, ptrdiff_t to) const {
    if (from < to) behind->runs(behind->context, z, from, to - 1);
  }
  void ends(T*, ptrdiff_t) const {}
};

// Whether a double forward transform of the complex order in place may run a pass behind its
// last stage: an order past a leaf of the planes engines that ends in its last stage, unscaled.
template <class T>
bool passes_behind(const VrxFftSpec<T>& spec, std::int32_t order) {
  return Traits<T>::planes_last_stage && sizeof(T) == sizeof(double) &&
         (ptrdiff_t{1} << order) > leaf_values && !(spec.fwd_scaled && spec.scale != T(1)) &&
         runs_last_stage<true, T, InterleavedIn<T>>(spec, order);
}

// Whether a double real forward in place recombines behind the last stage of its half-length
// transform.
template <class T>
bool recombines_in_place(const VrxFftSpec<T>& spec, const T* src, const T* dst) {
  return src == dst && !is_long_real<T>(spec.order) && passes_behind(spec, spec.order - 1);
}

// Whether a double real forward recombines from the planes of its half-length transform: an
// order of the planes engines whose half-length transform ends in the last stage of one leaf,
// unscaled. Longer ones, whose planes and destination outgrow the first-level cache, showed no
// steady gain.
template <class T>
bool recombines_from_planes(const VrxFftSpec<T>& spec) {
  const std::int32_t order = spec.order - 1;
  return Traits<T>::planes_last_stage && sizeof(T) == sizeof(double) &&
         (ptrdiff_t{1} << order) <= leaf_values && !is_long_real<T>(spec.order) &&
         !(spec.fwd_scaled && spec.scale != T(1)) &&
         runs_last_stage<true, T, InterleavedIn<T>>(spec, order);
}

// Forward: the half-length transform of x[2j] + i x[2j + 1], scaled, then recombined; the
// finished spectrum then scaled by `factor`, 1 for none, which the pass behind the last stage takes
// where it runs.
template <class T>
VrxStatus forward_real(const T* src, T* dst, const void* fft_spec, void* buffer, T factor) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::real); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  const ptrdiff_t n = ptrdiff_t{1} << spec.order;
  const auto finished = [&] {
    if (factor != T(1)) scale_kernel(factor, dst, static_cast<std::int32_t>(n));
    return VrxStatus::ok;
  };
  if (run_real_codelet<true>(spec, src, dst)) return finished();
  if (spec.order == 0) {
    dst[0] = src[0];
    return finished();
  }
  const WorkBuffer<T> work(spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  // The half-length transform in dst, scaled unless `scaled`, becomes the half spectrum.
  const auto recombine = [&](bool scaled) {
    if (!scaled) scale(spec, true, dst, n);
    if (is_long_real<T>(spec.order)) {
      recombine_long<true>(dst, dst, n / 2, spec.real_fwd);
    } else {
      real_post(dst, static_cast<std::int32_t>(n / 2),
                spec.real_fwd ? spec.real_fwd : vrx_pow2_small_real_table<T>(spec.order, true));
    }
  };
  if constexpr (Traits<T>::planes_last_stage && sizeof(T) == sizeof(double)) {
    const bool from_planes = recombines_from_planes(spec);
    if (from_planes || recombines_in_place(spec, src, dst)) {
      const T* table =
          spec.real_fwd ? spec.real_fwd : vrx_pow2_small_real_table<T>(spec.order, true);
      bool recombined = false;
      const auto run_with = [&](auto last) {
        return run<true>(spec, spec.order - 1, InterleavedIn<T>{src}, InterleavedOut<T>{dst},
                         work.get(), last);
      };
      const bool scaled =
          from_planes ? run_with(RecombinedLast<T>{table, &recombined})
                      : run_with(PassBehindLast<T, RealPostPass<T>>{
                            {table, static_cast<std::int32_t>(n / 2), factor}, &recombined});
      // Should the transform have taken another last stage, its output stands in dst as below.
      if (!recombined) recombine(scaled);
      return recombined && !from_planes ? VrxStatus::ok : finished();
    }
  }
  recombine(
      run<true>(spec, spec.order - 1, InterleavedIn<T>{src}, InterleavedOut<T>{dst}, work.get()));
  return finished();
}

template <class T>
VrxStatus forward_real_unscaled(const T* src, T* dst, const void* fft_spec, void* buffer) {
  return forward_real(src, dst, fft_spec, buffer, T(1));
}

// The forward complex transform in place with a caller's pass behind its last stage.
template <class T>
VrxStatus forward_behind(T* data, const void* fft_spec, void* buffer,
                         const VrxPairsBehind<T>& behind, bool* ran) {
  *ran = false;
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::complex); status != VrxStatus::ok) {
    return status;
  }
  if (!data) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if constexpr (Traits<T>::planes_last_stage && sizeof(T) == sizeof(double)) {
    if (passes_behind(spec, spec.order)) {
      const WorkBuffer<T> work(spec, buffer);
      if (work.failed()) return VrxStatus::no_memory;
      run<true>(spec, spec.order, InterleavedIn<T>{data}, InterleavedOut<T>{data}, work.get(),
                PassBehindLast<T, CallersPass<T>>{{&behind}, ran});
      return VrxStatus::ok;
    }
  }
  return complex_entry<T, true>(data, data, fft_spec, buffer);
}

// Whether an inverse of the complex order takes a factor into its last stage: it ends in one, and
// the record's own scale is 1.
template <class T>
bool scales_in_last_stage(const VrxFftSpec<T>& spec, std::int32_t order, T factor) {
  return factor != T(1) && !(spec.inv_scaled && spec.scale != T(1)) &&
         runs_last_stage<false, T, InterleavedIn<T>>(spec, order);
}

// The complex inverse with its outputs then scaled by `factor`, 1 for none, each part one rounded
// product: in its last stage where it may take it, else after the transform.
template <class T>
VrxStatus inverse_scaled(const T* src, T* dst, const void* fft_spec, void* buffer, T factor) {
  const auto* spec = static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (check<T>(fft_spec, VrxStorage::complex) == VrxStatus::ok && src && dst &&
      scales_in_last_stage(*spec, spec->order, factor)) {
    const WorkBuffer<T> work(*spec, buffer);
    if (work.failed()) return VrxStatus::no_memory;
    run<false>(*spec, spec->order, InterleavedIn<T>{src}, InterleavedOut<T>{dst}, work.get(),
               ScaledLastStage<false, T>{factor});
    return VrxStatus::ok;
  }
  const VrxStatus status = complex_entry<T, false>(src, dst, fft_spec, buffer);
  if (status == VrxStatus::ok && factor != T(1)) {
    scale_kernel(factor, dst, static_cast<std::int32_t>(ptrdiff_t{2} << spec->order));
  }
  return status;
}

// Inverse: the half-length values, without the halves, then their inverse transform in place;
// its output then scaled by `factor`, 1 for none, in its last stage where the transform ends in
// one and the record's own scale is 1.
template <class T, bool Pairs>
VrxStatus inverse_real(const T* src, T* dst, const void* fft_spec, void* buffer, T factor) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::real); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  const ptrdiff_t n = ptrdiff_t{1} << spec.order;
  const auto finished = [&] {
    if (factor != T(1)) scale_kernel(factor, dst, static_cast<std::int32_t>(n));
    return VrxStatus::ok;
  };
  if (Pairs && spec.order == Traits<T>::ends_from_destination) {
    // The pairs hold X[1] ... X[N/2 - 1] where perm does.
    dst[0] = src[0];
    dst[1] = src[n];
    if (run_real_codelet<false>(spec, src, dst)) return finished();
  } else if (Pairs && n > 1 && spec.order <= Traits<T>::bands.small_real) {
    // The codelets read the perm layout: X[N/2] beside X[0].
    const T middle = src[n];
    if (src != dst) std::copy(src, src + n, dst);
    dst[1] = middle;
    if (run_real_codelet<false>(spec, dst, dst)) return finished();
  } else if (!Pairs) {
    if (spec.order == Traits<T>::ends_from_destination) {
      dst[0] = src[0];
      dst[1] = src[1];
    }
    if (run_real_codelet<false>(spec, src, dst)) return finished();
  }
  if (spec.order == 0) {
    dst[0] = src[0];
    return finished();
  }
  const WorkBuffer<T> work(spec, buffer);
  if (work.failed()) return VrxStatus::no_memory;
  const T first = src[0], middle = src[Pairs ? n : 1];
  const auto m = static_cast<std::int32_t>(n / 2);
  if (is_long_real<T>(spec.order)) {
    recombine_long<false>(src, dst, m, spec.real_inv);
  } else {
    real_pre(src, dst, m,
             spec.real_inv ? spec.real_inv : vrx_pow2_small_real_table<T>(spec.order, false));
  }
  dst[0] = first + middle;
  dst[1] = first - middle;
  const std::int32_t order = spec.order - 1;
  const InterleavedIn<T> in{dst};
  const InterleavedOut<T> out{dst};
  if (scales_in_last_stage(spec, order, factor)) {
    run<false>(spec, order, in, out, work.get(), ScaledLastStage<false, T>{factor});
    return VrxStatus::ok;
  }
  if (!run<false>(spec, order, in, out, work.get())) scale(spec, false, dst, n);
  return finished();
}

template <class T, bool Pairs>
VrxStatus inverse_real_unscaled(const T* src, T* dst, const void* fft_spec, void* buffer) {
  return inverse_real<T, Pairs>(src, dst, fft_spec, buffer, T(1));
}

// The transforms from the residues read the radix-4 stage table, which large records and those of
// the radix-8 engine do not carry.
template <class T>
bool has_stage_table(const VrxFftSpec<T>& spec) {
  return spec.stage_twiddles && spec.order >= 8 && !is_large<T>(spec.order) &&
         !is_radix8(spec, spec.order);
}

template <class T, bool Forward>
VrxStatus quarters_entry(const T* src, T* dst, const void* fft_spec, void* work) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::complex); status != VrxStatus::ok) {
    return status;
  }
  if (!src || !dst || !work) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (!has_stage_table(spec)) return VrxStatus::order_out_of_range;
  const QuarterTables<T> tables(spec);
  if (tables.failed()) return VrxStatus::no_memory;
  quarters<Forward>(spec, tables, InterleavedIn<T>{src}, InterleavedOut<T>{dst},
                    align64(static_cast<T*>(work)));
  return VrxStatus::ok;
}

template <class T, bool Forward>
VrxStatus quarters_split_entry(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                               const void* fft_spec, void* work) {
  if (const VrxStatus status = check<T>(fft_spec, VrxStorage::split); status != VrxStatus::ok) {
    return status;
  }
  if (!src_re || !src_im || !dst_re || !dst_im || !work) return VrxStatus::null_pointer;
  const auto& spec = *static_cast<const VrxFftSpec<T>*>(fft_spec);
  if (!has_stage_table(spec)) return VrxStatus::order_out_of_range;
  const QuarterTables<T> tables(spec);
  if (tables.failed()) return VrxStatus::no_memory;
  quarters<Forward>(spec, tables, SplitIn<T>{src_re, src_im}, PlanesOut<T>{dst_re, dst_im},
                    align64(static_cast<T*>(work)));
  return VrxStatus::ok;
}

template <class T, VrxStorage Storage>
VrxStatus get_size(std::int32_t order, std::int32_t flag, std::int32_t /*hint*/,
                   std::int32_t* spec_bytes, std::int32_t* init_bytes, std::int32_t* work_bytes) {
  return vrx_pow2_get_size<T>(static_cast<int>(Storage), order, flag, spec_bytes, init_bytes,
                              work_bytes, large_plan<T>);
}

template <class T, VrxStorage Storage>
VrxStatus init(void** slot, std::int32_t order, std::int32_t flag, std::int32_t hint, void* memory,
               void* init_buffer) {
  return vrx_pow2_init<T>(static_cast<int>(Storage), slot, order, flag, hint, memory, init_buffer,
                          Traits<T>::stage_layout, large_plan<T>);
}

template <class T, VrxStorage Storage>
VrxStatus get_buffer_size(const void* spec, std::int32_t* bytes) {
  return vrx_pow2_get_buffer_size<T>(static_cast<int>(Storage), spec, bytes);
}

template <class T>
constexpr VrxFftRoutines<T> routines_of = {
    .get_size = {get_size<T, VrxStorage::complex>, get_size<T, VrxStorage::split>,
                 get_size<T, VrxStorage::real>},
    .init = {init<T, VrxStorage::complex>, init<T, VrxStorage::split>, init<T, VrxStorage::real>},
    .get_buffer_size = {get_buffer_size<T, VrxStorage::complex>,
                        get_buffer_size<T, VrxStorage::split>,
                        get_buffer_size<T, VrxStorage::real>},
    .fwd_c2c = complex_entry<T, true>,
    .inv_c2c = complex_entry<T, false>,
    .inv_c2c_scaled = inverse_scaled<T>,
    .fwd_c2c_rows = complex_rows_entry<T, true>,
    .inv_c2c_rows = complex_rows_entry<T, false>,
    .fwd_c2c_lanes = complex_lanes_entry<T, true>,
    .inv_c2c_lanes = complex_lanes_entry<T, false>,
    .fwd_c2c_behind = forward_behind<T>,
    .fwd_split = split_entry<T, true>,
    .inv_split = split_entry<T, false>,
    .fwd_r2c_perm = forward_real_unscaled<T>,
    .fwd_r2c_perm_scaled = forward_real<T>,
    .inv_c2r_perm = inverse_real_unscaled<T, false>,
    .inv_c2r_pairs = inverse_real_unscaled<T, true>,
    .inv_c2r_perm_scaled = inverse_real<T, false>,
    .inv_c2r_pairs_scaled = inverse_real<T, true>,
    .fwd_quarters = quarters_entry<T, true>,
    .inv_quarters = quarters_entry<T, false>,
    .fwd_split_quarters = quarters_split_entry<T, true>,
    .inv_split_quarters = quarters_split_entry<T, false>,
};

}  // namespace

#ifndef ZOR_POW2_AVX512_ROUTE
template <>
constinit const VrxFftRoutines<float> pow2_routines_by_precision<float>::value = routines_of<float>;
template <>
constinit const VrxFftRoutines<double> pow2_routines_by_precision<double>::value =
    routines_of<double>;
#endif

}  // namespace zor::primitives::ZOR_VARIANT
