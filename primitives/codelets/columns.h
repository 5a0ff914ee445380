// Transforms of 8 to 64 points as two passes over columns in the widest vectors.
//
// n = R1 R2: column j holds x_(j + R2 r). Pass 1 transforms the columns, C at a time in one
// register; C x C blocks are transposed, so that a register holds C outputs k of one column;
// pass 2 transforms across the columns and stores X_(k + R1 m) for C adjacent k at once. The
// twiddles w^(jk) are register products before or after the transposition, as the codelet says;
// a lane of exponent 0 in such a product is multiplied by 1 + 0i like the others. Transforms that
// lie side by side run the same steps on each value with one transform to a lane and one column
// to a register, which needs no transposition.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

#include "butterflies/power_of_two.h"
#include "butterflies/split.h"
#include "simd/staging.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;

// Where a columns codelet multiplies by its scale.
enum class ColumnScale {
  first_level,   // x_t and x_(t + n/2): s x_(t + n/2) rounded, s x_t fused into both
  second_level,  // the other operands of a 4-point first pass, s fused in as above
  outputs,       // each output, rounded
  inputs,        // each input, rounded
  last_pass,     // the first level of the 8-point last pass and its products by sqrt(1/2)
};

// How the twiddles of a lane of exponent 0, which takes 1 + 0i, store -sin 0: as +0, or as the
// negation of the sine, -0. Interleaved lanes add the products of (sin, -sin); split lanes hold
// -sin and take it as stored.
enum class ZeroSines { positive, negated };

// The cosines and sines of one register of twiddles, lane c having the exponent
// (j + c dj)(k + c dk) of w = exp(-2 pi i / N); interleaved lanes hold (cos, cos) and (sin, -sin),
// split lanes cos and -sin. A vanishing entry is +0, but -sin 0 with ZeroSines::negated.
template <class W, bool Interleaved, int N, int J, int DJ, int K, int DK, ZeroSines Z>
struct TwiddleVectors {
  using T = typename W::Scalar;
  static constexpr int values = Interleaved ? W::lanes / 2 : W::lanes;
  static constexpr auto parts(bool sines) {
    std::array<T, W::lanes> parts{};
    for (int c = 0; c < values; ++c) {
      const int exponent = (J + c * DJ) * (K + c * DK);
      butterflies::Angle<T> angle;
      if constexpr (N == 128) {
        angle = butterflies::root_of_128<T>(exponent);
      } else {
        angle = butterflies::root_of_64<T>(exponent * 64 / N);
      }
      const T minus = Z == ZeroSines::negated ? -angle.sine : T(0) - angle.sine;
      if (Interleaved) {
        parts[2 * c] = sines ? angle.sine : angle.cosine;
        parts[2 * c + 1] = sines ? minus : angle.cosine;
      } else {
        parts[c] = sines ? minus : angle.cosine;
      }
    }
    return parts;
  }
  static constexpr std::array<T, W::lanes> cosines = parts(false);
  static constexpr std::array<T, W::lanes> sines = parts(true);
};

// Complex values interleaved in one array.
template <class W, ZeroSines Z>
struct Interleaved {
  using T = typename W::Scalar;
  using Register = W;
  using Value = W;
  using Source = const T*;
  using Destination = T*;
  static constexpr int per_register = W::lanes / 2;
  // The columns of one transform that a register of W holds, by which a plan groups its twiddles.
  static constexpr int plan_width = W::lanes / 2;

  ZOR_INLINE static Value load(Source src, int index) { return W::load(src + 2 * index); }
  ZOR_INLINE static void store(Destination dst, int index, Value value) {
    simd::store(dst + 2 * index, value);
  }
  ZOR_INLINE static void transpose(Value* square) { simd::transpose<2>(square); }
  // `kept` in the register's first complex value, `other` in the rest.
  ZOR_INLINE static Value first_kept(Value kept, Value other) {
    return simd::select_lanes(0, 2, kept, other);
  }

  template <butterflies::TwiddleOrder O, Sign S, int N, int J, int DJ, int K, int DK>
  ZOR_INLINE static Value twiddled(Value z) {
    using Vectors = TwiddleVectors<W, true, N, J, DJ, K, DK, Z>;
    return butterflies::twiddle<O, S>(z, W::load(Vectors::cosines.data()),
                                      W::load(Vectors::sines.data()));
  }
};

// Groups of transforms side by side, one complex element apart: element i of transform c at
// at + 2 c + i stride scalars; each group fills the complex lanes of a register.
template <class T>
struct SideBySide {
  T* at;
  std::ptrdiff_t stride;
  std::ptrdiff_t groups;
};

// The scalar of an interleaved source: a pointer's, or that of transforms side by side.
template <class Source>
struct ScalarOfSource {
  using Type = std::remove_const_t<std::remove_pointer_t<Source>>;
};

template <class T>
struct ScalarOfSource<SideBySide<T>> {
  using Type = std::remove_const_t<T>;
};

template <class Source>
using ScalarOf = typename ScalarOfSource<Source>::Type;

// The transforms of one register's complex lanes side by side, each lane with the bits of the
// interleaved codelet in W: a register holds one element of each, so that the columns need no
// transposition, and every twiddle is one angle in every lane.
template <class W, ZeroSines Z>
struct InterleavedLanes {
  using T = typename W::Scalar;
  using Register = W;
  using Value = W;
  using Source = SideBySide<const T>;
  using Destination = SideBySide<T>;
  static constexpr int per_register = 1;
  static constexpr int plan_width = W::lanes / 2;
  static constexpr bool side_by_side = true;

  // As many groups go through the passes together as 32 KiB of their stages hold: a first-level
  // cache of them ran faster than half of one.
  static constexpr int ways(std::size_t stage_bytes) {
    return std::max(1, static_cast<int>(32768 / stage_bytes));
  }
  template <class Side>
  ZOR_INLINE static Side way(Side side, std::ptrdiff_t group) {
    return {side.at + 2 * plan_width * group, side.stride, 1};
  }

  ZOR_INLINE static Value load(Source src, int index) {
    return W::load(src.at + index * src.stride);
  }
  ZOR_INLINE static void store(Destination dst, int index, Value value) {
    simd::store(dst.at + index * dst.stride, value);
  }
  ZOR_INLINE static void transpose(Value* /*square*/) {}
  ZOR_INLINE static Value first_kept(Value kept, Value /*other*/) { return kept; }

  template <butterflies::TwiddleOrder O, Sign S, int N, int J, int DJ, int K, int DK>
  ZOR_INLINE static Value twiddled(Value z) {
    using Vectors = TwiddleVectors<W, true, N, J, 0, K, 0, Z>;
    return butterflies::twiddle<O, S>(z, W::load(Vectors::cosines.data()),
                                      W::load(Vectors::sines.data()));
  }
};

template <class T>
struct SplitSource {
  const T* re;
  const T* im;
};

template <class T>
struct SplitDestination {
  T* re;
  T* im;
};

// Real parts in one array and imaginary parts in another.
template <class W, ZeroSines Z>
struct SplitParts {
  using T = typename W::Scalar;
  using Register = W;
  using Value = butterflies::Split<W>;
  using Source = SplitSource<T>;
  using Destination = SplitDestination<T>;
  static constexpr int per_register = W::lanes;
  static constexpr int plan_width = per_register;

  ZOR_INLINE static Value load(Source src, int index) {
    return {W::load(src.re + index), W::load(src.im + index)};
  }
  ZOR_INLINE static void store(Destination dst, int index, Value value) {
    simd::store(dst.re + index, value.re);
    simd::store(dst.im + index, value.im);
  }
  ZOR_INLINE static void transpose(Value* square) {
    W re[per_register], im[per_register];
    ZOR_UNROLL
    for (int i = 0; i < per_register; ++i) re[i] = square[i].re, im[i] = square[i].im;
    simd::transpose(re);
    simd::transpose(im);
    ZOR_UNROLL
    for (int i = 0; i < per_register; ++i) square[i] = {re[i], im[i]};
  }

  template <butterflies::TwiddleOrder O, Sign S, int N, int J, int DJ, int K, int DK>
  ZOR_INLINE static Value twiddled(Value z) {
    using Vectors = TwiddleVectors<W, false, N, J, DJ, K, DK, Z>;
    return butterflies::twiddle_by_negated_sines<O, S>(z, W::load(Vectors::cosines.data()),
                                                       W::load(Vectors::sines.data()));
  }
};

// N split values of one scalar per part: loaded, passed through `network`, stored.
template <int N, class T, class Network>
ZOR_INLINE void split_scalars(const T* src_re, const T* src_im, T* dst_re, T* dst_im,
                              Network network) {
  using Scalar = simd::Lane<T>;
  Rows<butterflies::Split<Scalar>, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = {Scalar::load(src_re + j), Scalar::load(src_im + j)};
  const Rows<butterflies::Split<Scalar>, N> y = network(x);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    store(dst_re + k, y[k].re);
    store(dst_im + k, y[k].im);
  }
}

// Split arrays taken into interleaved registers: the real parts into the even lanes and the
// imaginary parts into the odd ones, and back out at the store.
template <class W, ZeroSines Z>
struct InterleavedFromSplit : Interleaved<W, Z> {
  using T = typename W::Scalar;
  using Half = simd::Half<W>;
  using Source = SplitSource<T>;
  using Destination = SplitDestination<T>;
  static constexpr int per_register = W::lanes / 2;

  ZOR_INLINE static W load(Source src, int index) {
    const W parts = simd::join(Half::load(src.re + index), Half::load(src.im + index));
    return simd::permute(parts, [](int lane) { return lane / 2 + lane % 2 * (W::lanes / 2); });
  }
  ZOR_INLINE static void store(Destination dst, int index, W value) {
    const W parts = simd::permute(
        value, [](int lane) { return lane % (W::lanes / 2) * 2 + lane / (W::lanes / 2); });
    simd::store(dst.re + index, simd::low_half(parts));
    simd::store(dst.im + index, simd::high_half(parts));
  }
};

// Where the groups of columns take their twiddles: group g, block b of outputs, before the
// transposition or after it.
enum class TwiddlesBefore {
  all_but_the_first_group,
  none,
  all,
  the_first_block,  // of the one group of length 8
};

constexpr bool twiddles_before(TwiddlesBefore rule, int group, int block) {
  switch (rule) {
    case TwiddlesBefore::all_but_the_first_group: return group > 0;
    case TwiddlesBefore::none: return false;
    case TwiddlesBefore::all: return true;
    default: return block == 0;
  }
}

// What a columns codelet fixes: its passes, its scale and its twiddles. With `KeepsUnits` the
// outputs k = 0 that share a register with twiddled ones after the transposition keep their
// values rather than being multiplied by 1 + 0i.
template <int R1, butterflies::TwiddleOrder Twiddles, butterflies::HalfRootForm HalfRoot,
          ColumnScale Scaling, TwiddlesBefore Before, bool KeepsUnits = false>
struct ColumnPlan {
  static constexpr int first_radix = R1;
  static constexpr bool keeps_units = KeepsUnits;
  static constexpr butterflies::TwiddleOrder twiddles = Twiddles;
  static constexpr butterflies::HalfRootForm half_root = HalfRoot;
  static constexpr ColumnScale scaling = Scaling;
  static constexpr bool before(int group, int block) {
    return twiddles_before(Before, group, block);
  }
};

// The 8-point transform with the scale s after its first level: A_r = u_r + u_(r+4) and
// d_r = u_r - u_(r+4), the rounded products h d_1 and h d_3 taking s. s A_2, s A_3 and s h d_3 are
// rounded; every other product by s fuses into the sum or difference after it where the variant
// fuses. The unscaled network of the pass, F, fixes which differences are taken the other way
// round:
// - upper_reversed: d_2 = u_6 - u_2, d_3 = u_7 - u_3 and s A_3 - s A_1;
// - rotated_together: h (u_7 - u_3) and s A_3 - s A_1, d_2 as it stands;
// - otherwise (fused_into_both) none.
template <butterflies::HalfRootForm F, Sign S, class V, class Factor>
ZOR_INLINE Rows<V, 8> eight_point_scaled_after_first_level(const Rows<V, 8>& u, Factor s) {
  using butterflies::HalfRootForm;
  using T = typename Factor::Scalar;
  constexpr T h = butterflies::OctantRoots<T>::cosine[8];
  const auto turned = [](V z) ZOR_INLINED { return butterflies::quarter_turn<S>(z); };
  Rows<V, 4> a;
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) a[r] = u[r] + u[r + 4];
  const V a2 = rounded(s * a[2]), a3 = rounded(s * a[3]);
  const V e0 = s * a[0] + a2, e1 = s * a[0] - a2, f0 = s * a[1] + a3;
  const V d0 = u[0] - u[4], d1 = u[1] - u[5];
  const V h1 = rounded(h * d1);
  if constexpr (F == HalfRootForm::fused_into_both) {
    // (A0 - A2) -+ i (A1 - A3); (d0 +- p) -+ i (d2 +- q), p = h d1 - h d3 and q = h d1 + h d3.
    const V d2 = u[2] - u[6], d3 = u[3] - u[7];
    const V f1 = s * a[1] - a3;
    const V t = rounded(s * rounded(h * d3));
    const V p = s * h1 - t, q = s * h1 + t;
    const V plus = s * d0 + p, minus = s * d0 - p, up = s * d2 + q, down = s * d2 - q;
    return {e0 + f0, plus + turned(up),    e1 + turned(f1), minus - turned(down),
            e0 - f0, minus + turned(down), e1 - turned(f1), plus - turned(up)};
  } else {
    constexpr Sign counter = butterflies::opposite(S);  // the forward transform's +i
    const auto countered = [](V z) ZOR_INLINED { return butterflies::quarter_turn<counter>(z); };
    const V f1 = a3 - s * a[1];
    const V t = rounded(s * rounded(h * (u[7] - u[3])));
    const V g = s * h1 + t, k = t - s * h1;
    const V p = s * d0 + g, q = s * d0 - g;
    if constexpr (F == HalfRootForm::upper_reversed) {
      const V d2 = u[6] - u[2];
      const V r = s * d2 + k, v = k - s * d2;
      return {e0 + f0, p + countered(r), e1 + countered(f1), q + countered(v),
              e0 - f0, q - countered(v), e1 - countered(f1), p - countered(r)};
    } else {
      static_assert(F == HalfRootForm::rotated_together);
      const V d2 = u[2] - u[6];
      const V r = k - s * d2, v = s * d2 + k;
      return {e0 + f0, p + countered(r), e1 + countered(f1), q + countered(v),
              e0 - f0, q - countered(v), e1 - countered(f1), p - countered(r)};
    }
  }
}

template <class Plan, Sign S, int R, class V, class Scale>
ZOR_INLINE Rows<V, R> pass(const Rows<V, R>& x, Scale scale) {
  if constexpr (R == 8 && Plan::scaling == ColumnScale::last_pass &&
                !std::is_same_v<Scale, Unscaled>) {
    return eight_point_scaled_after_first_level<Plan::half_root, S>(x, scale);
  } else if constexpr (R == 8 && Plan::half_root == butterflies::HalfRootForm::twiddled_halves) {
    return butterflies::eight_point_twiddled_halves<Plan::twiddles, S>(x, scale);
  } else if constexpr (R == 2) {
    return butterflies::two_point(x[0], x[1], scale);
  } else if constexpr (R == 16) {
    return butterflies::sixteen_point_rotated_pairs<S>(x, scale);
  } else if constexpr (R == 4 && Plan::scaling == ColumnScale::second_level &&
                       !std::is_same_v<Scale, Unscaled>) {
    return butterflies::four_point_scaled_late<S>(x, scale);
  } else if constexpr (R == 4) {
    return butterflies::four_point<S>(x, scale);
  } else {
    return butterflies::eight_point_half_root<Plan::half_root, S>(x, scale);
  }
}

// The two passes of a columns codelet over one register's worth of transforms. Between them,
// z[j][b] holds column j's outputs b C ... b C + C - 1; `scale` is a register or Unscaled.
template <class Layout, class Plan, Sign S, int N>
struct ColumnPasses {
  using Value = typename Layout::Value;
  using W = typename Layout::Register;
  static constexpr int c_per = Layout::per_register;
  // The plan groups its columns and outputs by those of one transform in a register, also where a
  // register holds one column of several transforms.
  static constexpr int width = Layout::plan_width;
  static constexpr int r1 = Plan::first_radix;
  static constexpr int r2 = N / r1;
  static constexpr int groups = r2 / c_per;
  static constexpr int blocks = r1 / c_per;
  using Stage = Rows<Rows<Value, blocks>, r2>;
  // Where the columns fill the registers, leaving none for the arithmetic, they wait in memory
  // for pass 2, each group's written before the next is read.
  static constexpr bool staged =
      groups * r1 * int(sizeof(Value) / sizeof(W)) >= simd::vector_registers;

  // Column group g through pass 1, its twiddles and its transposition.
  template <int g, class Scale>
  ZOR_INLINE static void first(typename Layout::Source src, Stage& z, Scale scale) {
    constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
    const auto first_scale = [&]() ZOR_INLINED {
      if constexpr (scaled && (Plan::scaling == ColumnScale::first_level ||
                               Plan::scaling == ColumnScale::second_level)) {
        return scale;
      } else {
        return Unscaled{};
      }
    }();
    Rows<Value, r1> rows;
    ZOR_UNROLL
    for (int r = 0; r < r1; ++r) {
      rows[r] = Layout::load(src, g * c_per + r2 * r);
      if constexpr (scaled && Plan::scaling == ColumnScale::inputs) {
        rows[r] = rounded(scale * rows[r]);
      }
    }
    Rows<Value, r1> y = pass<Plan, S, r1>(rows, first_scale);  // y[k]: columns g C ..., output k
    unrolled<r1 - 1>([&](auto at) ZOR_INLINED {
      constexpr int k = at + 1;
      if constexpr (Plan::before(g * c_per / width, k / width)) {
        y[k] = Layout::template twiddled<Plan::twiddles, S, N, g * c_per, 1, k, 0>(y[k]);
      }
    });
    unrolled<blocks>([&](auto b) ZOR_INLINED {
      Value square[c_per];
      ZOR_UNROLL
      for (int i = 0; i < c_per; ++i) square[i] = y[b * c_per + i];
      Layout::transpose(square);
      unrolled<c_per>([&](auto i) ZOR_INLINED {
        constexpr int j = g * c_per + i;
        if constexpr (j > 0 && !Plan::before(j / width, b * c_per / width)) {
          const Value product =
              Layout::template twiddled<Plan::twiddles, S, N, j, 0, b * c_per, 1>(square[i]);
          if constexpr (Plan::keeps_units) {
            square[i] = b == 0 ? Layout::first_kept(square[i], product) : product;
          } else {
            square[i] = product;
          }
        }
        z[j][b] = square[i];
      });
    });
  }

  // Block b of outputs through pass 2.
  template <class Scale>
  ZOR_INLINE static void last(int b, const Stage& z, typename Layout::Destination dst,
                              Scale scale) {
    Rows<Value, r2> row;
    ZOR_UNROLL
    for (int j = 0; j < r2; ++j) row[j] = z[j][b];
    const Rows<Value, r2> out = [&]() ZOR_INLINED {
      if constexpr (Plan::scaling == ColumnScale::last_pass) {
        return pass<Plan, S, r2>(row, scale);
      } else {
        return pass<Plan, S, r2>(row, Unscaled{});
      }
    }();
    ZOR_UNROLL
    for (int m = 0; m < r2; ++m) {
      if constexpr (!std::is_same_v<Scale, Unscaled> && Plan::scaling == ColumnScale::outputs) {
        Layout::store(dst, b * c_per + r1 * m, rounded(scale * out[m]));
      } else {
        Layout::store(dst, b * c_per + r1 * m, out[m]);
      }
    }
  }
};

template <class Layout, class Plan, Sign S, int N, class Scale>
ZOR_INLINE void columns(typename Layout::Source src, typename Layout::Destination dst,
                        Scale scalar_scale) {
  using Passes = ColumnPasses<Layout, Plan, S, N>;
  const auto scale = [&]() ZOR_INLINED {
    if constexpr (!std::is_same_v<Scale, Unscaled>) {
      return Passes::W::broadcast(scalar_scale);
    } else {
      return Unscaled{};
    }
  }();
  if constexpr (requires { Layout::side_by_side; }) {
    // Up to `ways` groups of transforms go through each column group, and then each block of
    // outputs, one after another, while the lines and pages of the caller's columns serve them
    // all.
    constexpr int ways = Layout::ways(sizeof(typename Passes::Stage));
    typename Passes::Stage z[ways];
    for (std::ptrdiff_t first = 0; first < src.groups; first += ways) {
      const int count = static_cast<int>(std::min<std::ptrdiff_t>(ways, src.groups - first));
      unrolled<Passes::groups>([&](auto g) ZOR_INLINED {
        for (int w = 0; w < count; ++w) {
          Passes::template first<g>(Layout::way(src, first + w), z[w], scale);
        }
        simd::keep_in_memory(z);
      });
      ZOR_UNROLL
      for (int b = 0; b < Passes::blocks; ++b) {
        for (int w = 0; w < count; ++w) Passes::last(b, z[w], Layout::way(dst, first + w), scale);
      }
    }
  } else {
    typename Passes::Stage z;
    unrolled<Passes::groups>([&](auto g) ZOR_INLINED {
      Passes::template first<g>(src, z, scale);
      if constexpr (Passes::staged) simd::keep_in_memory(z);
    });
    ZOR_UNROLL
    for (int b = 0; b < Passes::blocks; ++b) Passes::last(b, z, dst, scale);
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
