// The networks of the lengths 29 to 45 on parts: the coprime composites by prime-factor steps
// whose cosine and sine parts stay apart, 35 with its 5-point transforms by quarters and the
// 7-point transform of its sums by Rader's scheme, 32 as 8-point columns and 4-point rows, and
// the primes by Rader's scheme over their permuted inputs, alone or as a factor of 34, 38 and 39.
#pragma once

#include <array>
#include <type_traits>

#include "butterflies/coprime.h"
#include "butterflies/fifty_nine_by_classes.h"
#include "butterflies/forty_by_fives.h"
#include "butterflies/forty_two_inverse.h"
#include "butterflies/parts.h"
#include "butterflies/rader.h"
#include "butterflies/thirty_six_by_parity.h"
#include "butterflies/twenty_nine_by_correlations.h"
#include "dft/codelets/family.h"
#include "dft/codelets/networks_2_28.h"
#include "dft/codelets/on_parts.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

// The variant's stored roots in the layout of PrimeRoots, for the prime sums of the parts.
template <class T, int P>
using StoredPrimeRoots = typename CodeletRoots::template Prime<P>;

using PartsSchedule = butterflies::WithRoots<butterflies::FusedAscending, StoredPrimeRoots>;

template <int... Factors>
struct CoprimeParts {
  template <class V, std::size_t N>
  ZOR_INLINE static butterflies::Parts<V, N> parts(const butterflies::Rows<V, N>& x) {
    return butterflies::coprime_parts<PartsSchedule, Factors...>(x);
  }
};

// The coprime factors' passes in their order, each factor by its parts.
template <int... Factors>
using Passes = OnParts<(Factors * ...), CoprimeParts<Factors...>>;

// AVX takes the 7-point transform of the sums through the 6-point transform with its kernel
// turned; the other variants by 3-point steps over the squares and their negatives.
inline constexpr butterflies::SevenOfSums seven_of_sums =
    this_variant == Variant::v3 ? butterflies::SevenOfSums::turned
                                : butterflies::SevenOfSums::by_squares;

struct ThirtyFiveParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 35> parts(const butterflies::Rows<V, 35>& x) {
    return butterflies::thirty_five_parts<PartsSchedule, seven_of_sums>(x);
  }
};

// SSE4.2 and SSSE3 take the turns by 45 degrees of 32 and the eighth turns of the 8-point
// transforms of 32 and 40 on each value first, h u -+ h v, as their 8-point transforms do, and SSE2
// those of 32; the others after the difference.
inline constexpr butterflies::EighthTurns eighth_turns_of_32 =
    this_variant == Variant::v4 || this_variant == Variant::v5 || this_variant == Variant::v6
        ? butterflies::EighthTurns::products_first
        : butterflies::EighthTurns::after_difference;
inline constexpr butterflies::EighthTurns eighth_turns_of_40 =
    this_variant == Variant::v4 || this_variant == Variant::v5
        ? butterflies::EighthTurns::products_first
        : butterflies::EighthTurns::after_difference;

struct ThirtyTwoParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 32> parts(const butterflies::Rows<V, 32>& x) {
    return butterflies::thirty_two_parts<eighth_turns_of_32>(x);
  }
};

struct FortyParts {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 40> parts(const butterflies::Rows<V, 40>& x) {
    return butterflies::prime_factor_parts<8, 5>(
        x,
        [](auto, const butterflies::Rows<V, 8>& group) {
          return butterflies::eight_parts<eighth_turns_of_40>(group);
        },
        [](auto, const butterflies::Rows<V, 5>& row) {
          return butterflies::prime_parts<PartsSchedule>(row);
        });
  }
};

// AVX2's 29 and AVX2's and AVX's 29 points of 58 by Rader's scheme as two correlations, 2 x 7
// and the odd half of 4 x 7, each inverse half by its 2-point steps first and then 7-point
// syntheses; AVX's sine synthesis in part turned.
struct TwentyNineByCorrelations {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 29> parts(const butterflies::Rows<V, 29>& x) {
    return butterflies::twenty_nine_by_correlations < R, this_variant == Variant::v3 > (x);
  }
};

// Rader's primes: 29 by 4 x 7, 31 by 3 x 5 x 2 or, on AVX2, by the residues, powers of 10, each
// half by 3 x 5; 37 by 4 x 9, 41 by 5 x 8 and 43 by 2 x 7 x 3, each with its smallest primitive
// root. AVX and SSE2 take the inverse halves of 29 by 4 x 7, SSE4.2 and SSSE3 its cosine half by
// 2 x 7 and its sine half by residues mod 7 with turned differences; all but AVX2 take those of 31
// by 3 x 5. SSSE3's 29 and 31 run on the kernel magnitudes that it stores.
template <int Generator, class Network>
struct RootAndAnalysis {
  static constexpr int generator = Generator;
  using Analysis = Network;
};

// SSSE3's 29 stores the magnitudes of its kernel (generator 2) as their formula evaluated in
// double, those of the g_k = 2 conj K_k that its 59 stores for its 29-point syntheses: 23 of the
// 26 stand 1 to 18 units off the nearest values. sqrt(29) / 28 is the nearest value.
struct Ssse3TwentyNine {
  static constexpr std::array<stored_constants::KernelMagnitudes, 13> magnitudes = [] {
    using G = butterflies::FiftyNineFactors;
    const auto magnitude = [](double x) { return x < 0 ? -x : x; };
    std::array<stored_constants::KernelMagnitudes, 13> m{};
    for (int f = 1; f <= 13; ++f) {
      m[f - 1] = {f, magnitude(G::g_real[f]), magnitude(G::g_imaginary[f])};
    }
    return m;
  }();
  static constexpr double middle = 0.192327314540518;
};

template <>
struct RaderRecipe<29>
    : RootAndAnalysis<2, CoprimeParts<4, 7>>,
      InverseWhere<this_variant == Variant::v3 || this_variant == Variant::v4 ||
                       this_variant == Variant::v5 || this_variant == Variant::v6,
                   FourByOddInverse<7, this_variant == Variant::v4 || this_variant == Variant::v5
                                           ? SineHalf::turned
                                           : SineHalf::by_prime_factors>>,
      rader::StoredKernelWhere<this_variant == Variant::v5, 29, 2, Ssse3TwentyNine> {};
// The same 29 on given pairs, for the inverse halves of 59.
struct TwentyNineOfPairs : RaderRecipe<29> {
  using Analysis = GivenPairs<4, 7, CoprimeParts<7>>;
};
template <>
struct RaderRecipe<31>
    : RootAndAnalysis<this_variant == Variant::v2 ? 10 : 3, CoprimeParts<3, 5, 2>>,
      InverseWhere<this_variant != Variant::v2, ThreeByOddInverse<5>>,
      rader::StoredKernelWhere<this_variant == Variant::v5, 31, 3,
                               stored_constants::Ssse3ThirtyOne> {
  using Half = CoprimeParts<3, 5>;
};
static_assert(
    rader::near_the_formula(rader::StoredKernelWhere<true, 29, 2, Ssse3TwentyNine>::kernel,
                            rader::kernel(29, 2, 28, rader::KernelPart::by_parity), 28, 3.6e-16) &&
    rader::near_the_formula(
        rader::StoredKernelWhere<true, 31, 3, stored_constants::Ssse3ThirtyOne>::kernel,
        rader::kernel(31, 3, 30, rader::KernelPart::by_parity), 30, 4e-16,
        ThreeByOddInverse<5>::im_scale<R>(5)));
// AVX, SSE4.2, SSSE3 and SSE2 take the inverse halves of 37 by the parity of the frequencies:
// the even ones as two 9-point inverses and a 2-point step, the odd ones as one 9-point inverse
// turned by tens of degrees, which SSSE3 and SSE2 take by their 9-point transform on the real
// and on the imaginary parts of its products; AVX takes the odd ones by the prime-factor map of
// 4 x 9, without the turns. SSSE3 and SSE2 store some of its multipliers (family.h), the others
// take the formula's.
using ThirtySevenByParity =
    butterflies::ThirtySixByParityInverse<butterflies::OddClasses::turned, SmallNetwork<9>>;
using ThirtySevenStored =
    std::conditional_t<this_variant == Variant::v5, stored_constants::Ssse3ThirtySeven,
                       stored_constants::Sse2ThirtySeven>;
template <>
struct RaderRecipe<37>
    : RootAndAnalysis<2, CoprimeParts<4, 9>>,
      InverseWhere<this_variant == Variant::v4, butterflies::ThirtySixByParityInverse<>>,
      InverseWhere<this_variant == Variant::v3, butterflies::ThirtySixByParityInverse<
                                                    butterflies::OddClasses::by_prime_factors>>,
      InverseWhere<this_variant == Variant::v5 || this_variant == Variant::v6, ThirtySevenByParity>,
      rader::StoredKernelWhere<this_variant == Variant::v5 || this_variant == Variant::v6, 37, 2,
                               ThirtySevenStored> {};
static_assert(rader::near_the_formula(
                  rader::StoredKernelWhere<true, 37, 2, stored_constants::Ssse3ThirtySeven>::kernel,
                  rader::kernel(37, 2, 36, rader::KernelPart::by_parity), 36, 2e-16,
                  ThirtySevenByParity::im_scale<R>(6)) &&
              rader::near_the_formula(
                  rader::StoredKernelWhere<true, 37, 2, stored_constants::Sse2ThirtySeven>::kernel,
                  rader::kernel(37, 2, 36, rader::KernelPart::by_parity), 36, 2e-16,
                  ThirtySevenByParity::im_scale<R>(6)));
// 41 takes its 5-point transforms by quarters and sqrt(5) / 4, and its inverse halves by prime
// factors of 20, the cosine half 4 x 5 and the sine half 5 x 4. Its 8-point transforms turn by
// eighths on each difference first, in frequency; AVX's in time, after the differences.
inline constexpr butterflies::EighthTurns eighth_turns_of_41 =
    this_variant == Variant::v3 ? butterflies::EighthTurns::after_difference
                                : butterflies::EighthTurns::products_first;
struct FortyByFiveEights {
  template <class V>
  ZOR_INLINE static butterflies::Parts<V, 40> parts(const butterflies::Rows<V, 40>& x) {
    return butterflies::prime_factor_parts<5, 8>(
        x,
        [](auto, const butterflies::Rows<V, 5>& group) { return FiveByQuarters::parts<V>(group); },
        [](auto, const butterflies::Rows<V, 8>& row) {
          return butterflies::eight_parts<eighth_turns_of_41>(row);
        });
  }
};
template <>
struct RaderRecipe<41> : RootAndAnalysis<6, FortyByFiveEights>,
                         InverseWhere<true, butterflies::FortyByFivesInverse<FiveByQuarters>> {};
// 43 takes its kernel and its inverse halves as 7 x 3 by prime factors and 3 x 7 with twiddles.
// Where a description forms the 3-point pieces of the even half's groups 1 and 2 before their
// 7-point transforms (y_1 + y_2 and y_1 - y_2 position by position), these are the pair sums and
// differences that the transforms of group 1's U and V form, so it is the same network to the
// bit. Where one takes the pair sums and differences over the quadratic residues, 9^a mod 43, as
// two cyclic correlations of 21 points, these are the halves of the 2 x 21 split of the 42
// permuted inputs with their positions doubled mod 21 (9^a = 3^(2a)), the same transforms: SSE2
// takes the network so, with the kernel of the formula (`Stored` void) rather than stored values.
template <class Stored>
struct FortyThreeByHalves {
  static constexpr rader::Kernel formula = rader::kernel(43, 3, 42, rader::KernelPart::by_parity);
  static constexpr rader::Kernel kernel = [] {
    if constexpr (std::is_void_v<Stored>) {
      return formula;
    } else {
      return rader::with_stored_magnitudes<Stored>(formula);
    }
  }();
  using Inverse = FortyTwoByHalvesInverse<PartsSchedule>;
};
static_assert(rader::near_the_formula(FortyThreeByHalves<stored_constants::Ssse3FortyThree>::kernel,
                                      FortyThreeByHalves<void>::kernel, 42, 2e-16) &&
              rader::near_the_formula(FortyThreeByHalves<stored_constants::FortyThree>::kernel,
                                      FortyThreeByHalves<void>::kernel, 42, 2e-16));
template <Variant>
struct FortyThreeStored {
  using type = stored_constants::FortyThree;
};
template <>
struct FortyThreeStored<Variant::v6> {
  using type = void;
};
template <>
struct RaderRecipe<43> : RootAndAnalysis<3, CoprimeParts<2, 7, 3>>,
                         FortyThreeByHalves<typename FortyThreeStored<this_variant>::type> {};

// AVX2's 37 by the powers of 22, 6^a 16^p for 22^q with q = a mod 4 and p mod 9, as 4 x 9 both
// ways, its 9-point transforms by 3 x 3 with twiddles.
struct ThirtySevenByFourNine : RootAndAnalysis<22, CoprimeParts<4, 9>> {
  using Inverse = FourByOddInverse<9>;
};
// AVX2's 31 over the residues, both correlations back by 3 x 5 as they went.
struct ThirtyOneByResidues : RaderRecipe<31> {
  using HalfInverse = ThreeByOddHalfInverse<5>;
};

}  // namespace networks

template <>
struct SmallNetwork<29>
    : std::conditional_t<this_variant == Variant::v2, networks::TwentyNineByCorrelations,
                         networks::RaderPrime<29>> {};
template <>
struct SmallNetwork<30> : networks::Passes<2, 5, 3> {};
template <>
struct SmallNetwork<31>
    : std::conditional_t<this_variant == Variant::v2,
                         networks::RaderByResidues<31, networks::ThirtyOneByResidues, networks::R>,
                         networks::RaderPrime<31>> {};
template <>
struct SmallNetwork<32> : networks::OnParts<32, networks::ThirtyTwoParts> {};
template <>
struct SmallNetwork<33> : networks::Passes<11, 3> {};
// 2 x 17, the pairs first.
template <>
struct SmallNetwork<34>
    : networks::CoprimePair<2, 17, networks::TwoParts, networks::PieceOf<17, 2>> {};
template <>
struct SmallNetwork<35> : networks::OnParts<35, networks::ThirtyFiveParts> {};
// 4 x 9, each 9-point transform 3 x 3 with its classes turned toward output 4.
template <>
struct SmallNetwork<36> : networks::Passes<4, 9> {};
template <>
struct SmallNetwork<37>
    : std::conditional_t<this_variant == Variant::v2,
                         networks::Rader<37, networks::ThirtySevenByFourNine, networks::R>,
                         networks::RaderPrime<37>> {};
// 2 x 19, the pairs first, and 3 x 13, the 13-point pieces first: SSE2, SSE4.2, SSSE3 and AVX at
// the root w^3, AVX2 by its 13 points of the plain root, whose output k is the piece's 3 k.
template <>
struct SmallNetwork<38>
    : networks::CoprimePair<
          2, 19, networks::TwoParts,
          std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5 ||
                                 this_variant == Variant::v6,
                             networks::PieceOf<19, 2>, SmallNetwork<19>>> {};
template <>
struct SmallNetwork<39>
    : std::conditional_t<
          networks::thirteen_by_correlation,
          networks::CoprimePair<13, 3,
                                networks::ThirteenOf<stored_constants::Sse42ThirteenOf39,
                                                     stored_constants::AvxThirteenOf39>,
                                networks::PairParts<3>>,
          networks::CoprimePair<13, 3, networks::PieceOf<13, 3>, networks::PairParts<3>>> {};
template <>
struct SmallNetwork<40> : networks::OnParts<40, networks::FortyParts> {};
template <>
struct SmallNetwork<41> : networks::RaderPrime<41> {};
template <>
struct SmallNetwork<42> : networks::Passes<2, 7, 3> {};
template <>
struct SmallNetwork<43> : networks::RaderPrime<43> {};
template <>
struct SmallNetwork<44> : networks::Passes<4, 11> {};
template <>
struct SmallNetwork<45> : networks::Passes<5, 9> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
