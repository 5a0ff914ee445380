// The real factors of the batched networks that do not fuse, in double and single precision, and
// the exact turn by i that their outputs take.
#pragma once

#include "butterflies/roots.h"
#include "butterflies/rows.h"

namespace zor::butterflies {

// The factors of the family, each the nearest double of its closed form; magnitudes only, a
// negative coefficient enters by subtraction.
template <class T>
struct UnfusedBatchedFactors;

// Selected by V::Scalar through UnfusedFactorsOf. The primary template is declared but not
// defined, so a scalar type without its own specialisation fails to compile instead of picking up
// factors of another precision.
template <>
struct UnfusedBatchedFactors<double> {
  // h is sqrt(3) / 2, the sine of 60 and 120 degrees. half and quarter are exact in binary, so
  // multiplying by them rounds nothing short of underflow, while h carries a rounding of its own.
  static constexpr double half = 0.5, quarter = 0.25, h = 0.8660254037844386;
  // Both cos and sin of 45 degrees. The 16-point networks use this to form a sum and a difference
  // first and scale each once, two products where a general rotation takes four.
  static constexpr double sqrt_half = 0.7071067811865476;
  // 5: sqrt(5) / 4, sin 72 and sin 36.
  static constexpr double sqrt5_4 = 0.5590169943749475;
  // No cosines of 5 are needed beside these: cos 72 is sqrt5_4 - quarter = 0.559 - 0.25 = 0.309,
  // and cos 144 is -(sqrt5_4 + quarter) = -0.809. The sine of 144 degrees is sin36.
  static constexpr double sin72 = 0.9510565162951535, sin36 = 0.5877852522924731;
  // 9 and 18, in degrees: cos and sin of 20, 40 and 80, and both times sqrt(3) / 2.
  static constexpr double cos20 = 0.9396926207859084, sin20 = 0.3420201433256687;
  // The 9-point angles are 40, 80, 120 and 160 degrees. 120 is covered by half and h, and 160 by
  // the 20 degree pair: cos 160 = -cos20 and sin 160 = sin20, the minus sign being left to the
  // network.
  static constexpr double cos40 = 0.766044443118978, sin40 = 0.6427876096865394;
  // A check after any edit: cos 40 + cos 80 = cos 20, here 0.7660 + 0.1736 = 0.9397, and in the
  // same way sin 20 + sin 40 = sin 80.
  static constexpr double cos80 = 0.17364817766693036, sin80 = 0.984807753012208;
  // Storing the product, 0.8660 * 0.9397 = 0.8138, spares a multiplication and a rounding. It also
  // means that a change to h or to a plain cosine does not carry over to the h_ constants.
  static constexpr double h_cos20 = 0.8137976813493737, h_sin20 = 0.29619813272602386;
  static constexpr double h_cos40 = 0.6634139481689384, h_sin40 = 0.5566703992264194;
  static constexpr double h_cos80 = 0.1503837331804353, h_sin80 = 0.8528685319524432;
  // 15: sqrt(3) / 2 times 1/4, sqrt(5) / 4, sin 72 and sin 36.
  static constexpr double h_quarter = 0.21650635094610965, h_sqrt5_4 = 0.4841229182759271;
  // The four h_ factors for 15 mirror quarter, sqrt5_4, sin72 and sin36 in that order, for example
  // 0.8660 * 0.9511 = 0.8236 for h_sin72.
  static constexpr double h_sin72 = 0.823639103546332, h_sin36 = 0.5090369604551271;
  // 16: cos(pi / 8) and sin(pi / 8).
  static constexpr double cos16 = 0.9238795325112867, sin16 = 0.3826834323650898;
  // 13 by Rader's correlation of length 12 through its 12-point transform: sqrt(3), 2, and the
  // transformed kernel's parts over their normalisations, in the names of its steps.
  static constexpr double sqrt3 = 1.7320508075688772, two = 2.0;
  static constexpr double alpha0 = 0.08333333333333333, alpha6 = 0.3004626062886658;
  // The constants of this step are tied in value: beta2 is 1.5 alpha2 (0.2583 gives 0.3874), and
  // gamma2 on the next line is twice delta2. Changing one member of a pair alone breaks the
  // relation.
  static constexpr double alpha2 = 0.25826039031174486, beta2 = 0.3873905854676173;
  static constexpr double gamma2 = 0.2659662492148373, delta2 = 0.13298312460741865;
  // The same ratios hold here as for the constants ending in 2: beta4 = 1.5 alpha4, 0.0759 giving
  // 0.1139, and gamma4 = 2 delta4, 0.2518 giving 0.5035.
  static constexpr double alpha4 = 0.07590298603719386, beta4 = 0.1138544790557908;
  static constexpr double gamma4 = 0.5035370328637666, delta4 = 0.2517685164318833;
  static constexpr double sigma1 = 0.15689139105158462, tau1 = 0.2562476715829366;
  static constexpr double sigma3 = 0.1741386011521359, tau3 = 0.5751407294740031;
  static constexpr double sigma5 = 0.01159910560576829, tau5 = 0.30023863596633266;
  // 25: sin 72 and sin 36 halved for the half-scale sines of columns 1 to 4, cos 72 and cos 36;
  // |cos(2 pi m / 25)| and sin(2 pi m / 25), m = 0 ... 12, and both doubled; the cosine is
  // negative where 4 m > 25.
  // 27: |cos(2 pi m / 27)|, sin(2 pi m / 27), and both times sqrt(3) / 2, m = 0 ... 13, the cosine
  // negative where 4 m > 27; m = 9 is no twiddle.
  static constexpr double cos27[14] = {1,
                                       0.97304487057982381,
                                       0.89363264032341228,
                                       0.76604444311897801,
                                       0.59715859170278618,
                                       0.39607976603915684,
                                       0.17364817766693036,
                                       0.058144828910475829,
                                       0.28680323271109026,
                                       0,
                                       0.6862416378687336,
                                       0.83548781141293638,
                                       0.93969262078590843,
                                       0.99323835774194302};
  // Needs no sign rule: up to m = 13 the angle stays at or below 173.3 degrees, where the sine is
  // not negative. An exponent above 13 is read at 27 - m with the sine negated. For the cosine, m
  // = 6 (24 < 27) is positive and m = 7 (28 > 27, 93.3 degrees) is negative.
  static constexpr double sin27[14] = {0,
                                       0.23061587074244017,
                                       0.44879918020046217,
                                       0.64278760968653936,
                                       0.80212319275504373,
                                       0.918216106880274,
                                       0.98480775301220802,
                                       0.99830815827126818,
                                       0.9579895123154889,
                                       0,
                                       0.72737364157304873,
                                       0.54950897807080601,
                                       0.34202014332566871,
                                       0.11609291412523023};
  // Entry 0 is 0 and not h times cos 0, so an unturned term takes h itself and not this table. The
  // cosine's sign rule applies unchanged, since h is positive.
  static constexpr double h_cos27[14] = {0,
                                         0.84268157694426882,
                                         0.77390856817103715,
                                         0.66341394816893839,
                                         0.51715451050275207,
                                         0.34301513931490679,
                                         0.1503837331804353,
                                         0.050354898935171928,
                                         0.24837888541530426,
                                         0,
                                         0.59430269152896453,
                                         0.72355366923586517,
                                         0.81379768134937369,
                                         0.86016964981765887};
  // Every third index falls on a multiple of 40 degrees, so these tables meet the constants of 9
  // there: m = 3 repeats h_sin40, m = 6 h_sin80, and m = 12, at 160 degrees, h_sin20.
  static constexpr double h_sin27[14] = {0,
                                         0.19971920257882167,
                                         0.38867149125123029,
                                         0.55667039922641937,
                                         0.69465906189054993,
                                         0.7951984747223646,
                                         0.85286853195244317,
                                         0.86456022586817438,
                                         0.82964325422427876,
                                         0,
                                         0.62992405164545706,
                                         0.47588873461694403,
                                         0.29619813272602386,
                                         0.10053941283181467};
  // A sine sum built with these halves is half its true size, and a doubled twiddle restores it
  // within the same product: 0.47553 * 1.93717 = 0.95106 * 0.96858 = 0.92118. Scaling by two
  // changes only the exponent, so the detour costs no accuracy.
  static constexpr double half_sin72 = 0.47552825814757677, half_sin36 = 0.29389262614623657;
  // Magnitudes again: cos 72 enters with a plus, while cos36 stands for cos 144 = -0.809 and has
  // to be subtracted.
  static constexpr double cos72 = 0.30901699437494745, cos36 = 0.80901699437494745;
  // Past index 0 the nonzero entries are the exponents r c with r and c from 1 to 4. The product
  // 16 lies beyond the table and folds to 25 - 16 = 9. Indices 5, 7, 10 and 11 are not such
  // products and must not be used as twiddles. The sign rule makes m = 6 positive (24 < 25) and m
  // = 8 negative (32 > 25).
  static constexpr double cos25[13] = {1,
                                       0.96858316112863108,
                                       0.87630668004386358,
                                       0.72896862742141155,
                                       0.53582679497899666,
                                       0,
                                       0.062790519529313374,
                                       0,
                                       0.42577929156507266,
                                       0.63742398974868975,
                                       0,
                                       0,
                                       0.99211470131447788};
  // Nonnegative throughout, as m = 12 is only 172.8 degrees. Folding an exponent flips the sine
  // but not the cosine: 16 reads entry 9 and stands for -0.6374 in cosine and -0.7705 in sine.
  static constexpr double sin25[13] = {0,
                                       0.24868988716485479,
                                       0.48175367410171527,
                                       0.68454710592868873,
                                       0.84432792550201508,
                                       0,
                                       0.99802672842827156,
                                       0,
                                       0.90482705246601958,
                                       0.77051324277578925,
                                       0,
                                       0,
                                       0.12533323356430426};
  // Entry by entry twice cos25, with the same indices and the same sign rule. It belongs with sums
  // already at half scale; on a full-scale sum it would double the result.
  static constexpr double twice_cos25[13] = {2,
                                             1.9371663222572622,
                                             1.7526133600877272,
                                             1.4579372548428231,
                                             1.0716535899579933,
                                             0,
                                             0.12558103905862675,
                                             0,
                                             0.85155858313014532,
                                             1.2748479794973795,
                                             0,
                                             0,
                                             1.9842294026289558};
  // Twice sin25, and to be used together with twice_cos25: a rotation that mixes a doubled and a
  // plain table would scale its two products differently.
  static constexpr double twice_sin25[13] = {0,
                                             0.49737977432970959,
                                             0.96350734820343054,
                                             1.3690942118573775,
                                             1.6886558510040302,
                                             0,
                                             1.9960534568565431,
                                             0,
                                             1.8096541049320392,
                                             1.5410264855515785,
                                             0,
                                             0,
                                             0.25066646712860852};
};

// Single precision: the nearest floats of the same closed forms, by the same names.
template <>
struct UnfusedBatchedFactors<float> {
  // The f suffix keeps the factors in the scalar type of the vectors they multiply. Nine
  // significant digits are enough to name one float uniquely, so shortening a literal further can
  // select a neighbouring value.
  static constexpr float half = 0.5f, quarter = 0.25f, h = 0.866025388f;
  static constexpr float sqrt_half = 0.707106769f;
  static constexpr float sqrt5_4 = 0.559017003f, sin72 = 0.95105654f, sin36 = 0.587785244f;
  static constexpr float cos20 = 0.939692616f, sin20 = 0.342020154f;
  static constexpr float cos40 = 0.766044438f, sin40 = 0.642787635f;
  static constexpr float cos80 = 0.173648179f, sin80 = 0.98480773f;
  // Rounded from the exact product, not from h times the rounded cosine. Recomputing it in single
  // precision from the two floats can end one unit away in the last place.
  static constexpr float h_cos20 = 0.813797653f, h_sin20 = 0.29619813f;
  static constexpr float h_cos40 = 0.663413942f, h_sin40 = 0.556670427f;
  static constexpr float h_cos80 = 0.150383726f, h_sin80 = 0.852868557f;
  static constexpr float h_quarter = 0.216506347f, h_sqrt5_4 = 0.484122932f;
  static constexpr float h_sin72 = 0.823639095f, h_sin36 = 0.509036958f;
  // One pair serves two twiddles of 16: w^1 at 22.5 degrees takes (cos16, sin16), and w^3 at 67.5
  // degrees takes them swapped, since cos 67.5 = sin 22.5. unfused_sixteen does this for classes 1
  // and 3.
  static constexpr float cos16 = 0.923879504f, sin16 = 0.382683426f;
  // 27: magnitudes of cos and sin of 2 pi k / 27 and both times sqrt(3) / 2, k = 0 ... 13.
  static constexpr float co27[14] = {1,
                                     0.973044872f,
                                     0.89363265f,
                                     0.766044438f,
                                     0.597158611f,
                                     0.396079779f,
                                     0.173648179f,
                                     0.0581448302f,
                                     0.286803246f,
                                     0,
                                     0.686241627f,
                                     0.835487783f,
                                     0.939692616f,
                                     0.99323833f};
  // Indexed like the cosines above, and positive from k = 1 to 13 apart from the 0 at k = 9. Only
  // the cosine takes a minus, from k = 7 on.
  static constexpr float si27[14] = {0,
                                     0.230615869f,
                                     0.448799193f,
                                     0.642787635f,
                                     0.802123189f,
                                     0.918216109f,
                                     0.98480773f,
                                     0.998308182f,
                                     0.957989514f,
                                     0,
                                     0.72737366f,
                                     0.549508989f,
                                     0.342020154f,
                                     0.116092913f};
  // As in double, entry 0 does not hold h. Indices 3, 6 and 12 repeat h_cos40, h_cos80 and h_cos20
  // digit for digit, which gives a quick check of the table.
  static constexpr float h_co27[14] = {0,
                                       0.842681587f,
                                       0.773908556f,
                                       0.663413942f,
                                       0.517154515f,
                                       0.343015134f,
                                       0.150383726f,
                                       0.050354898f,
                                       0.248378888f,
                                       0,
                                       0.594302714f,
                                       0.723553658f,
                                       0.813797653f,
                                       0.860169649f};
  static constexpr float h_si27[14] = {0,
                                       0.199719205f,
                                       0.388671488f,
                                       0.556670427f,
                                       0.694659054f,
                                       0.7951985f,
                                       0.852868557f,
                                       0.864560246f,
                                       0.82964325f,
                                       0,
                                       0.629924059f,
                                       0.475888729f,
                                       0.29619813f,
                                       0.100539416f};
  // Halved to match twice_cos25 and twice_sin25 below; the two scales cancel in the product, so
  // neither side can be changed alone.
  static constexpr float half_sin72 = 0.47552827f, half_sin36 = 0.293892622f;
  static constexpr float cos72 = 0.309017003f, cos36 = 0.809017003f;
  static constexpr float cos25[13] = {1,
                                      0.968583167f,
                                      0.876306653f,
                                      0.72896862f,
                                      0.535826802f,
                                      0,
                                      0.0627905205f,
                                      0,
                                      0.425779283f,
                                      0.637423992f,
                                      0,
                                      0,
                                      0.992114723f};
  static constexpr float sin25[13] = {0,
                                      0.24868989f,
                                      0.481753677f,
                                      0.684547126f,
                                      0.844327927f,
                                      0,
                                      0.998026729f,
                                      0,
                                      0.904827058f,
                                      0.770513237f,
                                      0,
                                      0,
                                      0.125333235f};
  // Same zero positions as cos25: 5, 7, 10 and 11.
  static constexpr float twice_cos25[13] = {
      2, 1.93716633f,  1.75261331f, 1.45793724f, 1.0716536f, 0,          0.125581041f,
      0, 0.851558566f, 1.27484798f, 0,           0,          1.98422945f};
  static constexpr float twice_sin25[13] = {
      0, 0.49737978f, 0.963507354f, 1.36909425f, 1.68865585f, 0,           1.99605346f,
      0, 1.80965412f, 1.54102647f,  0,           0,           0.250666469f};
  static constexpr float sqrt3 = 1.7320508f, two = 2.0f;
  static constexpr float alpha0 = 0.083333336f, alpha6 = 0.3004626f;
  static constexpr float alpha2 = 0.2582604f, beta2 = 0.38739058f;
  // The relation of the double constants survives rounding, because doubling is exact: gamma2 is
  // twice delta2 here too.
  static constexpr float gamma2 = 0.26596624f, delta2 = 0.13298312f;
  static constexpr float alpha4 = 0.07590298f, beta4 = 0.11385448f;
  static constexpr float gamma4 = 0.50353706f, delta4 = 0.25176853f;
  static constexpr float sigma1 = 0.15689139f, tau1 = 0.25624767f;
  static constexpr float sigma3 = 0.1741386f, tau3 = 0.5751407f;
  static constexpr float sigma5 = 0.011599106f, tau5 = 0.30023864f;
};

// cos and sin of 2 pi k / 64, k = 0 ... 8, for the split radix of 32 and 64 points; single
// precision binds the nearest floats of roots.h.
template <class T>
struct UnfusedOctantRoots : OctantRoots<T> {};

// Replaces the inherited table for double only; other scalar types fall through to OctantRoots.
// Nine entries suffice for the whole circle, because an angle past 45 degrees swaps the two
// arrays: k = 12, 67.5 degrees, has cosine sine[4] = 0.3827.
template <>
struct UnfusedOctantRoots<double> {
  // The 32-point networks step by two, so index 2 is their first root, 11.25 degrees. Entry 8 must
  // equal sine[8]: the code scales both parts of a 45 degree turn by cosine[8] alone.
  static constexpr double cosine[] = {1,
                                      0.99518472667219693,
                                      0.98078528040323043,
                                      0.95694033573220882,
                                      0.92387953251128674,
                                      0.88192126434835505,
                                      0.83146961230254524,
                                      0.77301045336273699,
                                      0.70710678118654757};
  // Also read as cosines beyond the octant. In four_by_eight::root, e = 5 of 32 (56.25 degrees)
  // gives rest = 5, so the cosine is sine[6] = 0.5556 and the sine is cosine[6] = 0.8315.
  static constexpr double sine[] = {0,
                                    0.098017140329560604,
                                    0.19509032201612828,
                                    0.29028467725446239,
                                    0.38268343236508978,
                                    0.47139673682599764,
                                    0.55557023301960218,
                                    0.63439328416364549,
                                    0.70710678118654757};
};

// The roots of 7 and 11 of the family, in the layout of PrimeRoots.
template <class T, int P>
struct UnfusedPrimeRoots;

// Double's are the nearest values.
template <>
struct UnfusedPrimeRoots<double, 7> : NearestRoots<double, 7> {};

// Only the pairs of type and prime specialised here exist; any other, such as 5, is an incomplete
// type and stops compilation on use.
template <>
struct UnfusedPrimeRoots<double, 11> : NearestRoots<double, 11> {};

// Unlike the batched factors, these roots carry their signs, so a network adds the products and
// must not apply a sign rule on top.
template <>
struct UnfusedPrimeRoots<float, 7> {
  // Entries are k = 0 to 3; the rest follow from cos(7 - k) = cos k. The last three sum to -1/2,
  // 0.6235 - 0.2225 - 0.9010, as the seven roots together must sum to zero.
  static constexpr float cosine[] = {1, 0.6234898f, -0.22252093f, -0.90096885f};
  // For k above 3 the sine is read at 7 - k and negated: k = 5 takes entry 2 and becomes -0.9749.
  static constexpr float sine[] = {0, 0.7818315f, 0.9749279f, 0.43388373f};
};

template <>
struct UnfusedPrimeRoots<float, 11> {
  // Signs turn negative from k = 3, at 98.2 degrees. Entries 1 to 5 again sum to -1/2 up to
  // rounding, which exposes a mistyped digit or a lost minus.
  static constexpr float cosine[] = {
      1, 0.841253519f, 0.415415019f, -0.142314836f, -0.654860735f, -0.959492981f};
  // Positive for k = 1 to 5, all below 180 degrees; k = 6 to 10 mirror them with a minus.
  static constexpr float sine[] = {
      0, 0.540640831f, 0.909631968f, 0.989821434f, 0.755749583f, 0.281732559f};
};

// The constants above stay outside this namespace, while the functions go inside. Being inline, it
// leaves the names reachable from zor::butterflies, yet the variant becomes part of their linkage
// names, so builds with different ZOR_VARIANT values do not share one instantiation.
inline namespace ZOR_VARIANT {

// The default for the parameter C of the 16-point networks. V has to provide a nested Scalar, and
// a caller may pass another set as long as it has the names the network reads.
template <class V>
using UnfusedFactorsOf = UnfusedBatchedFactors<typename V::Scalar>;

// k v for a coefficient of magnitude k and a sign that the network knows: the rounded product,
// negated exactly where the coefficient is negative.
template <class V, class K>
ZOR_INLINE V signed_product(bool negative, const K& magnitude, V v) {
  // Rounding comes before the sign, so the two signs give results of identical magnitude.
  const V product = rounded(magnitude * v);
  // With the tables of magnitudes, the caller derives the flag from the index: for m = 7 of 27, 4
  // * 7 > 27 is true, so v is multiplied by 0.0581 and the result negated.
  return negative ? -product : product;
}

// i z, exactly.
template <class V>
ZOR_INLINE V times_i(V z) {
  // The backward quarter turn is the one by +i: 3 + 4i becomes -4 + 3i, a swap and a sign change
  // with no product to round. The networks turn a whole sine sum once and then add and subtract
  // it, so using the forward turn here would exchange the outputs k and n - k.
  return quarter_turn<backward>(z);
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
