// The networks of the lengths 2 to 28: primes by their symmetric pairs, the powers of two by radix
// 4 in time (8 as 2 x 4), 9 by 3 x 3 with its twiddles folded into the halves, the other
// composites by their coprime factors.
#pragma once

#include "butterflies/halves.h"
#include "butterflies/rader.h"
#include "dft/codelets/family.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

using namespace butterflies;
using R = CodeletRoots;

template <int P>
using Pairs = SymmetricPairs<P, R>;

// Rader's primes: the generator and the network of the p - 1 permuted inputs. 13 takes them as
// 3 x 4, 17 by radix 4 in time, 19 and 23 as 2 x 9 and 2 x 11, the pairs first.
template <int P>
struct RaderRecipe;

template <>
struct RaderRecipe<13> {
  static constexpr int generator = 2;
  using Analysis = InParts<PrimeFactor<3, 4, Pairs<3>, FourPoint>>;
};
template <>
struct RaderRecipe<17> {
  static constexpr int generator = 3;
  using Analysis = InParts<SixteenPoint<R>>;
};
template <>
struct RaderRecipe<19> {
  static constexpr int generator = 2;
  using Analysis = InParts<PrimeFactor<2, 9, TwoPoint, CooleyTukey<3, 3, Pairs<3>, Pairs<3>, R>>>;
};
template <>
struct RaderRecipe<23> {
  static constexpr int generator = 5;
  using Analysis = InParts<PrimeFactor<2, 11, TwoPoint, Pairs<11>>>;
};

template <int P>
using RaderPrime = Rader<P, RaderRecipe<P>, R>;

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
struct SmallNetwork<6>
    : networks::InParts<networks::PrimeFactor<2, 3, networks::TwoPoint, networks::Pairs<3>>> {};
template <>
struct SmallNetwork<7> : networks::InParts<networks::Pairs<7>> {};
template <>
struct SmallNetwork<8> : networks::InParts<networks::EightPoint<networks::R>> {};
// 3 x 3 by decimation in time, twiddles W9 and W9^2 on row 1.
template <>
struct SmallNetwork<9>
    : networks::InParts<
          networks::CooleyTukey<3, 3, networks::Pairs<3>, networks::Pairs<3>, networks::R>> {};
// 5 x 2, the 5-point transforms in their quarter form first.
template <>
struct SmallNetwork<10>
    : networks::InParts<
          networks::PrimeFactor<5, 2, networks::QuarterFive<networks::R>, networks::TwoPoint>> {};
template <>
struct SmallNetwork<11> : networks::InParts<networks::Pairs<11>> {};
// 3 x 4, the 3-point transforms first.
template <>
struct SmallNetwork<12>
    : networks::InParts<networks::PrimeFactor<3, 4, networks::Pairs<3>, networks::FourPoint>> {};
template <>
struct SmallNetwork<13> : networks::RaderPrime<13> {};
template <>
struct SmallNetwork<16> : networks::InParts<networks::SixteenPoint<networks::R>> {};

template <>
struct SmallNetwork<17> : networks::RaderPrime<17> {};
template <>
struct SmallNetwork<19> : networks::RaderPrime<19> {};
template <>
struct SmallNetwork<23> : networks::RaderPrime<23> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
