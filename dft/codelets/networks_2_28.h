// The networks of the lengths 2 to 28: primes by their symmetric pairs, the powers of two by radix
// 4 in time (8 as 2 x 4), 9 by 3 x 3 with its twiddles folded into the halves, the other
// composites by their coprime factors.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/rader_correlations.h"
#include "butterflies/rader_inverses.h"
#include "butterflies/rader_pairs.h"
#include "dft/codelets/family.h"
#include "dft/codelets/networks_in_halves.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

using namespace butterflies;
using R = CodeletRoots;

template <int P>
using Pairs = SymmetricPairs<P, R>;

// Where a vector holds two complex values, the steps of a prime-factor transform run two of
// their transforms side by side.
inline constexpr Lanes codelet_lanes = simd::vector_bytes >= 32 ? Lanes::two : Lanes::one;
// AVX2 pairs the 3- and 4-point steps of 24, 48 and 60 too: fewer values leave the wide vectors,
// and fewer live values stand on the stack.
inline constexpr Lanes short_step_lanes =
    this_variant == Variant::v2 ? Lanes::every : codelet_lanes;

template <class Row>
using LaneOf = typename std::remove_cvref_t<Row>::value_type;

// A and B coprime, the A-point transforms first, by parts.h's prime-factor step.
template <int A, int B, class First, class Second, Lanes L = codelet_lanes>
struct CoprimePair {
  static constexpr int length = A * B;
  static constexpr auto first = [](auto, const auto& group) ZOR_INLINED {
    return First::template parts<LaneOf<decltype(group)>>(group);
  };
  static constexpr auto second = [](auto, const auto& row) ZOR_INLINED {
    return Second::template parts<LaneOf<decltype(row)>>(row);
  };
  template <class V>
  ZOR_INLINE static Parts<V, A * B> parts(const Rows<V, A * B>& x) {
    return prime_factor_parts<A, B, L>(x, first, second);
  }
  // With every step paired, the codelets' frame takes the parts of its stores side by side.
  template <class V, class Take>
    requires(L == Lanes::every)
  ZOR_INLINE static void paired_parts(const Rows<V, A * B>& x, Take take) {
    prime_factor_paired_parts<A, B, L>(x, first, second, take);
  }
};

template <int P>
using PairParts = InParts<Pairs<P>>;

// The 5-point transform with its cosine parts by a quarter and sqrt(5) / 4.
struct FiveByQuarters {
  static constexpr int length = 5;
  template <class V>
  ZOR_INLINE static Parts<V, 5> parts(const Rows<V, 5>& x) {
    return five_parts_by_quarters<WithRoots<FusedAscending, R::PrimeSet>>(x);
  }
};
using TwoParts = InParts<TwoPoint>;
using FourParts = InParts<FourPoint>;
// AVX2 and AVX take the products by sqrt(1/2) of the eighth turns after the differences, h (d1 -
// d3) and h (d1 + d3); the SSE variants take h d1 and h d3 first.
inline constexpr bool difference_first = this_variant == Variant::v2 || this_variant == Variant::v3;

using EightParts = InParts<EightPoint<R, difference_first>>;
// AVX takes 16 by radix 2 in frequency, the 8-point transform of the sums and the odd outputs from
// the differences turned in pairs; the others by radix 4 in time.
using SixteenParts =
    InParts<std::conditional_t<this_variant == Variant::v3, SixteenByHalves<R, difference_first>,
                               SixteenPoint<R, difference_first>>>;
using NineParts = InParts<CooleyTukey<3, 3, Pairs<3>, Pairs<3>, R>>;

// parts.h's 9-point transform, its classes turned toward output 4.
struct NineTurnedParts {
  static constexpr int length = 9;
  template <class V>
  ZOR_INLINE static Parts<V, 9> parts(const Rows<V, 9>& x) {
    return nine_parts(x);
  }
};

// The same toward its output 2, by w9^2 and w9^4: AVX's 9 points of 18, SSE4.2's of 18 and 19,
// and SSSE3's of 19.
struct NineTowardTwoParts {
  static constexpr int length = 9;
  template <class V>
  ZOR_INLINE static Parts<V, 9> parts(const Rows<V, 9>& x) {
    return nine_parts_toward_two(x);
  }
};

// Rader's primes: the generator and the network of the p - 1 permuted inputs. 13 takes them as
// 3 x 4, 17 by radix 4 in time, 19 and 23 as 2 x 9 and 2 x 11, the pairs first.
template <int P>
struct RaderRecipe;

// AVX2 and SSE2 take the inverse halves of 13 as 4 x 3.
template <>
struct RaderRecipe<13>
    : InverseWhere<this_variant == Variant::v2 || this_variant == Variant::v6, FourByThreeInverse> {
  static constexpr int generator = 2;
  using Analysis = CoprimePair<3, 4, PairParts<3>, FourParts>;
};
// Each variant's recipe of 17, generator 3: the 16 permuted inputs by radix 4 in time (SSSE3),
// on AVX as 2 x 8 by halves in frequency; on AVX2 the pairs first, their sums by 2 x 4 and their
// differences by the parity of their index, and SSE4.2 and SSE2 by radix 2 in time, SSE4.2 with
// the 8-point transform of its length 8 on each half. Every variant takes the inverse by radix 2.
template <Variant>
struct SeventeenRecipe {
  static constexpr int generator = 3;
  using Analysis = SixteenParts;
  using Inverse = RadixTwoInverse;
};
template <>
struct SeventeenRecipe<Variant::v2> {
  static constexpr int generator = 3;
  using Analysis = PairsInTime<R, EightParts>;
  using Inverse = RadixTwoInverse;
};
template <>
struct SeventeenRecipe<Variant::v4> {
  static constexpr int generator = 3;
  using Analysis = InParts<CooleyTukey<8, 2, EightPoint<R, difference_first>, TwoPoint, R>>;
  using Inverse = RadixTwoInverse;
  static constexpr rader::Kernel kernel =
      rader::with_stored_magnitudes<stored_constants::Sse42SeventeenAlone>(
          rader::kernel(17, generator, 16, rader::KernelPart::by_parity));
};
static_assert(rader::near_the_formula(SeventeenRecipe<Variant::v4>::kernel,
                                      rader::kernel(17, 3, 16, rader::KernelPart::by_parity), 16,
                                      1.2e-16));
template <>
struct SeventeenRecipe<Variant::v6> {
  static constexpr int generator = 3;
  using Analysis =
      InParts<CooleyTukey<8, 2, CooleyTukey<4, 2, FourPoint, TwoPoint, R, difference_first>,
                          TwoPoint, R, difference_first>>;
  using Inverse = RadixTwoInverse;
};
template <>
struct RaderRecipe<17> : SeventeenRecipe<this_variant> {};
// AVX2 orders the pairs of 19 by the residues, powers of 4, each half by 3 x 3 and both
// correlations back by 3 x 3; AVX takes the inverse halves as 9 x 2, each by 3 x 3, and SSE4.2,
// SSSE3 and SSE2 as two 9-point inverses by 3 x 3 with sqrt(3) / 2 taken into their constants.
template <Variant>
struct NineteenKernel {};
template <>
struct NineteenKernel<Variant::v4> {
  static constexpr rader::Kernel kernel =
      rader::with_stored_magnitudes<stored_constants::Sse42NineteenAlone>(
          rader::kernel(19, 2, 18, rader::KernelPart::by_parity));
};
static_assert(rader::near_the_formula(NineteenKernel<Variant::v4>::kernel,
                                      rader::kernel(19, 2, 18, rader::KernelPart::by_parity), 18,
                                      2e-16, NineByThreesInverse::im_scale<R>(3)));
template <>
struct RaderRecipe<19>
    : NineteenKernel<this_variant>,
      InverseWhere<this_variant == Variant::v3, OddHalvesInverse<9, NineByThreeInverse>>,
      InverseWhere<this_variant == Variant::v4 || this_variant == Variant::v5 ||
                       this_variant == Variant::v6,
                   NineByThreesInverse> {
  static constexpr int generator = this_variant == Variant::v2 ? 4 : 2;
  using Analysis =
      CoprimePair<2, 9, TwoParts,
                  std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5,
                                     NineTowardTwoParts, NineParts>>;
  using Half = NineParts;
  using HalfInverse = NineByThreeInverse;
};
// AVX takes the inverse halves of 23 as 11 x 2 and SSE2 as two 11-point inverses on the halves'
// values as given pairs, each 11-point inverse by Rader's scheme, generator 2 over 2 x 5.
struct TwentyThreeSummed {
  static constexpr int generator = 5;
  using Analysis = CoprimePair<2, 11, TwoParts, PairParts<11>>;
};
struct ElevenOfPairs {
  static constexpr int generator = 2;
  using Analysis = GivenPairs<2, 5, PairParts<5>>;
};
template <>
struct RaderRecipe<23>
    : TwentyThreeSummed,
      InverseWhere<this_variant == Variant::v3, OddHalvesInverse<11, ElevenByRaderInverse>>,
      InverseWhere<this_variant == Variant::v6, ByInnerRaderInverse<Rader<11, ElevenOfPairs, R>>> {
};
// The same 23 on given pairs, for the inverse halves of 47.
struct TwentyThreeOfPairs : RaderRecipe<23> {
  using Analysis = GivenPairs<2, 11, PairParts<11>>;
};
// AVX2 takes 23 over the quadratic residues, the powers of 2, each half by symmetric pairs and
// both correlations back by Rader's scheme on 11 points.
struct TwentyThreeByResidues {
  static constexpr int generator = 2;
  using Half = PairParts<11>;
  using HalfInverse = ElevenByRaderInverse;
};

template <int P>
using RaderPrime = Rader<P, RaderRecipe<P>, R>;

// A prime's recipe by the root w^F, for the Rader pieces of a composite with the other factor F.
template <int P, int F>
struct Rotated : RaderRecipe<P> {
  static constexpr int rotation = F;
};

// SSE2 takes the Rader pieces of 26, 34, 38 and 39 by the root w^F of their other factor F, and
// SSE4.2 and SSSE3 those of 34 and 38.
template <int P, int F>
using PieceOf = std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5 ||
                                       this_variant == Variant::v6,
                                   Rader<P, Rotated<P, F>, R>, RaderPrime<P>>;

}  // namespace networks

template <>
struct SmallNetwork<2> : networks::InParts<networks::TwoPoint> {};
template <>
struct SmallNetwork<3> : networks::InParts<networks::Pairs<3>> {};
template <>
struct SmallNetwork<4> : networks::InParts<networks::FourPoint> {};
template <>
struct SmallNetwork<5> : networks::InParts<networks::Pairs<5>> {};
// 2 x 3, the pairs first.
template <>
struct SmallNetwork<6> : networks::CoprimePair<2, 3, networks::TwoParts, networks::PairParts<3>> {};
template <>
struct SmallNetwork<7> : networks::InParts<networks::Pairs<7>> {};
template <>
struct SmallNetwork<8> : networks::EightParts {};
// 3 x 3 by decimation in time, twiddles W9 and W9^2 on row 1.
template <>
struct SmallNetwork<9>
    : networks::InParts<
          networks::CooleyTukey<3, 3, networks::Pairs<3>, networks::Pairs<3>, networks::R>> {};
// 5 x 2, the 5-point transforms in their quarter form first.
template <>
struct SmallNetwork<10>
    : networks::CoprimePair<5, 2, networks::FiveByQuarters, networks::TwoParts> {};
template <>
struct SmallNetwork<11> : networks::InParts<networks::Pairs<11>> {};
// 3 x 4, the 3-point transforms first.
template <>
struct SmallNetwork<12> : networks::CoprimePair<3, 4, networks::PairParts<3>, networks::FourParts> {
};
namespace networks {
// SSE4.2's, SSSE3's and AVX's 13 points, alone and in 26 and 39: Rader's correlation through 12
// points as 4 x 3 and inverse halves of 6, the kernel read at the offset that the length stores.
template <class Multipliers>
struct ThirteenByCorrelation {
  static constexpr int length = 13;
  template <class V>
  ZOR_INLINE static Parts<V, 13> parts(const Rows<V, 13>& x) {
    return butterflies::thirteen_by_correlation<R, Multipliers>(x);
  }
};
inline constexpr bool thirteen_by_correlation =
    this_variant == Variant::v3 || this_variant == Variant::v4 || this_variant == Variant::v5;
// The 13 points by the kernel that SSE4.2 (and SSSE3, which stores the same values) or AVX stores
// for the length.
template <class Sse42, class Avx>
using ThirteenOf = ThirteenByCorrelation<
    std::conditional_t<this_variant == Variant::v4 || this_variant == Variant::v5, Sse42, Avx>>;
}  // namespace networks
template <>
struct SmallNetwork<13>
    : std::conditional_t<networks::thirteen_by_correlation,
                         networks::ThirteenOf<stored_constants::Sse42ThirteenOf13,
                                              stored_constants::AvxThirteenOf13>,
                         networks::RaderPrime<13>> {};
template <>
struct SmallNetwork<16> : networks::SixteenParts {};

template <>
struct SmallNetwork<14> : networks::CoprimePair<2, 7, networks::TwoParts, networks::PairParts<7>> {
};
template <>
struct SmallNetwork<15>
    : networks::CoprimePair<5, 3, networks::PairParts<5>, networks::PairParts<3>> {};
template <>
struct SmallNetwork<17> : networks::RaderPrime<17> {};
// 9 x 2, the 9-point transforms first: AVX2 and SSSE3 turn their classes toward output 4, by
// w9^4 and w9^8, AVX and SSE4.2 toward output 2, by w9^2 and w9^4; SSE2 twiddles row 1 by w9 and
// w9^2.
template <>
struct SmallNetwork<18>
    : networks::CoprimePair<
          9, 2,
          std::conditional_t<
              this_variant == Variant::v3 || this_variant == Variant::v4,
              networks::NineTowardTwoParts,
              std::conditional_t<this_variant == Variant::v2 || this_variant == Variant::v5,
                                 networks::NineTurnedParts, networks::NineParts>>,
          networks::TwoParts> {};
template <>
struct SmallNetwork<19>
    : std::conditional_t<this_variant == Variant::v2,
                         networks::RaderByResidues<19, networks::RaderRecipe<19>, networks::R>,
                         networks::RaderPrime<19>> {};
template <>
struct SmallNetwork<20> : networks::CoprimePair<5, 4, networks::PairParts<5>, networks::FourParts> {
};
template <>
struct SmallNetwork<21>
    : networks::CoprimePair<7, 3, networks::PairParts<7>, networks::PairParts<3>> {};
template <>
struct SmallNetwork<22>
    : networks::CoprimePair<11, 2, networks::PairParts<11>, networks::TwoParts> {};
// SSE4.2 and SSSE3 take 23 by Rader's scheme in halves, their inverses of 11 points by Rader's
// scheme again; AVX2 over the quadratic residues, as in its 46 and 47.
template <>
struct SmallNetwork<23>
    : std::conditional_t<
          this_variant == Variant::v4 || this_variant == Variant::v5, networks::TwentyThreeInHalves,
          std::conditional_t<
              this_variant == Variant::v2,
              networks::RaderByResidues<23, networks::TwentyThreeByResidues, networks::R>,
              networks::RaderPrime<23>>> {};
template <>
struct SmallNetwork<24> : networks::CoprimePair<8, 3, networks::EightParts, networks::PairParts<3>,
                                                networks::short_step_lanes> {};
// 5 x 5 and 3 x 9 in time, the twiddles folded into the halves.
template <>
struct SmallNetwork<25>
    : networks::InParts<
          networks::CooleyTukey<5, 5, networks::Pairs<5>, networks::Pairs<5>, networks::R>> {};
template <>
struct SmallNetwork<26>
    : networks::CoprimePair<
          13, 2,
          std::conditional_t<networks::thirteen_by_correlation,
                             networks::ThirteenOf<stored_constants::Sse42ThirteenOf26,
                                                  stored_constants::AvxThirteenOf26>,
                             networks::PieceOf<13, 2>>,
          networks::TwoParts> {};
template <>
struct SmallNetwork<27>
    : networks::InParts<networks::CooleyTukey<
          3, 9, networks::Pairs<3>,
          networks::CooleyTukey<3, 3, networks::Pairs<3>, networks::Pairs<3>, networks::R>,
          networks::R>> {};
template <>
struct SmallNetwork<28> : networks::CoprimePair<4, 7, networks::FourParts, networks::PairParts<7>> {
};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
