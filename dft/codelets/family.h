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

// SSE4.2's multipliers of Rader's correlations of 13 (generator 2, the outputs from 2^2 on) and
// 17 (generator 3, from 3^1 on), kappa(u) at u = 1 ... L / 2 in the forward sense, as it stores
// them: computed in double arithmetic, up to 43 units off the exact values.
struct Sse42Thirteen {
  static constexpr double kappa_real[7] = {0,
                                           0.01549618898856501,
                                           0.0077058589030923885,
                                           0.57514072947400308,
                                           -0.57944001890096053,
                                           0.3203288761978802,
                                           0.30046260628866578};
  static constexpr double kappa_imaginary[7] = {0,
                                                -0.60072537755445421,
                                                0.60087580318205236,
                                                0.174138601152136,
                                                0.15924941320823019,
                                                -0.50842946628309615,
                                                0};
};
struct Sse42Seventeen {
  static constexpr double kappa_real[9] = {0,
                                           0.43140316011432556,
                                           0.023972509657154306,
                                           0.44074896375097317,
                                           0.40623178445333147,
                                           -0.50842743039484783,
                                           0.33572816326715638,
                                           0.4440524091413236,
                                           -0.25769410160110379};
  static constexpr double kappa_imaginary[9] = {0,
                                                -0.28198637102415713,
                                                0.51483037864984005,
                                                -0.26714294104925063,
                                                0.31717619283272508,
                                                -0.08441888427414837,
                                                0.39103912897466109,
                                                -0.26161509500750635,
                                                0};
};
// SSE4.2's 19 of 57 over the squares mod 19: sqrt(19) / 18 and the magnitudes of 2 / 9 of the
// transforms G and H of its cosine and sine kernels at 1 ... 4, up to 91 units off.
struct Sse42Nineteen {
  static constexpr double r19 = 0.24216105241892627;
  static constexpr double ga[5] = {0, 0.23550164515197497, 0.18325479984409976, 0.4733919962377183,
                                   0.07686487213238881};
  static constexpr double gb[5] = {0, 0.4232102035221754, 0.44831415276418257, 0.10231284930367263,
                                   0.4781837436243932};
  static constexpr double ha[5] = {0, 0.011219473461650172, 0.1900267704803569, 0.39375928506743524,
                                   0.4843220016720129};
  static constexpr double hb[5] = {0, 0.48419213608836237, 0.4454859456092568, 0.28199561460730244,
                                   0.0003161186210583475};
};

// SSE4.2's and SSSE3's multipliers of their Rader levels in halves, double evaluations of their
// formulas that are not always the nearest values: the kernels of 23 and of its inverses of 11
// points at the roots w and w^2, of 23 at the root w^2 for 46 and 47, and a few of 47, whose
// others are taken from their formulas. Re K and Im K of a bin, or K_0 as `re` at bin 0.
struct KernelMultiplier {
  int prime, rotation;
  bool sine;
  int bin;
  double re, im;
};
inline constexpr KernelMultiplier rader_in_halves[] = {
    {23, 1, false, 0, -0.045454545454545456, 0},
    {23, 1, false, 1, 0.04453017869194627, 0.43370463199482057},
    {23, 1, false, 2, 0.3725646557234261, 0.22644695169903326},
    {23, 1, false, 3, 0.1664104262200477, 0.40297669246913187},
    {23, 1, false, 4, -0.0051342274353610015, -0.43595445213547396},
    {23, 1, false, 5, 0.4300007996022861, -0.07198581089002057},
    {23, 1, true, 0, 0.21799234196875997, 0},
    {23, 1, true, 1, -0.43504853203320304, 0.028555549440596382},
    {23, 1, true, 2, 0.3989562961623706, -0.17583093692664625},
    {23, 1, true, 3, -0.005975249750695986, -0.43594373606982373},
    {23, 1, true, 4, -0.3365292465824254, -0.2771835327409695},
    {23, 1, true, 5, 0.4304011613922186, -0.06955203016683636},
    {11, 1, false, 0, -0.1, 0},
    {11, 1, false, 1, 0.5272211128649671, 0.4025393125514895},
    {11, 1, false, 2, 0.4140324199662142, 0.5182443007085755},
    {11, 1, true, 0, 0.33166247903554003, 0},
    {11, 1, true, 1, -0.4262349587304204, -0.5082556049431005},
    {11, 1, true, 2, 0.6352132971504781, -0.19106037559687392},
    {11, 2, false, 0, -0.1, 0},
    {11, 2, false, 1, 0.5457579199356125, -0.37702558643619083},
    {11, 2, false, 2, -0.03034290693372619, -0.6626305969383025},
    {11, 2, true, 0, -0.33166247903554003, 0},
    {11, 2, true, 1, 0.6150936508690752, -0.24831391555962468},
    {11, 2, true, 2, 0.6262008235209834, 0.2187979173155959},
    {23, 2, false, 0, -0.045454545454545456, 0},
    {23, 2, false, 1, 0.4130101145562367, 0.13966134004205835},
    {23, 2, false, 2, -0.07284077652875157, -0.42985679697172136},
    {23, 2, false, 3, -0.27320128861116055, -0.3397700700904961},
    {23, 2, false, 4, 0.4322477411542684, 0.05696081894716527},
    {23, 2, false, 5, 0.40065815943044086, 0.17191766607859343},
    {23, 2, true, 0, 0.21799234196875997, 0},
    {23, 2, true, 1, -0.15475065017493034, 0.4075964682115579},
    {23, 2, true, 2, -0.3941449686576059, -0.18636627460459215},
    {23, 2, true, 3, 0.12855275355334125, 0.4166015292602187},
    {23, 2, true, 4, 0.32225530934492586, -0.2936565344532715},
    {23, 2, true, 5, 0.39967916400094217, 0.17418154463549557},
    {47, 1, false, 0, -0.021739130434782608, 0},
    {47, 1, false, 1, -0.0088320237712863001, -0.29794106172777823},
    {47, 1, false, 11, 0.00763341572178016, 0.29797417987434865},
    {47, 1, true, 0, 0.14903596957393569, 0},
    {47, 1, true, 11, 0.07666693363263033, -0.28804350746847612},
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
