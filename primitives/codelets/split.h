// The split complex transforms of power-of-two lengths up to 64.
//
// Lengths 1, 2 and 4 are scalar; 8 to 64 run as columns, the real and the imaginary parts of C
// columns in a pair of registers, but on SSE, where 8 to 32 run the interleaved networks.
#pragma once

#include "primitives/codelets/columns.h"
#include "primitives/codelets/complex.h"
#include "primitives/codelets/complex_traits.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::Split;

// The registers of lengths 16 to 64 hold four columns; length 8 holds two. The SSE variants
// hold two throughout.
inline constexpr int split_wide_bytes = simd::vector_bytes > 16 ? 32 : 16;

template <class Traits, int N>
using SplitPlan = ColumnPlan<N == 64 ? 8 : 4, Traits::twiddles, Traits::split_half_root,
                             N == 16 ? ColumnScale::second_level : ColumnScale::outputs,
                             N == 8    ? TwiddlesBefore::the_first_block
                             : N == 64 ? TwiddlesBefore::all_but_the_first_group
                                       : TwiddlesBefore::all>;

// The SSE variants' split members take the interleaved networks of SSSE3, the pairs of 16
// included.
template <class Traits>
struct SplitNetworkTraits : Traits {
  static constexpr bool sixteen_by_parts = false;
};

template <class Scalar, class Scale>
ZOR_INLINE Split<Scalar> part_times(Split<Scalar> value, Scale scale) {
  if constexpr (std::is_same_v<Scale, butterflies::Unscaled>) {
    return value;
  } else {
    return rounded(Scalar::broadcast(scale) * value);
  }
}

// A whole transform; `scale` is a double or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void split_transform(const double* src_re, const double* src_im, double* dst_re,
                                double* dst_im, Scale scale) {
  using Scalar = simd::Lane<double>;
  if constexpr (N <= 4) {
    split_scalars<N>(
        src_re, src_im, dst_re, dst_im, [&](const Rows<Split<Scalar>, N>& x) ZOR_INLINED {
          if constexpr (N == 1) {
            return Rows<Split<Scalar>, N>{part_times(x[0], scale)};
          } else if constexpr (N == 2) {
            return Rows<Split<Scalar>, N>{part_times(x[0] + x[1], scale),
                                          part_times(x[0] - x[1], scale)};
          } else if constexpr (Traits::scale_four == ScaleAt::inputs) {
            return butterflies::four_point<S>(part_times(x[0], scale), part_times(x[1], scale),
                                              part_times(x[2], scale), part_times(x[3], scale));
          } else {
            // The sums and differences of the first level are scaled.
            const Split<Scalar> s02 = part_times(x[0] + x[2], scale),
                                d02 = part_times(x[0] - x[2], scale);
            const Split<Scalar> s13 = part_times(x[1] + x[3], scale);
            const Split<Scalar> d13 = butterflies::quarter_turn<S>(part_times(x[1] - x[3], scale));
            return Rows<Split<Scalar>, N>{s02 + s13, d02 + d13, s02 - s13, d02 - d13};
          }
        });
  } else if constexpr (Traits::real_coefficients && N <= 32) {
    // The SSE variants run their interleaved networks, the real part of a value in the low lane
    // and its imaginary part in the high one.
    using V = simd::Pack<double, 16>;
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = {typename V::Native{src_re[j], src_im[j]}};
    const Rows<V, N> y = scaled_network<SplitNetworkTraits<Traits>, S, N>(x, scale);
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) dst_re[k] = y[k][0], dst_im[k] = y[k][1];
  } else {
    using W = simd::Pack<double, N == 8 ? 16 : split_wide_bytes>;
    constexpr ZeroSines zero_sines =
        N >= 16 ? Traits::split_zero_sines : Traits::split_eight_zero_sines;
    columns<SplitParts<W, zero_sines>, SplitPlan<Traits, N>, S, N>(
        SplitSource<double>{src_re, src_im}, SplitDestination<double>{dst_re, dst_im}, scale);
  }
}

// The complex transforms and the split ones of the powers of two that a variant's double tables
// hold, by the networks of NetworkTraits.
template <class NetworkTraits>
struct DoubleMembers {
  using Traits = NetworkTraits;

  // The lengths that also take transforms side by side, and how many a group: the complex values
  // of their register.
  template <int N>
  static constexpr bool by_columns = complex_by_columns<Traits, N>;
  template <int N>
  static constexpr int lanes = Traits::wide_bytes / (2 * int{sizeof(double)});

  // One transform at a pointer, or those of a register's lanes side by side (SideBySide).
  template <Sign S, int N, class Source, class Destination, class Scale>
  static ZOR_INLINE void complex(Source src, Destination dst, Scale scale) {
    complex_transform<Traits, S, N>(src, dst, scale);
  }

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void split_power(const double* src_re, const double* src_im, double* dst_re,
                                     double* dst_im, Scale scale) {
    split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  }
};

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
