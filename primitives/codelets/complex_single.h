// What single precision changes in the complex codelets, and its split transforms of the powers
// of two up to 16.
//
// The primes and the composite lengths take the schemes of double precision, with orders of their
// own where they differ; 8 is 4 x 2 with the eighth roots as sums, and 16 is 4 x 4 with twiddle
// products throughout.
#pragma once

#include "primitives/codelets/complex.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

// The fused orders of single precision: cosine chains from the centre over the pairs from the
// last down, in every group; X_0 of length 13 in an order of its own.
struct FusedSingle : butterflies::Fused<> {
  static constexpr butterflies::Order centre(int p) {
    using butterflies::chain;
    if (p == 13) {
      return butterflies::order({chain({0, 6}), chain({5, 4}), chain({3, 1, 2})});
    }
    return butterflies::schedule::pairs_then_centre(p);
  }
};

// Every group of a prime factor in one order; 8 and 16 by columns, 16 multiplying column 0 by
// 1 + 0i and scaled at its outputs. The real transforms rotate with the sine product rounded and
// the cosine one fused, and run radix 2 in the complex 8 inside 32. Lengths 32 and 64 are 4 x 8
// and 8 x 8: AVX scales the inputs, AVX2 the first level of both, SSE the outputs; AVX2 and AVX
// twiddle every group of 32 before the transposition. Their split twins take the scale in the
// last pass, and on SSE at the outputs.
template <Variant>
struct SingleTraits : ComplexTraits<Variant::v3> {
  // AVX2, AVX, SSE4.2 and SSSE3 turn each pair difference of their primes before the sine
  // products; AVX-512 and SSE2 turn the sine sums.
  using Schedule = butterflies::TurnedDifferences<butterflies::Unfused>;
  using LaterSchedule = Schedule;
  // The real transforms: the bins 2 mod 4 turned with the products first, the complex 8 inside
  // the forward 32 by split radix, the backward 32 turning each value once.
  static constexpr bool real_products_first(int level) { return level == 1; }
  static constexpr bool split_radix_eight = true;
  static constexpr bool backward_turns_in_two = false;
  static constexpr bool twiddled_columns = true;
  static constexpr bool scale_between_stages = true;
  static constexpr ColumnScale column_scale(int /*n*/) { return ColumnScale::inputs; }
  static constexpr bool twiddles_every_group_32 = true;
  // -sin 0 stored as +0, interleaved and split.
  static constexpr ZeroSines column_zero_sines = ZeroSines::positive;
  static constexpr ZeroSines split_zero_sines = ZeroSines::positive;
  static constexpr ColumnScale split_column_scale = ColumnScale::last_pass;
  static constexpr ScaleAt split_scale_four = ScaleAt::first_layer;
  static constexpr bool split_eight_in_time = false;
  static constexpr RealEight real_eight = RealEight::reversed_differences;
  // The rows of 32 and both passes of the split 64 take the upper differences the other way
  // round.
  static constexpr butterflies::HalfRootForm half_root_32 =
      butterflies::HalfRootForm::upper_reversed;
  static constexpr butterflies::HalfRootForm split_half_root_64 =
      butterflies::HalfRootForm::upper_reversed;
};

template <>
struct SingleTraits<Variant::v2> : SingleTraits<Variant::v3> {
  using Schedule = butterflies::TurnedDifferences<FusedSingle>;
  using LaterSchedule = Schedule;
  static constexpr ColumnScale column_scale(int /*n*/) { return ColumnScale::first_level; }
};

// AVX-512 scales the inputs of 4, interleaved and split, and of the split 8, which runs by radix 2
// in time; and the first level of 32 and 64. Its
// 32 is 8 x 4, the 8-point columns as 4 x 2 with twiddle products between the halves, and 64 is
// 8 x 8 by the turns 1 -+ i; every twiddle of 32 and 64 comes after the transposition, with the
// sine product fused. The later groups of 15 take their pairs by the stored cosine, and the
// scaled 14 fuses s times the second group's output into its last sum. Its real transforms of 4
// to 16 halve their length, and its real 32 runs the complex 16.
template <>
struct SingleTraits<Variant::v1> : SingleTraits<Variant::v2> {
  using Schedule = FusedSingle;
  using LaterSchedule = FusedSingle;
  static constexpr ScaleAt scale_four = ScaleAt::inputs;
  static constexpr ScaleAt split_scale_four = ScaleAt::inputs;
  static constexpr bool split_eight_in_time = true;
  static constexpr bool real_by_halving = true;
  static constexpr butterflies::HalfRootForm split_half_root =
      butterflies::HalfRootForm::rotated_together;
  static constexpr bool real_by_half_complex = true;
  static constexpr ColumnScale column_scale(int /*n*/) { return ColumnScale::first_level; }
  static constexpr butterflies::TwiddleOrder column_twiddles =
      butterflies::TwiddleOrder::sine_fused;
  static constexpr butterflies::HalfRootForm half_root = butterflies::HalfRootForm::by_one_minus_i;
  static constexpr int first_radix_32 = 8;
  static constexpr bool thirty_two_by_twiddled_halves = true;
  static constexpr bool twiddles_after_transposition = true;
  static constexpr butterflies::HalfRootForm split_half_root_64 = split_half_root;
  using FifteenLaterSchedule = butterflies::Fused<true>;
  static constexpr bool fourteen_sum_from_second = true;
};

template <>
struct SingleTraits<Variant::v4> : SingleTraits<Variant::v3> {
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::row_zero_column_one;
  static constexpr bool sixteen_scales_late = true;
  static constexpr ColumnScale column_scale(int /*n*/) { return ColumnScale::outputs; }
  static constexpr bool twiddles_every_group_32 = false;
  static constexpr int wide_bytes = 16;
  static constexpr ColumnScale split_column_scale = ColumnScale::outputs;
  // The 8-point last pass of split 32 as two 4-point halves, the odd one's eighth roots by sums
  // first; also on SSSE3 and SSE2.
  static constexpr butterflies::HalfRootForm split_half_root =
      butterflies::HalfRootForm::turned_sums;
};

// SSSE3 and SSE2 turn the real bins 0 mod 4 of 32 with the products first too. SSSE3's real 32
// runs the complex 8 by radix 2 in time and the backward odd bins by their pairs; SSE2's turns
// every difference of the complex 8 on its own and transforms the bins 2 mod 4 as complex values.
template <>
struct SingleTraits<Variant::v5> : SingleTraits<Variant::v4> {
  static constexpr bool real_products_first(int level) { return level >= 1; }
  static constexpr bool eight_in_time = true;
  static constexpr bool backward_odd_by_pairs = true;
  // Output 0 of column 1 of 32 is not multiplied by 1 + 0i.
  static constexpr bool units_kept_32 = true;
};

template <>
struct SingleTraits<Variant::v6> : SingleTraits<Variant::v5> {
  using Schedule = butterflies::Unfused;
  using LaterSchedule = Schedule;
  static constexpr bool split_radix_eight = false;
  static constexpr bool eight_in_time = false;
  static constexpr bool backward_odd_by_pairs = false;
  static constexpr bool upper_bins_from_differences = true;
  static constexpr RealEight real_eight = RealEight::negated;
  static constexpr butterflies::HalfRootForm half_root_32 =
      butterflies::HalfRootForm::fused_into_both;
  static constexpr bool units_kept_32 = false;
};

// Split data: every variant multiplies column 0 of 16 by 1 + 0i and scales the outputs.
template <class Traits>
struct SplitSingleTraits : Traits {
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::column_zero;
  static constexpr bool sixteen_scales_late = false;
  static constexpr ScaleAt scale_four = Traits::split_scale_four;
  static constexpr bool eight_twiddled_in_time = Traits::split_eight_in_time;
};

// A whole split transform of length 1 to 16; `scale` is a float or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void single_split_transform(const float* src_re, const float* src_im, float* dst_re,
                                       float* dst_im, Scale scale) {
  split_scalars<N>(src_re, src_im, dst_re, dst_im, [&](const auto& x) ZOR_INLINED {
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      return network<SplitSingleTraits<Traits>, S, N>(x, Unscaled{});
    } else {
      return network<SplitSingleTraits<Traits>, S, N>(x, simd::Lane<float>::broadcast(scale));
    }
  });
}

// Split 32 is 4 x 8 with every column twiddled before the transposition, 64 is 8 x 8 with every
// column but the first twiddled after it, outputs k = 0 times 1 + 0i; both hold four columns in a
// register.
template <class Traits, int N>
using SingleSplitPlan =
    ColumnPlan<N == 64 ? 8 : 4, butterflies::TwiddleOrder::cosine_fused,
               N == 64 ? Traits::split_half_root_64 : Traits::split_half_root,
               Traits::split_column_scale, N == 32 ? TwiddlesBefore::all : TwiddlesBefore::none>;

// 128 = 16 x 8 in registers of eight complex values, on AVX-512 alone, the split transforms
// through the same interleaved registers: 16-point columns scaled in their first layer, the
// twiddles after the transposition with the sine product fused, 8-point rows by the turns 1 -+ i.
using Plan128 =
    ColumnPlan<16, butterflies::TwiddleOrder::sine_fused, butterflies::HalfRootForm::by_one_minus_i,
               ColumnScale::first_level, TwiddlesBefore::none>;

// A whole split transform of a power of two; `scale` is a float or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void single_split_power(const float* src_re, const float* src_im, float* dst_re,
                                   float* dst_im, Scale scale) {
  if constexpr (N >= 32) {
    using Layout = SplitParts<simd::Pack<float, 16>, Traits::split_zero_sines>;
    columns<Layout, SingleSplitPlan<Traits, N>, S, N>(
        SplitSource<float>{src_re, src_im}, SplitDestination<float>{dst_re, dst_im}, scale);
  } else {
    single_split_transform<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
  }
}

// The complex transforms and the split ones of the powers of two that a variant's tables hold,
// by the networks of NetworkTraits; 128 in registers W, on AVX-512 alone.
template <class NetworkTraits, class W>
struct SingleMembers {
  using Traits = NetworkTraits;

  // The lengths that also take transforms side by side, and how many a group: the complex values
  // of their register, 64 bytes (W) for 128.
  template <int N>
  static constexpr bool by_columns = N == 128 || complex_by_columns<Traits, N>;
  template <int N>
  static constexpr int lanes = (N == 128 ? 64 : Traits::wide_bytes) / (2 * int{sizeof(float)});

  // One transform at a pointer, or those of a register's lanes side by side (SideBySide).
  template <Sign S, int N, class Source, class Destination, class Scale>
  static ZOR_INLINE void complex(Source src, Destination dst, Scale scale) {
    if constexpr (N == 128) {
      columns<InterleavedOf<W, Traits::column_zero_sines, Source>, Plan128, S, N>(src, dst, scale);
    } else {
      complex_transform<Traits, S, N>(src, dst, scale);
    }
  }

  template <Sign S, int N, class Scale>
  static ZOR_INLINE void split_power(const float* src_re, const float* src_im, float* dst_re,
                                     float* dst_im, Scale scale) {
    if constexpr (N == 128) {
      columns<InterleavedFromSplit<W, Traits::column_zero_sines>, Plan128, S, N>(
          SplitSource<float>{src_re, src_im}, SplitDestination<float>{dst_re, dst_im}, scale);
    } else {
      single_split_power<Traits, S, N>(src_re, src_im, dst_re, dst_im, scale);
    }
  }
};

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
