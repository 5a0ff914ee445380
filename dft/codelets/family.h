// What the variants' codelets differ in: the constants that they store, where these are not the
// nearest values of their formulas. Each variant's networks take their roots from here.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "butterflies/stored_roots.h"
#include "service/variant.h"

namespace zor::dft {

namespace stored_constants {

using butterflies::root_of_unity;
using butterflies::RootOverride;

// A Rader kernel's stored values at frequency f: 2 |Re K_f| and 2 |Im K_f|, and the magnitudes of
// the multipliers that a factored inverse takes with its constant already in them.
struct KernelMagnitudes {
  int frequency;
  double real, imaginary;
};
struct FoldedMultipliers {
  int frequency;
  double re, im;
};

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
// them: computed in double arithmetic, up to 43 units off the exact values. AVX's 51 and 52 store
// the same.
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
// SSE4.2's 13 alone reads the kernel at offset 0, the outputs from 2^0 on; the values as it
// stores them.
struct Sse42ThirteenOf13 {
  static constexpr int offset = 0;
  static constexpr double kappa_real[7] = {0,
                                           -0.512495343165873,
                                           0.5165207806234898,
                                           -0.5751407294740031,
                                           0.15180597207438776,
                                           0.600477271932665,
                                           0.3004626062886658};
  static constexpr double kappa_imaginary[7] = {0,
                                                -0.31378278210316923,
                                                -0.3071113711590827,
                                                -0.174138601152136,
                                                -0.581434482941682,
                                                0.023198211211536608,
                                                0};
};
// The kernel of a set read three positions on: kappa(u) turned by i^u, as 39 reads the 13 points
// at offset 4 from 26's at offset 1.
template <class Set>
struct TurnedByPowersOfI {
  static constexpr int offset = Set::offset + 3;

 private:
  // The real (or imaginary) part of i^u kappa(u).
  static constexpr std::array<double, 7> turned(bool imaginary) {
    std::array<double, 7> part{};
    for (int u = 1; u < 7; ++u) {
      const double re = Set::kappa_real[u], im = Set::kappa_imaginary[u];
      const double turns[4][2] = {{re, im}, {-im, re}, {-re, -im}, {im, -re}};
      part[u] = turns[u % 4][imaginary ? 1 : 0];
    }
    return part;
  }

 public:
  static constexpr std::array<double, 7> kappa_real = turned(false);
  static constexpr std::array<double, 7> kappa_imaginary = turned(true);
};
// The same 13 points at the offsets 1 and 4, as 26 and 39 read the kernel: the stored values of
// 26, and those of 39, which are 26's turned by i^u.
struct Sse42ThirteenOf26 {
  static constexpr int offset = 1;
  static constexpr double kappa_real[7] = {0,
                                           -0.28694259545128503,
                                           0.5242266395265819,
                                           0.174138601152136,
                                           0.4276340468265726,
                                           -0.531627677494633,
                                           -0.3004626062886658};
  static constexpr double kappa_imaginary[7] = {0,
                                                -0.5279915321544382,
                                                0.29376443202296965,
                                                -0.5751407294740031,
                                                0.422185069733452,
                                                0.2801483957347848,
                                                0};
};
using Sse42ThirteenOf39 = TurnedByPowersOfI<Sse42ThirteenOf26>;
// AVX's 13 points, alone and in 26 and 39: the nearest values of kappa(u) at the offsets 0 and 1
// (26 reads the kernel of w^2) and at 4 (39's, of w^3, 26's turned by i^u), but for u = 3, whose
// pair AVX stores once for every one of its 13-point kernels (those of 52 and 53 too): SSE4.2's
// stored 0.57514072947400308 and 0.174138601152136, the second three units above the nearest.
struct AvxThirteenOf13 {
  static constexpr int offset = 0;
  static constexpr double kappa_real[7] = {0,
                                           -0.5124953431658732,
                                           0.5165207806234897,
                                           -Sse42Thirteen::kappa_real[3],
                                           0.15180597207438773,
                                           0.6004772719326653,
                                           0.3004626062886658};
  static constexpr double kappa_imaginary[7] = {0,
                                                -0.31378278210316923,
                                                -0.3071113711590828,
                                                -Sse42Thirteen::kappa_imaginary[3],
                                                -0.5814344829416822,
                                                0.02319821121153658,
                                                0};
};
struct AvxThirteenOf26 {
  static constexpr int offset = 1;
  static constexpr double kappa_real[7] = {0,
                                           -0.2869425954512852,
                                           0.5242266395265821,
                                           Sse42Thirteen::kappa_imaginary[3],
                                           0.42763404682657274,
                                           -0.5316276774946329,
                                           -0.3004626062886658};
  static constexpr double kappa_imaginary[7] = {0,
                                                -0.5279915321544383,
                                                0.29376443202296976,
                                                -Sse42Thirteen::kappa_real[3],
                                                0.42218506973345193,
                                                0.280148395734785,
                                                0};
};
using AvxThirteenOf39 = TurnedByPowersOfI<AvxThirteenOf26>;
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
// SSE4.2's 17 alone: its kernel the formula's but at the frequencies 1 and 7, where the stored
// sigma_1, tau_1, sigma_7 and tau_7 of 2 K_f hold |tau_1| one unit below the nearest value and
// |sigma_7| eight units above it.
struct Sse42SeventeenAlone {
  static constexpr KernelMagnitudes magnitudes[] = {{1, 0.29065303754661476, 0.425612278682049},
                                                    {7, 0.5103666946839882, 0.071769331593242}};
  static constexpr double middle = 0.2576941016011038;
};
// SSE4.2's 19 alone: its kernel the formula's but for the stored pair at frequency 1, tau_1 and
// sigma_1 of 2 K_1 three units and one unit below the nearest values, sqrt(19) / 18 one unit
// below, and the products with sqrt(3) / 2 that frequencies 3 and 6 take into the 3-point steps of
// their inverse, 1 to 25 units below those of the formula's values (57 stores the same
// sqrt(19) / 18).
struct Sse42NineteenAlone {
  static constexpr KernelMagnitudes magnitudes[] = {{1, 0.09512810652215008, 0.47488792844636335}};
  static constexpr double middle = 0.24216105241892627;
  static constexpr FoldedMultipliers folded[] = {{3, 0.040993939033277936, 0.41742714680344134},
                                                 {6, 0.1282501103672911, 0.3993467604935634}};
};
// SSE4.2's 19 of 57 over the squares mod 19: sqrt(19) / 18 and the magnitudes of 2 / 9 of the
// transforms G and H of its cosine and sine kernels at 1 ... 4, up to 91 units off; AVX's 57
// stores the same.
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

// SSSE3's 37 (generator 2) stores the magnitudes of its kernel as their formula evaluated in
// double. Of these 2 |Re K_f| and 2 |Im K_f|, those at f = 1 and 17 stand 2 to 26 units off the
// nearest values; at 6 and 12, which its inverse also takes times sqrt(3) / 2, it stores those
// products, 1 to 5 units below the products of the nearest values, and as the plain magnitudes
// the values whose double products with sqrt(3) / 2 they are, 1 to 6 units below the nearest (of
// the two values with that product at 2 |Re K_6|, the nearer). sqrt(37) / 36 stands one unit
// above the nearest.
struct Ssse3ThirtySeven {
  static constexpr KernelMagnitudes magnitudes[] = {
      {1, 0.29019472587628226, 0.17316048030017375},
      {6, 0.07684148255397617, 0.32907889239983845},
      {12, 0.12424540759822984, 0.31426200781346003},
      {17, 0.33687558817522995, 0.026690240834250853}};
  static constexpr double middle = 0.16896562584161723;
  static constexpr FoldedMultipliers folded[] = {{6, 0.0665466759562021, 0.28499068066750594},
                                                 {12, 0.10759967928361916, 0.2721588822107601}};
};
static_assert([] {
  bool products = true;
  for (int i = 0; i < 2; ++i) {
    const auto& plain = Ssse3ThirtySeven::magnitudes[i + 1];
    const auto& folded = Ssse3ThirtySeven::folded[i];
    products = products && plain.frequency == folded.frequency &&
               0.8660254037844386 * plain.real == folded.re &&
               0.8660254037844386 * plain.imaginary == folded.im;
  }
  return products;
}());
// SSE2's 37 stores the same values at f = 1, 6 and 12 and sqrt(37) / 36, and the nearest ones
// elsewhere.
struct Sse2ThirtySeven {
  static constexpr KernelMagnitudes magnitudes[] = {Ssse3ThirtySeven::magnitudes[0],
                                                    Ssse3ThirtySeven::magnitudes[1],
                                                    Ssse3ThirtySeven::magnitudes[2]};
  static constexpr double middle = Ssse3ThirtySeven::middle;
  static constexpr FoldedMultipliers folded[] = {Ssse3ThirtySeven::folded[0],
                                                 Ssse3ThirtySeven::folded[1]};
};

// 53 by Rader's scheme with generator 2 over 4 x 13: 2 K_n = outer_real + i outer_imaginary of
// its correlation at n = 1 ... 25 in the forward sense and sqrt(53) / 52 at 26, one unit above
// the nearest value; the 13-point blocks of 52, and the odd bins' blocks by exp(-2 pi i 4 / 13)
// from 2^1 on; the cosine sums' multipliers M_k by exp(2 pi i 2 / 13), M_6 = -sqrt(13) / 12; the
// turns by 2 pi b / 13, the sines of b = 1 and 6 a unit low. Computed in double arithmetic, up to
// 337 units off the exact values.
struct FiftyThree {
  using Blocks = Sse42Thirteen;
  struct OddBlocks {
    static constexpr double kappa_real[7] = {0,
                                             0.31378278210316923,
                                             -0.51652078062348983,
                                             -0.174138601152136,
                                             0.15180597207438776,
                                             -0.023198211211536608,
                                             -0.30046260628866578};
    static constexpr double kappa_imaginary[7] = {0,
                                                  -0.51249534316587297,
                                                  0.30711137115908271,
                                                  0.57514072947400308,
                                                  -0.58143448294168198,
                                                  0.60047727193266498,
                                                  0};
  };
  static constexpr double sqrt3_2 = 0.8660254037844386;
  static constexpr double middle = 0.14000211325539461;
  static constexpr double outer_real[26] = {0,
                                            0.25351105895921311,
                                            0.24715000912420815,
                                            0.019204834718356507,
                                            0.049641770378907955,
                                            0.085501807304971963,
                                            0.18509085703434791,
                                            0.027293242774612772,
                                            0.025151133819088147,
                                            0.27926923264549408,
                                            -0.14060198882334959,
                                            0.23326162380743873,
                                            0.20532068893261132,
                                            -0.27729778231647623,
                                            0.091725032558934466,
                                            -0.10309300873453635,
                                            -0.27552946855879373,
                                            0.062487064695808198,
                                            0.25193814696017813,
                                            0.085562957586069591,
                                            0.0055689766070629032,
                                            -0.26086120632016091,
                                            0.17875918651855413,
                                            0.015387675100292261,
                                            0.047995407437142139,
                                            -0.26811627900458895};
  static constexpr double outer_imaginary[26] = {0,
                                                 -0.11888864474491961,
                                                 -0.13160258300584007,
                                                 -0.27934484277921784,
                                                 0.27556861486307377,
                                                 0.26663047052332312,
                                                 0.21010412063116712,
                                                 0.27867085560343652,
                                                 0.2788723495284528,
                                                 0.020274677839666869,
                                                 0.24214344426976339,
                                                 -0.15489151598012785,
                                                 0.19038324915848862,
                                                 0.038836925551200753,
                                                 -0.26455412539963863,
                                                 -0.26033478141417454,
                                                 0.049858588223234239,
                                                 -0.27294272954157844,
                                                 0.12218648440059574,
                                                 0.26661085340441354,
                                                 0.27994884061816611,
                                                 -0.10175361370042747,
                                                 0.21551686731931224,
                                                 0.27958109077495419,
                                                 -0.27586012348443534,
                                                 -0.080721916457915308};
  static constexpr double cosine_kind_real[6] = {0,
                                                 -0.28694259545128503,
                                                 0.52422663952658188,
                                                 0.174138601152136,
                                                 0.42763404682657258,
                                                 -0.53162767749463302};
  static constexpr double cosine_kind_imaginary[6] = {0,
                                                      -0.52799153215443817,
                                                      0.29376443202296965,
                                                      -0.57514072947400308,
                                                      0.42218506973345199,
                                                      0.28014839573478478};
  static constexpr double cosine_kind_middle = -0.30046260628866578;
  static constexpr double cosine[7] = {1,
                                       0.88545602565320991,
                                       0.56806474673115581,
                                       0.12053668025532305,
                                       -0.35460488704253562,
                                       -0.74851074817110108,
                                       -0.97094181742605201};
  static constexpr double sine[7] = {0,
                                     0.46472317204376851,
                                     0.82298386589365635,
                                     0.99270887409805397,
                                     0.93501624268541483,
                                     0.66312265824079519,
                                     0.23931566428755774};
  // cos(2 pi k / 52), k = 0 ... 13: the turns of SSE2's sine sums, sin by 13 - k.
  static constexpr double quarter_cosine[14] = {1,
                                                0.992708874098054,
                                                0.970941817426052,
                                                0.9350162426854148,
                                                0.8854560256532099,
                                                0.8229838658936564,
                                                0.7485107481711011,
                                                0.6631226582407952,
                                                0.5680647467311558,
                                                0.46472317204376856,
                                                0.3546048870425356,
                                                0.23931566428755777,
                                                0.12053668025532305,
                                                0};
};
static_assert(std::bit_cast<std::uint64_t>(FiftyThree::middle) == 0x3fc1eb96d8e6c269);
static_assert(std::bit_cast<std::uint64_t>(FiftyThree::sine[1]) == 0x3fddbe064267c47b);
static_assert(std::bit_cast<std::uint64_t>(FiftyThree::sine[6]) == 0x3fcea1e54bc48dbe);

// The stored constants of 61 by Rader's correlation with generator 2 (AVX2 down to SSSE3): the
// 3- and 5-point constants, cos and sin of the turns 2 pi b / 60 of the odd bins b = 1 ... 13
// (b = 5 by sqrt(3) / 4 and the rounded square of sqrt(3) / 2 instead), and kappa(u) at
// u = 1 ... 30 in the forward sense, sqrt(61) / 60 at 30, computed in double arithmetic and up to
// 45 units off the exact values. cos(2 pi / 5), sin(2 pi / 60) and cos(2 pi 11 / 60), cos(2 pi 13 /
// 60) stand a unit below the nearest doubles, sqrt(61) / 60 a unit above.
struct SixtyOne {
  static constexpr double half = 0.5, q3 = 0.8660254037844386;
  static constexpr double c72 = 0.3090169943749474, c36 = 0.8090169943749475;
  static constexpr double s72 = 0.9510565162951535, s144 = 0.5877852522924731;
  static constexpr double q3h = 0.4330127018922193, q3q3 = 0.74999999999999989;
  static constexpr double turn_cosine[14] = {0, 0.9945218953682733, 0, s72,  0, 0,
                                             0, 0.7431448254773942, 0, s144, 0, 0.40673664307580015,
                                             0, 0.20791169081775931};
  static constexpr double turn_sine[14] = {0, 0.10452846326765346, 0, c72, 0, 0,
                                           0, 0.6691306063588582,  0, c36, 0, 0.9135454576426009,
                                           0, 0.9781476007338057};
  static constexpr double kappa_real[31] = {0,
                                            0.15497780918795065,
                                            0.20457446421174472,
                                            -0.10340917490170633,
                                            -0.03585472323352456,
                                            0.10536602976604445,
                                            0.16028150430622806,
                                            -0.09920884237904219,
                                            0.2506161161327427,
                                            -0.09068761161102987,
                                            0.12042596856560213,
                                            -0.09855050326766757,
                                            -0.19643012582250527,
                                            0.04781057940667188,
                                            -0.2579582990715622,
                                            0.23576264945389142,
                                            0.2503173720628795,
                                            -0.15440539602027128,
                                            0.12208153447883043,
                                            0.221940878201089,
                                            -0.005558934851007713,
                                            -0.04709103298244699,
                                            -0.026123760151677722,
                                            0.24362915936079063,
                                            0.25149158340331434,
                                            -0.11543425495473289,
                                            -0.16805949781857868,
                                            0.03354606894183915,
                                            0.21139251213699253,
                                            -0.23142536106401948,
                                            0.1301708279317776};
  static constexpr double kappa_imaginary[31] = {0,
                                                 -0.209188088659658,
                                                 -0.16101883855703128,
                                                 -0.23892325195327077,
                                                 -0.2578608473569129,
                                                 -0.23806675019649173,
                                                 -0.20515266792101533,
                                                 0.24069770121791378,
                                                 -0.07049354660050397,
                                                 -0.24403592948183833,
                                                 -0.23081456598926853,
                                                 -0.24096799804842803,
                                                 -0.17085954303793677,
                                                 0.2559139040274602,
                                                 -0.03514674548068726,
                                                 0.11042531820311541,
                                                 -0.07154712447968599,
                                                 -0.2096109526184187,
                                                 0.2299432032417395,
                                                 0.13608829619444568,
                                                 -0.26028230062972013,
                                                 -0.256047285458026,
                                                 -0.25902765669579647,
                                                 0.09177478132326025,
                                                 0.06730350106102641,
                                                 0.2333510457675805,
                                                 -0.1988310412655552,
                                                 0.25817133658934166,
                                                 0.15195717683014895,
                                                 0.11924797706529858,
                                                 0};
};

// Multipliers with one bin's times a factor, rounded.
template <std::size_t N>
constexpr std::array<double, N> folded_kappa(const double (&kappa)[N], double factor, int bin) {
  std::array<double, N> values{};
  for (std::size_t u = 0; u < N; ++u) values[u] = int(u) == bin ? factor * kappa[u] : kappa[u];
  return values;
}

// The stored constants of 62 as 2 x 31, each 31 points by Rader's correlation with generator 3
// and offset 9 (SSE4.2 and SSSE3): the 3- and 5-point constants and kappa(u) at u = 1 ... 14 in
// the forward sense, computed in double arithmetic and up to 60 units off, sqrt(31) / 30 at 15.
// The products of bins 5 and 10 that the inverses multiply by sqrt(3) / 2 take it into their
// constants, the rounded products with the stored kappa.
struct SixtyTwo {
  static constexpr double half = 0.5, q3 = 0.8660254037844386;
  static constexpr double c72 = 0.3090169943749474, c36 = 0.8090169943749475;
  static constexpr double s72 = 0.9510565162951535, s144 = 0.5877852522924731;
  static constexpr double kappa_real[16] = {0,
                                            0.15196895108646358,
                                            -0.29980901846811481,
                                            0.37067181273221128,
                                            0.36656149916337921,
                                            -0.26685240283098821,
                                            0.2970284107916672,
                                            0.24280988331200673,
                                            0.35531525594489755,
                                            -0.37108682864596171,
                                            0.3417205692768942,
                                            -0.065308293409755594,
                                            -0.35709323166839874,
                                            0.16747824020401131,
                                            0.24856765991323956,
                                            0.18559214542766739};
  static constexpr double kappa_imaginary[16] = {0,
                                                 -0.33864910406415938,
                                                 -0.21884316352804672,
                                                 -0.019498333867134419,
                                                 -0.058399016334812572,
                                                 -0.25800692409527648,
                                                 -0.22260256278927776,
                                                 -0.2807510255436077,
                                                 0.10737246700430114,
                                                 -0.0085054913591442998,
                                                 -0.14493043265944247,
                                                 0.36539376648991023,
                                                 -0.10130252550848425,
                                                 0.33125340275376075,
                                                 -0.27566627690567069,
                                                 0};
  static constexpr std::array<double, 16> p_real = folded_kappa(kappa_real, q3, 5);
  static constexpr std::array<double, 16> p_imaginary = folded_kappa(kappa_imaginary, q3, 5);
  static constexpr std::array<double, 16> q_real = folded_kappa(kappa_real, q3, 10);
  static constexpr std::array<double, 16> q_imaginary = folded_kappa(kappa_imaginary, q3, 10);
};
static_assert(SixtyTwo::p_real[5] == -0.23110095991255422 &&
              SixtyTwo::p_imaginary[5] == -0.22344055061879281);
static_assert(SixtyTwo::q_real[10] == 0.29593869398947054 &&
              SixtyTwo::q_imaginary[10] == -0.12551343646454705);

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

// SSSE3's 43 stores the magnitudes of its kernel as their formula evaluated in double: these
// eight, 2 |Re K_f| and 2 |Im K_f| at f = 1, 2, 7 and 20, seven of them 1 to 37 units off the
// nearest values, and sqrt(43) / 42 one unit above. Its inverse takes the product of frequency 7
// that meets a 3-point step with sqrt(3) / 2 in the constants.
struct Ssse3FortyThree {
  static constexpr KernelMagnitudes magnitudes[] = {{1, 0.30123774821825133, 0.08222826754004829},
                                                    {2, 0.021530594632067687, 0.3115158140914035},
                                                    {7, 0.3110987818512671, 0.026892691663313838},
                                                    {20, 0.008407870561774129, 0.3121457618595147}};
  static constexpr double middle = 0.15612948867385718;
  static constexpr double root3_real_7 = 0.26941944816959057;
  static constexpr double root3_imaginary_7 = 0.023289754156571772;
};
static_assert(Ssse3FortyThree::root3_real_7 ==
              0.8660254037844386 * Ssse3FortyThree::magnitudes[2].real);
static_assert(Ssse3FortyThree::root3_imaginary_7 ==
              0.8660254037844386 * Ssse3FortyThree::magnitudes[2].imaginary);

// SSE4.2, SSSE3, AVX2 and AVX store every magnitude of 43's kernel in that form, SSSE3's eight
// above among them: within 1.7e-16 of the formula, most of them not the nearest values. The middle
// value and the products with sqrt(3) / 2 at frequency 7 are SSSE3's.
struct FortyThree : Ssse3FortyThree {
  static constexpr KernelMagnitudes magnitudes[] = {
      {1, 0.30123774821825133, 0.08222826754004829},
      {2, 0.021530594632067687, 0.3115158140914035},
      {3, 0.20124858610393936, 0.23875651933592443},
      {4, 0.2307605762893189, 0.21036925955296285},
      {5, 0.26511698856704335, 0.16498076041582097},
      {6, 0.24532144471548137, 0.19319176405051378},
      {7, 0.3110987818512671, 0.026892691663313838},
      {8, 0.04915127741599876, 0.30836637440326714},
      {9, 0.29410997341765927, 0.10490468278634749},
      {10, 0.037002832535279265, 0.3100587997761174},
      {11, 0.26981468083663773, 0.157180491598874},
      {12, 0.3086821730091328, 0.04712732753509521},
      {13, 0.04983953105321639, 0.30825588409410093},
      {14, 0.23011209586976752, 0.21107840313178244},
      {15, 0.15726931179327494, 0.26976291906470407},
      {16, 0.3042741226030732, 0.0701635749400667},
      {17, 0.06938393070305325, 0.3044528520057485},
      {18, 0.18645814945888675, 0.2504775986682397},
      {19, 0.2923067352701528, 0.10982914663214526},
      {20, 0.008407870561774129, 0.3121457618595147},
  };
};
static_assert([] {
  for (const auto& stored : Ssse3FortyThree::magnitudes) {
    const auto& all = FortyThree::magnitudes[stored.frequency - 1];
    if (all.frequency != stored.frequency || all.real != stored.real ||
        all.imaginary != stored.imaginary) {
      return false;
    }
  }
  return true;
}());

// SSSE3's 31 (generator 3) stores these magnitudes of its kernel as their formula evaluated in
// double, six of them 1 to 20 units off the nearest values and 2 |Im K_2| 1117 units above; the
// other three here and the magnitudes of the frequencies not listed are the nearest. At 5 and 10
// they are those of 62's kernel, which its offset of 9 only negates there. Its inverse halves take
// the products of 5 and 10 that meet a 3-point step alone with sqrt(3) / 2 in their multipliers,
// stored as 62 stores them: the rounded products with the magnitudes (re and im by parity, -2 Im K
// and 2 Re K at the odd 5).
struct Ssse3ThirtyOne {
  static constexpr KernelMagnitudes magnitudes[] = {
      {1, 0.3690354256607866, 0.03988273291964545},
      {2, 0.3711833750943932, 0.0008245188371258649},
      {5, -SixtyTwo::kappa_real[5], -SixtyTwo::kappa_imaginary[5]},
      {10, SixtyTwo::kappa_real[10], -SixtyTwo::kappa_imaginary[10]},
      {14, 0.18536257780875884, 0.3215874570406464}};
  static constexpr double middle = 0.1855921454276674;
  static constexpr FoldedMultipliers folded[] = {{5, 0.2234405506187928, 0.23110095991255422},
                                                 {10, 0.29593869398947054, 0.12551343646454705}};
};
static_assert(SixtyTwo::q3 * Ssse3ThirtyOne::magnitudes[2].imaginary ==
                  Ssse3ThirtyOne::folded[0].re &&
              SixtyTwo::q3 * Ssse3ThirtyOne::magnitudes[2].real == Ssse3ThirtyOne::folded[0].im &&
              SixtyTwo::q3 * Ssse3ThirtyOne::magnitudes[3].real == Ssse3ThirtyOne::folded[1].re &&
              SixtyTwo::q3 * Ssse3ThirtyOne::magnitudes[3].imaginary ==
                  Ssse3ThirtyOne::folded[1].im);

namespace detail {

// Whether k is among the split pairs of SSSE3's 53, and alpha_k or beta_k from SSE4.2's 2 K_n.
constexpr bool fifty_three_split(int k) {
  if (k == 13) return true;
  for (const int m : {1, 2, 3, 5, 6, 9}) {
    for (int k1 = 0; k1 < 4; ++k1) {
      if ((13 * k1 + 40 * m) % 52 == k) return true;
    }
  }
  return false;
}

constexpr std::array<double, 52> fifty_three_splits(bool imaginary) {
  std::array<double, 52> x{};
  for (int k = 1; k < 52; ++k) {
    if (!fifty_three_split(k)) continue;
    const int n = k < 26 ? k : 52 - k;
    const double re = FiftyThree::outer_real[n], im = FiftyThree::outer_imaginary[n];
    const bool mirrored = k > 26, odd = n % 2 == 1;
    x[k] = !imaginary ? (mirrored && odd ? -re : re) : (mirrored && !odd ? -im : im);
  }
  return x;
}

}  // namespace detail

// SSSE3's 53 stores SSE4.2's values in its own form: alpha_k + i beta_k = 2 B_k at the k of its
// split pairs (0 elsewhere), SSE4.2's 2 K_k below the middle and past it the mirror n = 52 - k
// conjugated, negated for odd n; e1 ... e8, the multipliers of its 13 points from split input,
// are the magnitudes of SSE4.2's M_k, and o1 ... o8 those of its odd blocks' multipliers.
struct Ssse3FiftyThree {
  static constexpr std::array<double, 52> alpha = detail::fifty_three_splits(false);
  static constexpr std::array<double, 52> beta = detail::fifty_three_splits(true);
  static constexpr double middle = FiftyThree::middle;
  static constexpr double e1 = -FiftyThree::cosine_kind_real[1];
  static constexpr double e2 = -FiftyThree::cosine_kind_imaginary[1];
  static constexpr double e3 = FiftyThree::cosine_kind_real[2];
  static constexpr double e4 = FiftyThree::cosine_kind_imaginary[2];
  static constexpr double e5 = FiftyThree::cosine_kind_real[4];
  static constexpr double e6 = FiftyThree::cosine_kind_imaginary[4];
  static constexpr double e7 = -FiftyThree::cosine_kind_real[5];
  static constexpr double e8 = FiftyThree::cosine_kind_imaginary[5];
  using Odd = FiftyThree::OddBlocks;
  static constexpr double o1 = -Odd::kappa_imaginary[1], o2 = Odd::kappa_real[1];
  static constexpr double o3 = -Odd::kappa_real[2], o4 = Odd::kappa_imaginary[2];
  static constexpr double o5 = Odd::kappa_real[4], o6 = -Odd::kappa_imaginary[4];
  static constexpr double o7 = Odd::kappa_imaginary[5], o8 = -Odd::kappa_real[5];
  static constexpr const auto& cosine = FiftyThree::cosine;
  static constexpr const auto& sine = FiftyThree::sine;
};
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::alpha[32]) == 0x3f76cf7ec6647380);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::alpha[27]) == 0x3fd128d12e76651b);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::beta[28]) == 0x3fd1a7b13828b708);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::e1) == 0x3fd25d4479d2ba69);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::e5) == 0x3fdb5e5b3171ae46);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::o1) == 0x3fe0665ca247fdb8);
static_assert(std::bit_cast<std::uint64_t>(Ssse3FiftyThree::o8) == 0x3f97c14599eac095);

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
