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
#include <utility>

#include "butterflies/prime_factor.h"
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

// The fused two-array sums of single precision: the cosine sums of 7 in two chains forward, a
// product rounded and one from the centre, in one chain from the centre backward, each part of
// the third in an order of its own; the second cosine sum of 5 from its first pair up, on AVX-512
// forward in the imaginary parts alone; X_0 of 7 as (a_1 + a_2) + (a_3 + x_0).
template <Sign S>
struct SingleSplitPairs : butterflies::Fused<> {
  static constexpr bool part_orders = true;
  static constexpr butterflies::Order centre_of_part(int p, int /*part*/) {
    using butterflies::chain;
    return p == 7 ? butterflies::order({chain({1, 2}), chain({3, 0})}) : Fused::centre(p);
  }
  static constexpr butterflies::Order cosine_of_part(int p, int k, int part) {
    using butterflies::chain;
    using butterflies::order;
    constexpr bool forward = S == butterflies::forward;
    if (p == 5 && k == 2 && (!forward || this_variant != Variant::v1 || part == 1)) {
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
    return Fused::cosine(p, k);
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
  // The symmetric pairs: the fusing variants' chains from the centre, the pairs from the last
  // down, a lone sine of 3 fused into its outputs, and in single precision the sums of 5 and 7 of
  // their own; elsewhere every product rounded, ascending.
  template <Sign S>
  using Pairs = std::conditional_t<
      !fused, butterflies::Unfused,
      std::conditional_t<sizeof(T) == 8, butterflies::Fused<>, SingleSplitPairs<S>>>;
  // Where the 3-point steps round their sine products before the sums: 12 forward, and in single
  // precision 3 backward and 6 forward.
  template <class Schedule>
  struct RoundedLoneSine : Schedule {
    static constexpr bool lone_sine_unrounded = false;
  };
  template <Sign S, int N>
  static constexpr bool rounds_lone_sine =
      (N == 12 && S == butterflies::forward) ||
      (sizeof(T) == 4 &&
       ((N == 3 && S == butterflies::backward) || (N == 6 && S == butterflies::forward)));
  template <Sign S, int N>
  using PairsOf = std::conditional_t<rounds_lone_sine<S, N>, RoundedLoneSine<Pairs<S>>, Pairs<S>>;
};

template <Sign S, int N, class V>
ZOR_INLINE Rows<V, N> split_network(const Rows<V, N>& x) {
  using namespace butterflies;
  using Traits = SplitTraits<typename V::Scalar>;
  if constexpr (N == 1) {
    return x;
  } else if constexpr (N == 2) {
    return two_point(x[0], x[1]);
  } else if constexpr (N == 4) {
    return four_point<S>(x[0], x[1], x[2], x[3]);
  } else if constexpr (N == 8) {
    return eight_point<Traits::eight, S>(x);
  } else if constexpr (N == 16) {
    return sixteen_point_by_fours<S, Traits::fused>(x);
  } else if constexpr (N == 32) {
    return thirty_two_point_by_four_eights<Traits::eight, S>(x);
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return prime<typename Traits::template PairsOf<S, N>, S>(x);
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED {
      return prime<typename Traits::template Pairs<S>, S>(row);
    };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      using T = typename V::Scalar;
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return cooley_tukey<3, 3>(x, three, twiddle_by, three);
  } else {
    // Good-Thomas: 6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3.
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    using GroupPairs = typename Traits::template PairsOf<S, N>;
    const auto groups = [](auto, const Rows<V, first>& group)
                            ZOR_INLINED { return prime<GroupPairs, S>(group); };
    const auto columns = [](const Rows<V, second>& column) ZOR_INLINED {
      if constexpr (second == 2) {
        return two_point(column[0], column[1]);
      } else if constexpr (second == 3) {
        return prime<typename Traits::template Pairs<S>, S>(column);
      } else {
        return four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return prime_factor<first, second>(x, groups, columns);
  }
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
  const Rows<Split<W>, N> y = split_network<S, N>(x);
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
