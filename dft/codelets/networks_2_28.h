// The networks of the lengths 2 to 28: primes by their symmetric pairs, the powers of two by radix
// 4 in time (8 as 2 x 4), 9 by 3 x 3 with its twiddles folded into the halves, the other
// composites by their coprime factors.
#pragma once

#include "butterflies/halves.h"
#include "dft/codelets/family.h"

namespace zor::dft {
namespace ZOR_VARIANT {

namespace networks {

using namespace butterflies;
using R = CodeletRoots;

template <int P>
using Pairs = SymmetricPairs<P, R>;

}  // namespace networks

template <>
struct SmallNetwork<2> : networks::TwoPoint {};
template <>
struct SmallNetwork<3> : networks::Pairs<3> {};
template <>
struct SmallNetwork<4> : networks::FourPoint {};
template <>
struct SmallNetwork<5> : networks::Pairs<5> {};
// 2 x 3, the pairs first.
template <>
struct SmallNetwork<6> : networks::PrimeFactor<2, 3, networks::TwoPoint, networks::Pairs<3>> {};
template <>
struct SmallNetwork<7> : networks::Pairs<7> {};
template <>
struct SmallNetwork<8> : networks::EightPoint<networks::R> {};
// 3 x 3 by decimation in time, twiddles W9 and W9^2 on row 1.
template <>
struct SmallNetwork<9>
    : networks::CooleyTukey<3, 3, networks::Pairs<3>, networks::Pairs<3>, networks::R> {};
// 5 x 2, the 5-point transforms in their quarter form first.
template <>
struct SmallNetwork<10>
    : networks::PrimeFactor<5, 2, networks::QuarterFive<networks::R>, networks::TwoPoint> {};
template <>
struct SmallNetwork<11> : networks::Pairs<11> {};
// 3 x 4, the 3-point transforms first.
template <>
struct SmallNetwork<12> : networks::PrimeFactor<3, 4, networks::Pairs<3>, networks::FourPoint> {};
template <>
struct SmallNetwork<16> : networks::SixteenPoint<networks::R> {};

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
