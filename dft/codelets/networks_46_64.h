// The networks of the lengths 46 to 64, each on the parts of its factors: 48 as 16 x 3, 56 as
// 7 x 8, 60 as (3 x 5) x 4 and 63 as 7 x 9 by prime factors with their part rows crossed; 49 as
// 7 x 7 by decimation in time; 50 as 25 x 2, its 25 points by the frequencies 0, 2 and 4 of
// their columns; 64 as 4 x 16 by decimation in time, in three radix-4 passes or, on SSE4.2, with
// its 16 points in frequency; the other composites by a prime-factor step on the networks of
// their factors, and the primes 47, 53, 59 and 61 by Rader's scheme. Every variant runs the same
// networks with the roots that it stores, but where a family's description is a network of its
// own: the selections at the end say which variant takes which.
#pragma once

#include "butterflies/coprime_crossed.h"
#include "butterflies/fifty_nine_by_classes.h"
#include "butterflies/fifty_three_by_correlations.h"
#include "butterflies/fifty_three_by_splits.h"
#include "butterflies/four_by_sixteen.h"
#include "butterflies/nineteen_by_halves.h"
#include "butterflies/nineteen_by_squares.h"
#include "butterflies/parts.h"
#include "butterflies/rader_correlations.h"
#include "butterflies/seven_by_seven.h"
#include "butterflies/seventeen_by_halves.h"
#include "butterflies/sixteen_in_frequency.h"
#include "butterflies/sixty_one_by_correlation.h"
#include "butterflies/sixty_two_by_correlation.h"
#include "butterflies/thirteen_by_cosets.h"
#include "butterflies/twenty_five_by_two.h"
#include "butterflies/twenty_nine_by_correlations.h"
#include "butterflies/twenty_nine_by_sevens.h"
#include "butterflies/twenty_seven_by_classes.h"
#include "dft/codelets/family.h"
#include "dft/codelets/networks_29_45.h"
#include "dft/codelets/on_parts.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

// SSSE3 and SSE2 take the turns by 45 degrees of 64 on each value first, h u -+ h v, as their
// other powers of two; the others after the difference.
inline constexpr butterflies::EighthTurns eighth_turns_of_64 =
    this_variant == Variant::v5 || this_variant == Variant::v6
        ? butterflies::EighthTurns::products_first
        : butterflies::EighthTurns::after_difference;

// The parts of length n, C_k at slot k and S_k at n - k.
template <int N>
struct LongParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    using R = CodeletRoots;
    if constexpr (N == 48) {
      return butterflies::sixteen_by_three_parts<R, V, short_step_lanes>(x);
    } else if constexpr (N == 49) {
      return butterflies::seven_by_seven_parts<R>(x);
    } else if constexpr (N == 50) {
      return butterflies::twenty_five_by_two_parts<R>(x);
    } else if constexpr (N == 56) {
      return butterflies::seven_by_eight_parts<R>(x);
    } else if constexpr (N == 60) {
      return butterflies::fifteen_by_four_parts<R, V, short_step_lanes>(x);
    } else if constexpr (N == 63) {
      return butterflies::seven_by_nine_parts<R>(x);
    } else if constexpr (this_variant == Variant::v4) {
      static_assert(N == 64);
      return butterflies::sixty_four_by_sixteens<R>(x);
    } else {
      static_assert(N == 64);
      return butterflies::four_by_sixteen_parts<R, V, eighth_turns_of_64>(x);
    }
  }
  // AVX2's 48 and 60 hand the codelets' frame the parts of its stores side by side.
  template <class V, class Take>
    requires((N == 48 || N == 60) && short_step_lanes == butterflies::Lanes::every)
  ZOR_INLINE static void paired_parts(const butterflies::Rows<V, N>& x, Take take) {
    if constexpr (N == 48) {
      butterflies::sixteen_by_three_paired_parts<CodeletRoots, V>(x, take);
    } else {
      butterflies::fifteen_by_four_paired_parts<CodeletRoots, V>(x, take);
    }
  }
};

// SSSE3's and SSE4.2's 11-point sums of 55: X_0 = ((((a_4 + a_2) + a_3) + a_5) + a_1) + x_0, and
// each cosine and sine sum in an association of its own; backward, the sine sums of outputs 1, 3
// and 5 are associated otherwise.
template <butterflies::Sign S>
struct ElevenOf55 {
  static constexpr Order centre(int /*p*/) { return order({chain({4, 2, 3, 5, 1, 0})}); }
  static constexpr Order cosine(int /*p*/, int k) {
    switch (k) {
      case 1: return order({chain({1, 0, 5, 3, 4, 2})});
      case 2: return order({chain({1, 5, 0, 3, 4, 2})});
      case 3: return order({chain({0, 1, 5}), chain({3, 4}), chain({2})});
      case 4: return order({chain({0, 1}), chain({5, 3}), chain({4}), chain({2})});
      default: return order({chain({0, 1, 5, 3}), chain({4, 2})});
    }
  }
  static constexpr Order sine(int /*p*/, int k) {
    const bool backward = S == butterflies::backward;
    switch (k) {
      case 1:
        return backward ? order({chain({5, 1, 3}), chain({4, 2})})
                        : order({chain({1, 5, 3, 4, 2})});
      case 2: return order({chain({1, 5, 3, 4, 2})});
      case 3:
        return backward ? order({chain({1, 5, 3, 4, 2})})
                        : order({chain({5, 1}), chain({3, 4}), chain({2})});
      case 4: return order({chain({5, 3, 1, 4, 2})});
      default:
        return backward ? order({chain({1, 5}), chain({4, 2, 3})})
                        : order({chain({5, 1, 3, 4, 2})});
    }
  }
  static constexpr bool lone_sine_unrounded = false;
};

// SSSE3's and SSE4.2's 55 as 11 x 5, the 11-point transforms in that order, the 5-point ones by
// cosines.
template <butterflies::Sign S>
struct FiftyFiveInOrder {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 55> parts(const butterflies::Rows<V, 55>& x) {
    using Eleven = butterflies::WithRoots<ElevenOf55<S>, StoredPrimeRoots>;
    return butterflies::prime_factor_parts<11, 5, codelet_lanes>(
        x, [](auto, const auto& group) ZOR_INLINED { return prime_parts<Eleven>(group); },
        [](auto, const auto& row) ZOR_INLINED { return prime_parts<PartsSchedule>(row); });
  }
};

// SSSE3's 17 points of 51 by Rader's scheme, the inverse by its even and odd halves.
struct SeventeenByHalves {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 17> parts(const butterflies::Rows<V, 17>& x) {
    return butterflies::seventeen_by_halves_parts<R>(x);
  }
};
struct ThreeInOrder {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 3> parts(const butterflies::Rows<V, 3>& x) {
    return butterflies::prime_parts<PartsSchedule>(x);
  }
};

// SSSE3's 19 points of 57 by Rader's scheme over 2 x 9.
struct NineteenByHalves {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 19> parts(const butterflies::Rows<V, 19>& x) {
    return butterflies::nineteen_by_halves_parts<R>(x);
  }
};

// SSSE3's and SSE4.2's 29 points of 58 by Rader's scheme over 4 x 7, a few of its sine sums
// bracketed otherwise backward; 58 as 29 x 2.
template <butterflies::Sign S>
struct TwentyNineBySevens {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 29> parts(const butterflies::Rows<V, 29>& x) {
    return butterflies::twenty_nine_by_sevens_parts<R, S>(x);
  }
};
template <butterflies::Sign S>
using FiftyEightInOrder = CoprimePair<29, 2, TwentyNineBySevens<S>, TwoParts>;

// SSSE3's and SSE4.2's 59 by its quadratic residues and their negatives over the same 29 points,
// the two halves back by Rader's syntheses, a few of their sums bracketed otherwise backward.
template <butterflies::Sign S>
struct FiftyNineByClasses {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 59> parts(const butterflies::Rows<V, 59>& x) {
    return butterflies::fifty_nine_by_classes<butterflies::TwentyNineBySevensSteps<R>, S>(x);
  }
};
// AVX2's, its 29 points both ways by the two correlations of 58; AVX's, forward by those of its 58
// and back by the syntheses of SSSE3's.
template <butterflies::Sign S>
struct FiftyNineByCorrelations {
  using Steps =
      std::conditional_t<this_variant == Variant::v3, butterflies::TurnedCorrelationsSteps<R>,
                         butterflies::TwentyNineByCorrelationsSteps<R>>;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 59> parts(const butterflies::Rows<V, 59>& x) {
    return butterflies::fifty_nine_by_classes<Steps, S>(x);
  }
};

// SSE4.2's and SSSE3's 49, one sine sum of k = 3 bracketed by the direction.
template <butterflies::Sign S>
struct FortyNineByDirection {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 49> parts(const butterflies::Rows<V, 49>& x) {
    return butterflies::seven_by_seven_parts<R, V, true, S>(x);
  }
};

// SSE4.2's and SSSE3's 50, one cosine sum of the frequency-4 sine rows of its 25 points
// bracketed by its products forward.
template <butterflies::Sign S>
struct FiftyByDirection {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 50> parts(const butterflies::Rows<V, 50>& x) {
    return butterflies::twenty_five_by_two_parts < R, S == butterflies::forward > (x);
  }
};

// SSSE3's 13 points of 52 by Rader's scheme over the cosets of {1, 3, 9}.
struct ThirteenByCosets {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 13> parts(const butterflies::Rows<V, 13>& x) {
    return butterflies::thirteen_by_cosets_parts(x);
  }
};

// SSSE3's 53 by Rader's scheme over 4 x 13 in split pairs.
struct FiftyThreeBySplits {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 53> parts(const butterflies::Rows<V, 53>& x) {
    return butterflies::fifty_three_by_splits<stored_constants::Ssse3FiftyThree>(x);
  }
};

// The 27 points of 54 by their classes: SSE4.2's, AVX2's and AVX's with their roots, SSSE3's in
// its own wording with the twiddles that 54 stores.
struct TwentySevenByClasses {
  using Wording = std::conditional_t<this_variant == Variant::v5, butterflies::ClassesOnParts,
                                     butterflies::ClassesByMirrors>;
  using Roots =
      std::conditional_t<this_variant == Variant::v5,
                         butterflies::StoredRoots<stored_constants::ssse3_54>, CodeletRoots>;
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 27> parts(const butterflies::Rows<V, 27>& x) {
    return butterflies::twenty_seven_by_classes<Roots, Wording>(x);
  }
};

// AVX2 and AVX take the 23-point transforms of 46 and 47 over the quadratic residues, as AVX2's
// 23; the other variants by Rader's scheme over all the units, SSE2 with its inverse halves by
// Rader's scheme on 11 points, the others with the products summed into the outputs.
using InnerTwentyThree =
    std::conditional_t<this_variant == Variant::v2 || this_variant == Variant::v3,
                       RaderByResidues<23, TwentyThreeByResidues, R>,
                       std::conditional_t<this_variant == Variant::v6, RaderPrime<23>,
                                          Rader<23, TwentyThreeSummed, R>>>;

// Rader's primes: 47 by 2 x 23, 59 by 2 x 29 and 61 by 3 x 4 x 5, on the networks of the shorter
// primes; SSE2 takes the inverse halves of 47 and 59 by Rader's scheme for 23 and 29 and those of
// 61 by 2 x 3 x 5, AVX2 and AVX those of 47 by Rader's scheme for 23 with their own 11-point
// inverses.
// AVX2's and AVX's inner 23 takes its own inverse halves by Rader's scheme on 11 points.
struct TwentyThreeOfPairsByElevens : TwentyThreeOfPairs {
  using Inverse = OddHalvesInverse<11, ElevenByRaderInverse>;
};
// AVX takes the 23-point transforms of 47's residues and of its non-residues before their sums and
// differences; the others take the sums and differences of the points first.
using FortySevenAnalysis =
    std::conditional_t<this_variant == Variant::v3, CoprimePair<23, 2, InnerTwentyThree, TwoParts>,
                       CoprimePair<2, 23, TwoParts, InnerTwentyThree>>;
template <>
struct RaderRecipe<47>
    : RootAndAnalysis<5, FortySevenAnalysis>,
      InverseWhere<this_variant == Variant::v2 || this_variant == Variant::v3,
                   ByInnerRaderInverse<Rader<23, TwentyThreeOfPairsByElevens, R>>>,
      InverseWhere<this_variant == Variant::v6,
                   ByInnerRaderInverse<Rader<23, TwentyThreeOfPairs, R>>> {};
template <>
struct RaderRecipe<59> : RootAndAnalysis<2, CoprimePair<2, 29, TwoParts, RaderPrime<29>>>,
                         InverseWhere<this_variant == Variant::v6,
                                      ByInnerRaderInverse<Rader<29, TwentyNineOfPairs, R>>> {};
template <>
struct RaderRecipe<61> : RootAndAnalysis<2, CoprimeParts<3, 4, 5>>,
                         InverseWhere<this_variant == Variant::v6, FourByThreeByOddInverse<5>> {};

// SSE4.2's own descriptions, its 51, 52 and 57 also AVX's: 52 as 4 x 13, 51 as 3 x 17 and 57 as
// 3 x 19, the shorter factor's butterflies last, their primes by Rader's scheme through
// transforms of 12, 16 and 9 points and the multipliers that SSE4.2 and AVX store.
struct FiftyTwoByCorrelations {
  static constexpr int length = 52;
  template <class V>
  ZOR_INLINE static Parts<V, 52> parts(const Rows<V, 52>& x) {
    return butterflies::fifty_two_by_correlations<R, stored_constants::Sse42Thirteen,
                                                  codelet_lanes>(x);
  }
};
struct FiftyThreeByCorrelations {
  static constexpr int length = 53;
  template <class V>
  ZOR_INLINE static Parts<V, 53> parts(const Rows<V, 53>& x) {
    return butterflies::fifty_three_by_correlations<R, stored_constants::FiftyThree, sines>(x);
  }
  // SSE2 forms its sine sums by halves.
  static constexpr butterflies::fifty_three::SineSums sines =
      this_variant == Variant::v6 ? butterflies::fifty_three::SineSums::half_blocks
                                  : butterflies::fifty_three::SineSums::full_blocks;
};
struct FiftyOneByCorrelations {
  static constexpr int length = 51;
  template <class V>
  ZOR_INLINE static Parts<V, 51> parts(const Rows<V, 51>& x) {
    return butterflies::fifty_one_by_correlations<R, stored_constants::Sse42Seventeen,
                                                  codelet_lanes>(x);
  }
};
struct FiftySevenBySquares {
  static constexpr int length = 57;
  template <class V>
  ZOR_INLINE static Parts<V, 57> parts(const Rows<V, 57>& x) {
    return butterflies::fifty_seven_by_squares<R, stored_constants::Sse42Nineteen, codelet_lanes>(
        x);
  }
};

}  // namespace networks

// 23 x 2, 17 x 3, 13 x 4, 11 x 5, 19 x 3, 29 x 2 and 31 x 2, the longer factor first; 2 x 27,
// the pairs first, its 27 points by their classes but on SSE2; SSE4.2's 51, 52 and 57 by its own
// descriptions, its 55, 58 and 59 by SSSE3's; AVX's 51, 52 and 57 by SSE4.2's; AVX2's and AVX's
// 58 and 59 by the 29-point correlations; SSE4.2's and SSSE3's 46 and 47 by Rader's scheme in
// halves.
template <>
struct SmallNetwork<46>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5, networks::FortySixInHalves,
          networks::CoprimePair<23, 2, networks::InnerTwentyThree, networks::TwoParts>> {};
template <>
struct SmallNetwork<47>
    : std::conditional_t<this_variant == Variant::v4,
                         networks::ByDirection<47, networks::FortySevenInHalves>,
                         std::conditional_t<this_variant == Variant::v5,
                                            networks::FortySevenInHalves<butterflies::forward>,
                                            networks::RaderPrime<47>>> {};
template <>
struct SmallNetwork<51>
    : std::conditional_t<
          this_variant == Variant::v3 || this_variant == Variant::v4,
          networks::FiftyOneByCorrelations,
          std::conditional_t<
              this_variant == Variant::v5,
              networks::CoprimePair<17, 3, networks::SeventeenByHalves, networks::ThreeInOrder>,
              networks::CoprimePair<17, 3, networks::RaderPrime<17>, networks::PairParts<3>>>> {};
template <>
struct SmallNetwork<52>
    : std::conditional_t<this_variant == Variant::v3 || this_variant == Variant::v4,
                         networks::FiftyTwoByCorrelations,
                         networks::CoprimePair<13, 4,
                                               std::conditional_t<this_variant == Variant::v5,
                                                                  networks::ThirteenByCosets,
                                                                  networks::RaderPrime<13>>,
                                               networks::FourParts>> {};
template <>
struct SmallNetwork<53>
    : std::conditional_t<this_variant == Variant::v5, networks::FiftyThreeBySplits,
                         networks::FiftyThreeByCorrelations> {};
template <>
struct SmallNetwork<54>
    : networks::CoprimePair<2, 27, networks::TwoParts,
                            std::conditional_t<this_variant == Variant::v6, SmallNetwork<27>,
                                               networks::TwentySevenByClasses>> {};
template <>
struct SmallNetwork<55>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5,
          networks::ByDirection<55, networks::FiftyFiveInOrder>,
          networks::CoprimePair<11, 5, networks::PairParts<11>, networks::PairParts<5>>> {};
template <>
struct SmallNetwork<57>
    : std::conditional_t<
          this_variant == Variant::v3 || this_variant == Variant::v4, networks::FiftySevenBySquares,
          std::conditional_t<
              this_variant == Variant::v5,
              networks::CoprimePair<19, 3, networks::NineteenByHalves, networks::ThreeInOrder>,
              networks::CoprimePair<19, 3, SmallNetwork<19>, networks::PairParts<3>>>> {};
template <>
struct SmallNetwork<58>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5,
          networks::ByDirection<58, networks::FiftyEightInOrder>,
          networks::CoprimePair<
              29, 2,
              std::conditional_t<this_variant == Variant::v2 || this_variant == Variant::v3,
                                 networks::TwentyNineByCorrelations, networks::RaderPrime<29>>,
              networks::TwoParts>> {};
template <>
struct SmallNetwork<59>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5,
          networks::ByDirection<59, networks::FiftyNineByClasses>,
          std::conditional_t<this_variant == Variant::v2 || this_variant == Variant::v3,
                             networks::ByDirection<59, networks::FiftyNineByCorrelations>,
                             networks::RaderPrime<59>>> {};
// AVX2 down to SSSE3: 61 by Rader's correlation, 3 x 4 x 5 forward and its own inverses, on the
// constants that they store; SSE4.2 and SSSE3 associate a few sine sums otherwise backward.
namespace networks {
template <butterflies::Sign S>
struct SixtyOneByCorrelation {
  template <class V>
  ZOR_INLINE static Parts<V, 61> parts(const Rows<V, 61>& x) {
    return butterflies::sixty_one_by_correlation<stored_constants::SixtyOne, S>(x);
  }
};
}  // namespace networks
template <>
struct SmallNetwork<61>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5,
          networks::ByDirection<61, networks::SixtyOneByCorrelation>,
          std::conditional_t<
              this_variant == Variant::v6, networks::RaderPrime<61>,
              networks::OnParts<61, networks::SixtyOneByCorrelation<butterflies::forward>>>> {};
// SSE2 takes the 31-point transforms of 62 by the root w^2; AVX2 and AVX over all the units,
// generator 3, the 30 permuted inputs as 3 x 5 x 2 and each inverse half as 3 x 5.
namespace networks {
struct ThirtyOneOfSixtyTwo : RootAndAnalysis<3, CoprimeParts<3, 5, 2>> {
  using Inverse = ThreeByOddInverse<5>;
};
}  // namespace networks
// SSE4.2 and SSSE3: 62 as 2 x 31, each 31 by Rader's correlation over the quadratic residues and
// their negatives, on the constants that they store; forward, a few sine sums otherwise.
namespace networks {
template <butterflies::Sign S>
struct SixtyTwoByCorrelations {
  template <class V>
  ZOR_INLINE static Parts<V, 62> parts(const Rows<V, 62>& x) {
    return butterflies::sixty_two_by_correlations<stored_constants::SixtyTwo, S>(x);
  }
};
using SixtyTwoByFactors = CoprimePair<
    31, 2,
    std::conditional_t<
        this_variant == Variant::v6, networks::PieceOf<31, 2>,
        std::conditional_t<this_variant == Variant::v2 || this_variant == Variant::v3,
                           networks::Rader<31, networks::ThirtyOneOfSixtyTwo, networks::R>,
                           SmallNetwork<31>>>,
    TwoParts>;
}  // namespace networks
template <>
struct SmallNetwork<62>
    : std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5,
                         networks::ByDirection<62, networks::SixtyTwoByCorrelations>,
                         networks::SixtyTwoByFactors> {};

template <>
struct SmallNetwork<48> : networks::OnParts<48, networks::LongParts<48>> {};
template <>
struct SmallNetwork<49>
    : std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5,
                         networks::ByDirection<49, networks::FortyNineByDirection>,
                         networks::OnParts<49, networks::LongParts<49>>> {};
template <>
struct SmallNetwork<50>
    : std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5,
                         networks::ByDirection<50, networks::FiftyByDirection>,
                         networks::OnParts<50, networks::LongParts<50>>> {};
template <>
struct SmallNetwork<56> : networks::OnParts<56, networks::LongParts<56>> {};
template <>
struct SmallNetwork<60> : networks::OnParts<60, networks::LongParts<60>> {};
template <>
struct SmallNetwork<63> : networks::OnParts<63, networks::LongParts<63>> {};
template <>
struct SmallNetwork<64> : networks::OnParts<64, networks::LongParts<64>> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
