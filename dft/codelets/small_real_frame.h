// The two-array codelets of the small real backend: one frame, and one network per length in the
// arithmetic class of the variant.
//
// A register holds the real parts, and another the imaginary parts, of point k of every lane of
// the call. AVX-512 and AVX2 fuse what the networks mark and give the same bits lane for lane;
// AVX rounds every product, and takes 8, and the 8-point transforms of 32, in time with their
// products first; single precision takes them in time on every variant.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "butterflies/small_lengths.h"
#include "butterflies/split.h"
#include "butterflies/split_powers.h"
#include "butterflies/symmetric_pairs.h"
#include "dft/codelets/small_real.h"
#include "primitives/stages/tail.h"
#include "simd/pack.h"
#include "simd/shuffle.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace small_real {

using butterflies::Rows;
using butterflies::Sign;
using butterflies::Split;

// The fused two-array sums of single precision, by the length N of the transform and by whether
// it stores two arrays (`SplitOut`).
// - 5: the second cosine sum from its first pair up, but for the real parts of the 5 forward on
//   AVX-512.
// - 7 (and the classes of 14): X_0 as (a_1 + a_2) + (a_3 + x_0); forward the cosine sums in two
//   chains, a product rounded and one from the centre, each part of the third in an order of its
//   own; backward in one chain from the centre.
// - 11: X_0 as ((a_1 + a_2) + (a_3 + a_4)) + (x_0 + a_5); forward the cosine sums in three chains
//   of two, the last from the centre.
// - 13: X_0 as ((a_1 + a_2) + (a_3 + a_4)) + (x_0 + (a_5 + a_6)), whose imaginary part on
//   AVX-512 forward with two arrays out ends ((x_0 + a_5) + a_6); forward the cosine sums as
//   ((2, 1) + (4, 3)) + (x_0 + (6, 5)); backward, and the sine sums, in chains of their own for
//   each part.
template <Sign S, int N, bool SplitOut = true>
struct SingleSplitPairs : butterflies::Fused<> {
  static constexpr bool part_orders = true;
  static constexpr bool forward = S == butterflies::forward;

  static constexpr butterflies::Order centre_of_part(int p, int part) {
    using butterflies::chain;
    using butterflies::order;
    if (p == 7) return order({chain({1, 2}), chain({3, 0})});
    if (p == 11) return order({chain({1, 2}), chain({3, 4}), chain({0, 5})});
    if (p == 13) {
      const bool late_centre = forward && SplitOut && this_variant == Variant::v1 && part == 1;
      return order(
          {chain({1, 2}), chain({3, 4}), late_centre ? chain({0, 5, 6}) : chain({5, 6, 0})});
    }
    return Fused::centre(p);
  }

  static constexpr butterflies::Order cosine_of_part(int p, int k, int part) {
    using butterflies::chain;
    using butterflies::order;
    if (p == 5 && k == 2 && (N != 5 || !forward || this_variant != Variant::v1 || part == 1)) {
      return order({chain({0, 1, 2})});
    }
    if (p == 7 && forward) {
      return order({chain({2, 1}), k == 3 && part == 1 ? chain({3, 0}) : chain({0, 3})});
    }
    if (p == 7) {
      constexpr int orders[4][2][4] = {{},
                                       {{0, 3, 2, 1}, {0, 3, 2, 1}},
                                       {{0, 2, 1, 3}, {0, 2, 1, 3}},
                                       {{0, 3, 1, 2}, {0, 1, 3, 2}}};
      const int* terms = orders[k][part];
      return order({chain({terms[0], terms[1], terms[2], terms[3]})});
    }
    if (p == 11 && forward) return order({chain({2, 1}), chain({4, 3}), chain({0, 5})});
    if (p == 13 && forward) return order({chain({2, 1}), chain({4, 3}), chain({6, 5, 0})});
    if (p == 13) {
      // [k][part]: a chain of three products and one from the centre, in either order.
      constexpr int orders[7][2][7] = {{},
                                       {{5, 3, 1, 0, 6, 4, 2}, {5, 3, 1, 0, 6, 4, 2}},
                                       {{3, 2, 6, 0, 4, 5, 1}, {4, 5, 6, 0, 3, 2, 1}},
                                       {{3, 5, 4, 0, 6, 2, 1}, {6, 1, 4, 0, 2, 3, 5}},
                                       {{4, 6, 3, 0, 5, 2, 1}, {2, 4, 3, 0, 5, 1, 6}},
                                       {{6, 3, 5, 0, 4, 2, 1}, {1, 2, 5, 0, 4, 6, 3}},
                                       {{3, 4, 2, 0, 5, 6, 1}, {0, 1, 5, 4, 3, 6, 2}}};
      const int* t = orders[k][part];
      return t[0] == 0 ? order({chain({t[0], t[1], t[2], t[3]}), chain({t[4], t[5], t[6]})})
                       : order({chain({t[0], t[1], t[2]}), chain({t[3], t[4], t[5], t[6]})});
    }
    return Fused::cosine(p, k);
  }

  // The sine sums of 13 over the real parts of the differences (part 0), which feed the
  // imaginary outputs, and over the imaginary parts.
  static constexpr butterflies::Order sine_of_part(int p, int k, int part) {
    using butterflies::chain;
    using butterflies::order;
    if (p != 13) return Fused::sine(p, k);
    if (k == 5) {
      constexpr int orders[3][6] = {{4, 1, 2, 3, 5, 6}, {4, 3, 2, 5, 1, 6}, {4, 2, 3, 1, 5, 6}};
      const int* t = orders[part == 0 ? 0 : forward ? 1 : 2];
      return order({chain({t[0], t[1], t[2], t[3], t[4], t[5]})});
    }
    if (k == 6) {
      constexpr int orders[3][6] = {{3, 6, 2, 1, 5, 4}, {6, 4, 1, 5, 3, 2}, {5, 6, 1, 3, 4, 2}};
      const int* t = orders[part == 0 ? 0 : forward ? 1 : 2];
      return order({chain({t[0], t[1], t[2]}), chain({t[3], t[4], t[5]})});
    }
    constexpr int splits[5] = {0, 3, 2, 4, 3};  // the length of the first chain
    constexpr int terms[5][6] = {
        {}, {5, 3, 1, 6, 4, 2}, {2, 1, 4, 3, 5, 6}, {3, 2, 4, 1, 6, 5}, {2, 1, 3, 5, 4, 6}};
    const int* t = terms[k];
    return splits[k] == 2   ? order({chain({t[0], t[1]}), chain({t[2], t[3], t[4], t[5]})})
           : splits[k] == 3 ? order({chain({t[0], t[1], t[2]}), chain({t[3], t[4], t[5]})})
                            : order({chain({t[0], t[1], t[2], t[3]}), chain({t[4], t[5]})});
  }
};

// The unfused two-array sums of single precision: every product rounded, the terms in pairs,
// X_0 and each cosine sum alike: 7 (and the classes of 14) as (1, 2) + (3, x_0), 11 as ((1, 2) +
// (3, 4)) + (5, x_0), 13 as ((1, 2) + (3, 4)) + (x_0 + (5, 6)); the sine sums ascending.
struct SingleUnfusedSplitPairs : butterflies::Unfused {
  static constexpr butterflies::Order centre(int p) { return cosine(p, 0); }
  static constexpr butterflies::Order cosine(int p, int k) {
    using butterflies::chain;
    using butterflies::order;
    if (p == 7) return order({chain({1, 2}), chain({0, 3})});
    if (p == 11) return order({chain({1, 2}), chain({3, 4}), chain({5, 0})});
    if (p == 13) return order({chain({1, 2}), chain({3, 4}), chain({5, 6, 0})});
    return Unfused::cosine(p, k);
  }
};

// What a variant and a precision change in the networks.
template <class T>
struct SplitTraits {
  static constexpr bool fused = simd::fuses;
  // 8, and the 8-point transforms of 32: by split radix in double precision where the variant
  // fuses, in time elsewhere, the turns of single precision fused as those of split radix.
  static constexpr butterflies::EightForm eight = !fused ? butterflies::EightForm::in_time
                                                  : sizeof(T) == 8
                                                      ? butterflies::EightForm::split_radix
                                                      : butterflies::EightForm::in_time_fused;
  // The symmetric pairs of the transforms of length N: the fusing variants' chains from the
  // centre, the pairs from the last down, a lone sine of 3 fused into its outputs; elsewhere every
  // product rounded, ascending, but for double's 14 backward, whose sums meet the centre first;
  // and in single precision the sums of their own.
  template <Sign S, int N>
  using DoublePairs =
      std::conditional_t<fused, butterflies::Fused<>,
                         std::conditional_t<N == 14 && S == butterflies::backward,
                                            butterflies::CentreEarly, butterflies::Unfused>>;
  template <Sign S, int N, bool SplitOut = true>
  using Pairs = std::conditional_t<
      sizeof(T) == 8, DoublePairs<S, N>,
      std::conditional_t<fused, SingleSplitPairs<S, N, SplitOut>, SingleUnfusedSplitPairs>>;
  // Where the 3-point steps round their sine products before the sums: 12 forward, and in single
  // precision 3 backward, 6 and the first stage of 9 forward, and the second stages of 9 and 15.
  template <class Schedule>
  struct RoundedLoneSine : Schedule {
    static constexpr bool lone_sine_unrounded = false;
  };
  template <Sign S, int N>
  static constexpr bool rounds_lone_sine =
      (N == 12 && S == butterflies::forward) ||
      (sizeof(T) == 4 && ((N == 3 && S == butterflies::backward) ||
                          ((N == 6 || N == 9) && S == butterflies::forward)));
  template <Sign S, int N, bool SplitOut = true>
  using PairsOf = std::conditional_t<rounds_lone_sine<S, N>, RoundedLoneSine<Pairs<S, N, SplitOut>>,
                                     Pairs<S, N, SplitOut>>;
  template <Sign S, int N>
  using ColumnPairsOf =
      std::conditional_t<sizeof(T) == 4, RoundedLoneSine<Pairs<S, N>>, Pairs<S, N>>;
  // AVX-512's single 13 forward sums X_0 by the layout of its output.
  template <Sign S, int N>
  static constexpr bool sums_by_layout = fused && sizeof(T) == 4 && this_variant == Variant::v1 &&
                                         S == butterflies::forward && N == 13;
};

// The two-array networks: the powers of two in the variant's forms; the primes, the columns of 9
// and the groups of the prime-factor lengths by the length's pairs, the rows of 9 and the 3-point
// columns by its column pairs.
template <class T, bool SplitOut>
struct SplitFamily {
  using Traits = SplitTraits<T>;
  template <Sign S, int N>
  using Prime = typename Traits::template PairsOf<S, N, SplitOut>;
  template <Sign S, int N, int Step>
  using Stage = std::conditional_t<Step == 0, typename Traits::template PairsOf<S, N>,
                                   typename Traits::template ColumnPairsOf<S, N>>;
  template <Sign S, int N, int G>
  using Group = typename Traits::template PairsOf<S, N>;
  template <Sign S, int N>
  using Column = typename Traits::template ColumnPairsOf<S, N>;

  template <Sign S, class V, int N>
  static ZOR_INLINE Rows<V, N> power_of_two(const Rows<V, N>& x) {
    using namespace butterflies;
    if constexpr (N == 8) {
      return eight_point<Traits::eight, S>(x);
    } else if constexpr (N == 16) {
      return sixteen_point_by_fours<S, Traits::fused>(x);
    } else {
      return thirty_two_point_by_four_eights<Traits::eight, S>(x);
    }
  }
};

template <Sign S, int N, bool SplitOut = true, class V>
ZOR_INLINE Rows<V, N> split_network(const Rows<V, N>& x) {
  return butterflies::small_length_network<SplitFamily<typename V::Scalar, SplitOut>, S, N>(x);
}

// The scalars of a row that a call covers: none, some pairs, or the whole register (`lanes`).
template <class T>
ZOR_INLINE int scalars_of(std::int32_t columns) {
  constexpr int lanes = simd::Pack<T>::lanes;
  if (this_variant == Variant::v1 && columns <= 0) return 0;
  return columns >= 1 && 2 * columns < lanes ? 2 * columns : lanes;
}

// Every point is loaded before the first store, so that the output may be the input.
template <class T, Sign S, int N>
ZOR_INLINE void split_codelet(const T* re_in, const T* im_in, std::int32_t in_stride, T* re_out,
                              T* im_out, std::int32_t out_stride, std::int32_t columns,
                              bool pairs_out) {
  using W = simd::Pack<T>;
  using primitives::ZOR_VARIANT::load_part;
  using primitives::ZOR_VARIANT::store_part;
  const int scalars = scalars_of<T>(columns);
  if (scalars == 0) return;
  Rows<Split<W>, N> x;
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    const std::ptrdiff_t at = 2 * std::ptrdiff_t{k} * in_stride;
    x[k] = {load_part<W>(re_in + at, scalars), load_part<W>(im_in + at, scalars)};
  }
  Rows<Split<W>, N> y;
  if constexpr (SplitTraits<T>::template sums_by_layout<S, N>) {
    y = pairs_out ? split_network<S, N, false>(x) : split_network<S, N, true>(x);
  } else {
    y = split_network<S, N>(x);
  }
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    const std::ptrdiff_t at = 2 * std::ptrdiff_t{k} * out_stride;
    if (pairs_out) {
      // (re, im) of each lane in order, over two registers.
      store_part(re_out + at, simd::interleave_low(y[k].re, y[k].im), 2 * scalars);
      if (scalars > W::lanes / 2) {
        store_part(re_out + at + W::lanes, simd::interleave_high(y[k].re, y[k].im),
                   2 * scalars - W::lanes);
      }
    } else {
      store_part(re_out + at, y[k].re, scalars);
      store_part(im_out + at, y[k].im, scalars);
    }
  }
}

template <class T, int N>
void forward_codelet(const T* re_in, const T* im_in, std::int32_t in_stride, T* re_out, T* im_out,
                     std::int32_t out_stride, std::int32_t columns, std::uint32_t split) {
  split_codelet<T, butterflies::forward, N>(re_in, im_in, in_stride, re_out, im_out, out_stride,
                                            columns, split == 0);
}

template <class T, int N>
void backward_codelet(const T* re_in, const T* im_in, std::int32_t in_stride, T* re_out, T* im_out,
                      std::int32_t out_stride, std::int32_t columns) {
  split_codelet<T, butterflies::backward, N>(re_in, im_in, in_stride, re_out, im_out, out_stride,
                                             columns, false);
}

inline constexpr int split_lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

template <class T>
constexpr DftSmallRealCodeletTables<T> codelet_tables(const DftSqCubeColumnTables<T>* columns) {
  DftSmallRealCodeletTables<T> tables{};
  tables.columns = simd::Pack<T>::lanes / 2;
  tables.interleaved = columns;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((tables.split_forward[small_real_entry(split_lengths[I])] =
          &forward_codelet<T, split_lengths[I]>,
      tables.split_backward[small_real_entry(split_lengths[I])] =
          &backward_codelet<T, split_lengths[I]>),
     ...);
  }(std::make_index_sequence<std::size(split_lengths)>{});
  return tables;
}

}  // namespace small_real
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
