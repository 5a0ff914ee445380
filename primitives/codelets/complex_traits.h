// What the variants change in the complex codelets of lengths 1 to 64.
#pragma once

#include "butterflies/power_of_two.h"
#include "butterflies/symmetric_pairs.h"
#include "primitives/codelets/columns.h"
#include "service/variant.h"

namespace zor::primitives {

// Where a scaled codelet of a power-of-two length multiplies by its scale.
enum class ScaleAt { inputs, first_layer, outputs };

// Which entries of column 0 and row 0 a 16-point transform by twiddled columns multiplies by
// 1 + 0i.
enum class UnitTwiddles { column_zero, row_zero_column_one };

// How the real forward 8 forms the imaginary parts of its odd bins, which decides the signs of
// their zeros; the bins of 4 are x_3 - x_1 as they stand, below 8 too unless `negated`.
enum class RealEight {
  // p = h (b_1 - b_3), q = -h (b_1 + b_3), Im X1 = q - b_2 and Im X3 = b_2 + q, b_j = x_j -
  // x_(j+4).
  sums,
  // The upper differences the other way round, m_2 = x_6 - x_2 and m_3 = x_7 - x_3:
  // g = h (b_1 + m_3), k = -h (b_1 - m_3), Im X1 = k + m_2 and Im X3 = k - m_2.
  reversed_differences,
  // The odd bins as the complex 2-point transform of b_0 - i b_2 and (b_1 - i b_3) w, X3 stored as
  // the conjugate of the second output; Im X2 = -(a_1 - a_3) below it.
  negated,
};

namespace ZOR_VARIANT {

// The AVX-512 and AVX2 members fuse; AVX and SSE sum in another order, every product rounded.
template <Variant>
struct ComplexTraits {
  using Schedule = butterflies::Unfused;       // primes, and the first group of a prime factor
  using LaterSchedule = butterflies::Unfused;  // the other groups of a prime factor
  static constexpr butterflies::TwiddleOrder twiddles = butterflies::TwiddleOrder::cosine_fused;
  // The same in the twiddles of lengths 32 and 64 between their passes.
  static constexpr butterflies::TwiddleOrder column_twiddles = twiddles;
  static constexpr butterflies::HalfRootForm half_root = butterflies::HalfRootForm::fused_into_both;
  // The same in the 8-point rows of 32, and whether their outputs k = 0 that share a register with
  // twiddled ones keep their values instead of taking 1 + 0i.
  static constexpr butterflies::HalfRootForm half_root_32 = half_root;
  static constexpr bool units_kept_32 = false;
  // The first pass of 32 as 8-point columns of 4 x 2 whose halves meet after twiddle products.
  static constexpr bool thirty_two_by_twiddled_halves = false;
  // The same in the 8-point transforms of the split codelets of 32 and 64.
  static constexpr butterflies::HalfRootForm split_half_root = half_root;
  static constexpr ScaleAt scale_four = ScaleAt::outputs;
  static constexpr ScaleAt scale_eight = ScaleAt::first_layer;  // also 16; 32 and 64 always
  // Lengths 8 and 16 by real coefficients only, without twiddle products.
  static constexpr bool real_coefficients = false;
  // With real coefficients, 8 and the rows of 32 by radix 2 in frequency instead, sqrt(1/2) taken
  // by both differences x_1 - x_5 and x_3 - x_7.
  static constexpr bool eight_by_frequency = false;
  // With real coefficients, the outputs of 16 by their parts (sixteen_point_real_coefficients),
  // or 16 as 4 x 4 whose columns 1 and 3 pair their rotations (sixteen_point_paired_rotations).
  static constexpr bool sixteen_by_parts = false;
  static constexpr bool sixteen_paired_rotations = false;
  // The complex transform of length 8 inside the real one of length 32: split radix, or radix 2
  // with every difference turned on its own.
  static constexpr bool split_radix_eight = false;
  // The real backward transforms of 8 to 32 by split radix on the spectrum side.
  static constexpr bool backward_split_radix = false;
  // Whether the real forward transforms turn by eighths of a turn at a level below the whole
  // transform (level 1: the bins 2 mod 4) with the products before the sum, and the backward 32
  // turns its upper half in two steps.
  static constexpr bool real_products_first(int /*level*/) { return false; }
  static constexpr bool backward_turns_in_two = true;
  // The complex 8 inside the forward 32 by radix 2 in time, its eighths with the products first;
  // the odd bins of the backward 32 by their pairs.
  static constexpr bool eight_in_time = false;
  static constexpr bool backward_odd_by_pairs = false;
  // The real 32's bins 6 and 14 from the differences of its twiddled values, and its backward
  // bins 2 mod 4 as eight complex values.
  static constexpr bool upper_bins_from_differences = false;
  // The real transforms of 4 to 16 by radix 2, in frequency forward and in time backward.
  static constexpr bool real_by_halving = false;
  // The real 32 by the complex 16 of its even and odd values, the backward one taking X_0 and X_16
  // from the destination.
  static constexpr bool real_by_half_complex = false;
  static constexpr RealEight real_eight = RealEight::sums;
  // The first pass of length 32 (64 is 8 x 8); and whether every column but the first takes its
  // twiddles after the transposition between the passes, the outputs k = 0 times 1 + 0i.
  static constexpr int first_radix_32 = 4;
  static constexpr bool twiddles_after_transposition = false;
  static constexpr int wide_bytes = 32;  // the register of lengths 32 and 64
  // Where the columns of 32 and 64 take the scale, and whether every group of 32 takes its
  // twiddles before the transposition.
  static constexpr codelets::ColumnScale column_scale(int /*n*/) {
    return codelets::ColumnScale::first_level;
  }
  static constexpr bool twiddles_every_group_32 = false;
  // How the twiddle registers store -sin 0: interleaved (32, 64 and the 16 by columns), split (16
  // to 64) and split 8.
  static constexpr codelets::ZeroSines column_zero_sines = codelets::ZeroSines::negated;
  static constexpr codelets::ZeroSines split_zero_sines = codelets::ZeroSines::negated;
  static constexpr codelets::ZeroSines split_eight_zero_sines = codelets::ZeroSines::negated;
  // Lengths 8 and 16 as 4 x 2 and 4 x 4 by columns, every twiddle of 16 a product, scaled at the
  // outputs, or within the second stage of 16; the entries of 16 taken times 1 + 0i.
  static constexpr bool twiddled_columns = false;
  // Length 8 of split values by radix 2 in time, every value twiddled; scaled at the inputs.
  static constexpr bool eight_twiddled_in_time = false;
  static constexpr bool sixteen_scales_late = false;
  static constexpr UnitTwiddles sixteen_units = UnitTwiddles::column_zero;
  // Lengths 6, 10 and 14 scaled between their stages, and in the butterfly of the last pair; in
  // that of 14 s times the second group's output fused into the sum.
  static constexpr bool scale_between_stages = false;
  static constexpr bool fourteen_sum_from_second = false;
};

template <>
struct ComplexTraits<Variant::v1> : ComplexTraits<Variant::v3> {
  using Schedule = butterflies::Fused<>;
  using LaterSchedule = butterflies::Fused<true>;
  static constexpr butterflies::TwiddleOrder twiddles = butterflies::TwiddleOrder::sine_fused;
  static constexpr butterflies::TwiddleOrder column_twiddles = twiddles;
  static constexpr butterflies::HalfRootForm half_root = butterflies::HalfRootForm::by_one_minus_i;
  static constexpr butterflies::HalfRootForm half_root_32 = half_root;
  static constexpr butterflies::HalfRootForm split_half_root =
      butterflies::HalfRootForm::rounded_then_fused;
  static constexpr codelets::ZeroSines split_zero_sines = codelets::ZeroSines::positive;
  static constexpr codelets::ZeroSines split_eight_zero_sines = split_zero_sines;
  static constexpr ScaleAt scale_four = ScaleAt::inputs;
  static constexpr int first_radix_32 = 8;
  static constexpr bool twiddles_after_transposition = true;
  static constexpr int wide_bytes = 64;
};

template <>
struct ComplexTraits<Variant::v2> : ComplexTraits<Variant::v3> {
  using Schedule = butterflies::Fused<>;
  using LaterSchedule = butterflies::Fused<true>;
  static constexpr butterflies::HalfRootForm half_root =
      butterflies::HalfRootForm::fused_into_p_and_minus_q;
  static constexpr butterflies::HalfRootForm half_root_32 = half_root;
  static constexpr butterflies::HalfRootForm split_half_root = half_root;
};

// SSE4.2, and the SSSE3 and SSE2 variants with it; SSE2 runs 16 as 4 x 4 whose columns 1 and 3
// pair their rotations, and 8 and the rows of 32 in frequency, and its real 16 and 32 turn their
// eighth by the first-pass values' difference and sum.
template <>
struct ComplexTraits<Variant::v4> : ComplexTraits<Variant::v3> {
  static constexpr ScaleAt scale_eight = ScaleAt::outputs;  // also 32
  static constexpr bool real_coefficients = true;           // also 32, by rows of 8
  static constexpr bool sixteen_by_parts = true;            // not in the split 16
};

// SSSE3 turns each pair difference of its primes before the sine products.
template <>
struct ComplexTraits<Variant::v5> : ComplexTraits<Variant::v4> {
  using Schedule = butterflies::TurnedDifferences<butterflies::Unfused>;
  using LaterSchedule = Schedule;
  static constexpr bool sixteen_by_parts = false;
  static constexpr bool split_radix_eight = true;
  static constexpr bool backward_split_radix = true;
};

template <>
struct ComplexTraits<Variant::v6> : ComplexTraits<Variant::v4> {
  static constexpr bool sixteen_paired_rotations = true;
  static constexpr bool eight_by_frequency = true;
  static constexpr bool sixteen_by_parts = false;
  static constexpr bool backward_split_radix = true;
  static constexpr bool real_eighth_by_differences = true;
};

}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
