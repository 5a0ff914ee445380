// What the variants' codelets differ in: the constants that they store, where these are not the
// nearest values of their formulas. Each variant's networks take their roots from here.
#pragma once

#include "butterflies/stored_roots.h"
#include "service/variant.h"

namespace zor::dft {

namespace stored_constants {

using butterflies::root_of_unity;
using butterflies::RootOverride;

// Each variant's constants that stand a unit or a few off the nearest value, by the cosine (or,
// written as the cosine of the complementary angle, the sine) that each replaces. Every codelet of
// the variant that uses the constant stores the same value.
inline constexpr RootOverride avx2[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(1, 9).cosine, 0.7660444431189781},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(2, 11).cosine, 0.4154150130018864},
    {root_of_unity(4, 15).cosine, 0.10452846326765346},
    {root_of_unity(9, 25).cosine, 0.6374239897486896},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(5, 36).cosine, 0.6427876096865393},
    {root_of_unity(7, 40).cosine, 0.45399049973954675},
    {root_of_unity(3, 44).cosine, 0.9096319953545184},
    {root_of_unity(9, 52).cosine, 0.4647231720437685},
    {root_of_unity(11, 52).cosine, 0.23931566428755774},
    {root_of_unity(11, 60).cosine, 0.40673664307580015},
    {root_of_unity(13, 60).cosine, 0.20791169081775931},
    {root_of_unity(13, 64).cosine, 0.29028467725446233},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
};

inline constexpr RootOverride avx[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(1, 9).cosine, 0.7660444431189781},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(2, 11).cosine, 0.4154150130018864},
    {root_of_unity(4, 15).cosine, 0.10452846326765346},
    {root_of_unity(1, 25).cosine, 0.9685831611286312},
    {root_of_unity(9, 25).cosine, 0.6374239897486896},
    {root_of_unity(5, 27).cosine, 0.3960797660391568},
    {root_of_unity(8, 27).cosine, 0.2868032327110902},
    {root_of_unity(11, 27).cosine, 0.8354878114129365},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(5, 36).cosine, 0.6427876096865393},
    {root_of_unity(7, 40).cosine, 0.45399049973954675},
    {root_of_unity(3, 44).cosine, 0.9096319953545184},
    {root_of_unity(1, 49).cosine, 0.9917900138232458},
    {root_of_unity(15, 49).cosine, 0.34536505442130755},
    {root_of_unity(9, 52).cosine, 0.4647231720437685},
    {root_of_unity(11, 52).cosine, 0.23931566428755774},
    {root_of_unity(11, 60).cosine, 0.40673664307580015},
    {root_of_unity(13, 60).cosine, 0.20791169081775931},
    {root_of_unity(13, 100).cosine, 0.6845471059286886},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
    {root_of_unity(21, 100).cosine, 0.24868988716485485},
    {root_of_unity(13, 108).cosine, 0.7273736415730486},
    {root_of_unity(23, 108).cosine, 0.23061587074244028},
};

inline constexpr RootOverride sse42[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(1, 9).cosine, 0.7660444431189781},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(2, 11).cosine, 0.4154150130018864},
    {root_of_unity(4, 15).cosine, 0.10452846326765346},
    {root_of_unity(1, 25).cosine, 0.9685831611286312},
    {root_of_unity(9, 25).cosine, 0.6374239897486896},
    {root_of_unity(8, 27).cosine, 0.2868032327110902},
    {root_of_unity(11, 27).cosine, 0.8354878114129365},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(5, 36).cosine, 0.6427876096865393},
    {root_of_unity(7, 40).cosine, 0.45399049973954675},
    {root_of_unity(3, 44).cosine, 0.9096319953545184},
    {root_of_unity(1, 49).cosine, 0.9917900138232458},
    {root_of_unity(2, 49).cosine, 0.9672948630390293},
    {root_of_unity(4, 49).cosine, 0.8713187041233894},
    {root_of_unity(15, 49).cosine, 0.34536505442130755},
    {root_of_unity(45, 196).cosine, 0.12787716168450625},
    {root_of_unity(41, 196).cosine, 0.2536545839095068},
    {root_of_unity(37, 196).cosine, 0.37526700487937426},
    {root_of_unity(33, 196).cosine, 0.49071755200393785},
    {root_of_unity(23, 196).cosine, 0.7402779970753156},
    {root_of_unity(9, 52).cosine, 0.4647231720437685},
    {root_of_unity(11, 52).cosine, 0.23931566428755774},
    {root_of_unity(11, 60).cosine, 0.40673664307580015},
    {root_of_unity(13, 60).cosine, 0.20791169081775931},
    {root_of_unity(13, 64).cosine, 0.29028467725446233},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
    {root_of_unity(13, 108).cosine, 0.7273736415730486},
    {root_of_unity(23, 108).cosine, 0.23061587074244028},
};

inline constexpr RootOverride ssse3[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(1, 9).cosine, 0.7660444431189781},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(2, 11).cosine, 0.4154150130018864},
    {root_of_unity(1, 25).cosine, 0.9685831611286312},
    {root_of_unity(9, 25).cosine, 0.6374239897486896},
    {root_of_unity(5, 27).cosine, 0.3960797660391568},
    {root_of_unity(8, 27).cosine, 0.2868032327110902},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(5, 36).cosine, 0.6427876096865393},
    {root_of_unity(7, 40).cosine, 0.45399049973954675},
    {root_of_unity(3, 44).cosine, 0.9096319953545184},
    {root_of_unity(1, 49).cosine, 0.9917900138232458},
    {root_of_unity(2, 49).cosine, 0.9672948630390293},
    {root_of_unity(4, 49).cosine, 0.8713187041233894},
    {root_of_unity(15, 49).cosine, 0.34536505442130755},
    {root_of_unity(45, 196).cosine, 0.12787716168450625},
    {root_of_unity(41, 196).cosine, 0.2536545839095068},
    {root_of_unity(37, 196).cosine, 0.37526700487937426},
    {root_of_unity(33, 196).cosine, 0.49071755200393785},
    {root_of_unity(23, 196).cosine, 0.7402779970753156},
    {root_of_unity(13, 64).cosine, 0.29028467725446233},
    {root_of_unity(9, 52).cosine, 0.4647231720437685},
    {root_of_unity(11, 52).cosine, 0.23931566428755774},
    {root_of_unity(13, 100).cosine, 0.6845471059286886},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
    {root_of_unity(21, 100).cosine, 0.24868988716485485},
    {root_of_unity(23, 108).cosine, 0.23061587074244028},
};

// A length's own constants beside those of its variant.
template <std::size_t A, std::size_t B>
constexpr std::array<RootOverride, A + B> joined(const RootOverride (&family)[A],
                                                 const RootOverride (&own)[B]) {
  std::array<RootOverride, A + B> all{};
  for (std::size_t j = 0; j < A; ++j) all[j] = family[j];
  for (std::size_t j = 0; j < B; ++j) all[A + j] = own[j];
  return all;
}

// SSSE3's 54 stores its twiddles of 27 in a block of its own, sin(2 pi 10/27) a unit low and
// |cos(2 pi 11/27)| a unit high.
inline constexpr RootOverride ssse3_54_own[] = {
    {root_of_unity(13, 108).cosine, 0.7273736415730486},
    {root_of_unity(11, 27).cosine, 0.8354878114129365},
};
inline constexpr auto ssse3_54 = joined(ssse3, ssse3_54_own);

inline constexpr RootOverride sse2[] = {
    {root_of_unity(1, 5).cosine, 0.3090169943749474},
    {root_of_unity(1, 9).cosine, 0.7660444431189781},
    {root_of_unity(2, 9).cosine, 0.17364817766693033},
    {root_of_unity(2, 11).cosine, 0.4154150130018864},
    {root_of_unity(4, 15).cosine, 0.10452846326765346},
    {root_of_unity(1, 25).cosine, 0.9685831611286312},
    {root_of_unity(5, 27).cosine, 0.3960797660391568},
    {root_of_unity(8, 27).cosine, 0.2868032327110902},
    {root_of_unity(7, 32).cosine, 0.19509032201612825},
    {root_of_unity(5, 36).cosine, 0.6427876096865393},
    {root_of_unity(7, 40).cosine, 0.45399049973954675},
    {root_of_unity(3, 44).cosine, 0.9096319953545184},
    {root_of_unity(11, 60).cosine, 0.40673664307580015},
    {root_of_unity(13, 60).cosine, 0.20791169081775931},
    {root_of_unity(13, 64).cosine, 0.29028467725446233},
    {root_of_unity(13, 100).cosine, 0.6845471059286886},
    {root_of_unity(17, 100).cosine, 0.4817536741017153},
    {root_of_unity(21, 100).cosine, 0.24868988716485485},
    {root_of_unity(23, 108).cosine, 0.23061587074244028},
};

template <Variant V>
constexpr const auto& of() {
  if constexpr (V == Variant::v2) {
    return avx2;
  } else if constexpr (V == Variant::v3) {
    return avx;
  } else if constexpr (V == Variant::v4) {
    return sse42;
  } else if constexpr (V == Variant::v5) {
    return ssse3;
  } else {
    return sse2;
  }
}

}  // namespace stored_constants

namespace ZOR_VARIANT {

// The roots of this variant's codelets.
using CodeletRoots = butterflies::StoredRoots<stored_constants::of<this_variant>()>;

// The network of length n: its length and parts(x), the cosine and sine sums of n values in the
// slots of butterflies/parts.h.
template <int N>
struct SmallNetwork;

}  // namespace ZOR_VARIANT
}  // namespace zor::dft
