// The column codelets of the small square and cube backends: one frame, and one network per
// length in the arithmetic class of the variant.
//
// A register holds point k of every column of the call: as many adjacent complex columns as the
// variant's vector holds. The fused class (AVX-512, AVX2) fuses what the networks mark; the
// unfused one (AVX, SSE4.2, SSSE3) rounds every product, and its members give the same bits
// column for column whatever their width. The full-width codelets of AVX2, and of AVX-512 in
// single precision, group a few sums of 10, 13, 14, 15 and 16 apart from their masked ones.
// AVX-512's double codelets come in two sets: the complex transforms' keeps the kinds together
// and runs 16 by rows of four, the real transforms' computes AVX2's arithmetic column for column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "butterflies/column_pairs.h"
#include "butterflies/small_lengths.h"
#include "butterflies/symmetric_pairs.h"
#include "dft/codelets/sqcube_columns.h"
#include "dft/codelets/sqcube_rows.h"
#include "simd/memory.h"
#include "simd/pack.h"

namespace zor::dft {
namespace ZOR_VARIANT {
namespace sqcube {

using butterflies::Rows;
using butterflies::Sign;

enum class ColumnKind { full, masked };

// The codelets of the complex transforms, and those that the real transforms run down their half
// spectrum.
enum class ColumnSet { complex, real };

// What a variant, a precision and a set change in the column networks. Sets that agree share one
// form, and so their codelets.
template <bool KindsApart, bool ByRowsOfFour>
struct ColumnForm {
  static constexpr bool fused = simd::fuses;
  static constexpr bool kinds_apart = KindsApart;
  static constexpr bool by_rows_of_four = ByRowsOfFour;
};

template <class T, ColumnSet Set>
inline constexpr bool avx512_complex_double =
    this_variant == Variant::v1 && sizeof(T) == 8 && Set == ColumnSet::complex;

template <class T, ColumnSet Set>
using ColumnTraits = ColumnForm<this_variant == Variant::v2 ||
                                    (this_variant == Variant::v1 && !avx512_complex_double<T, Set>),
                                avx512_complex_double<T, Set>>;

// y_0 of 13 from the centre and the last pair: ((x_0 + a_6) + (a_5 + a_4)) + ((a_3 + a_1) + a_2).
template <class Schedule>
struct ThirteenCentreFirst : Schedule {
  static constexpr butterflies::Order centre(int p) {
    return p == 13 ? butterflies::ThirteenInTwoChains::centre(p) : Schedule::centre(p);
  }
};

// The schedules of the symmetric pairs: the first group's, and that of the later groups of a
// prime-factor length, whose cosine chains AVX2's full-width 10, 14 and 15 take by their
// constants.
template <class Traits, ColumnKind K>
struct PairSchedules {
  static constexpr bool apart = Traits::kinds_apart && K == ColumnKind::full;
  using First = std::conditional_t<
      Traits::fused,
      butterflies::TurnedDifferences<std::conditional_t<
          apart, ThirteenCentreFirst<butterflies::Fused<>>, butterflies::Fused<>>>,
      butterflies::TurnedDifferences<butterflies::Unfused>>;
  using Later =
      std::conditional_t<apart, butterflies::TurnedDifferences<butterflies::Fused<true>>, First>;
};

// The column networks: the powers of two of the form, the first group's schedule for every
// prime, every step of 9 and the 3-point columns, the later groups' for the later groups.
template <class Traits, ColumnKind K>
struct ColumnFamily {
  using Pairs = PairSchedules<Traits, K>;
  template <Sign S, int N>
  using Prime = typename Pairs::First;
  template <Sign S, int N, int Step>
  using Stage = typename Pairs::First;
  template <Sign S, int N, int G>
  using Group = std::conditional_t<G == 0, typename Pairs::First, typename Pairs::Later>;
  template <Sign S, int N>
  using Column = typename Pairs::First;

  template <Sign S, class V, int N>
  static ZOR_INLINE Rows<V, N> power_of_two(const Rows<V, N>& x) {
    using namespace butterflies;
    if constexpr (N == 8) {
      return eight_point_half_root<HalfRootForm::fused_into_both, S>(x, Unscaled{});
    } else if constexpr (N == 16 && Traits::by_rows_of_four) {
      return sixteen_point_paired_rotations<S>(x);
    } else if constexpr (N == 16 && Traits::fused) {
      return sixteen_point_column_pairs < S, K == ColumnKind::masked > (x);
    } else if constexpr (N == 16) {
      return sixteen_point_rotated_pairs<S>(x, Unscaled{});
    } else {
      // The rows of eight take sqrt(1/2) as the length 8 does; the other ways of writing its
      // differences give the same bits, since rounding commutes with negation.
      return thirty_two_point_by_rows_of_eight<TwiddleOrder::cosine_fused, S, V, true>(x);
    }
  }
};

template <class Traits, ColumnKind K, Sign S, int N, class V>
ZOR_INLINE Rows<V, N> column_network(const Rows<V, N>& x) {
  return butterflies::small_length_network<ColumnFamily<Traits, K>, S, N>(x);
}

// Adjacent complex columns in one register.
template <class T>
inline constexpr int register_columns = simd::vector_bytes / (2 * int{sizeof(T)});

// Every point is loaded before the first store, so that out may be in.
template <class T, class Form, ColumnKind K, Sign S, int N>
void column_codelet(const T* in, std::int32_t in_stride, T* out, std::int32_t out_stride,
                    int lanes) {
  using V = simd::Pack<T>;
  Rows<V, N> x;
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    const T* point = in + 2 * std::ptrdiff_t{k} * in_stride;
    if constexpr (K == ColumnKind::full) {
      x[k] = V::load(point);
    } else {
      x[k] = simd::load_first<V>(point, lanes);
    }
  }
  const Rows<V, N> y = column_network<Form, K, S, N>(x);
  ZOR_UNROLL
  for (int k = 0; k < N; ++k) {
    T* point = out + 2 * std::ptrdiff_t{k} * out_stride;
    if constexpr (K == ColumnKind::full) {
      simd::store(point, y[k]);
    } else {
      simd::store_first(point, y[k], lanes);
    }
  }
}

template <class T, class Form, Sign S, int N>
void full_columns(const T* in, std::int32_t in_stride, T* out, std::int32_t out_stride) {
  column_codelet<T, Form, ColumnKind::full, S, N>(in, in_stride, out, out_stride, 0);
}

// A count above the register's columns takes them all. AVX-512 moves the lanes of its mask, and
// so nothing for a count of 0 or below; the others take such a count as the whole register too.
// In single precision a count of the whole register gives the full-width codelet's bits.
template <class T, class Form, Sign S, int N>
void masked_columns(const T* in, std::int32_t in_stride, T* out, std::int32_t out_stride,
                    std::int32_t columns) {
  constexpr int most = register_columns<T>;
  if (this_variant == Variant::v1 && columns <= 0) return;
  if (sizeof(T) == 4 && columns >= most) {
    full_columns<T, Form, S, N>(in, in_stride, out, out_stride);
    return;
  }
  const int taken = columns >= 1 && columns < most ? columns : most;
  column_codelet<T, Form, ColumnKind::masked, S, N>(in, in_stride, out, out_stride, 2 * taken);
}

inline constexpr int column_lengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 32};

// Lengths 1 and 2 are the same function in both directions.
template <class T, ColumnSet Set>
constexpr DftSqCubeColumnTables<T> column_tables() {
  using Form = ColumnTraits<T, Set>;
  DftSqCubeColumnTables<T> tables{};
  tables.columns = register_columns<T>;
  tables.masked_columns = register_columns<T> > 1 ? register_columns<T> : 0;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          constexpr int n = column_lengths[I];
          constexpr Sign backward = n <= 2 ? butterflies::forward : butterflies::backward;
          tables.full[0][sqcube_slot(n)] = &full_columns<T, Form, butterflies::forward, n>;
          tables.full[1][sqcube_slot(n)] = &full_columns<T, Form, backward, n>;
          if (tables.masked_columns) {
            tables.masked[0][sqcube_slot(n)] = &masked_columns<T, Form, butterflies::forward, n>;
            tables.masked[1][sqcube_slot(n)] = &masked_columns<T, Form, backward, n>;
          }
          if constexpr (rows_group<T, n>) {
            tables.row_groups[0][sqcube_slot(n)] = &row_groups<T, butterflies::forward, n>;
            tables.row_groups[1][sqcube_slot(n)] = &row_groups<T, butterflies::backward, n>;
          }
        }(),
        ...);
  }(std::make_index_sequence<std::size(column_lengths)>{});
  return tables;
}

}  // namespace sqcube
}  // namespace ZOR_VARIANT
}  // namespace zor::dft
