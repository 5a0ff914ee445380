// The networks of the batched passes of the variants that do not fuse: every product rounded before
// it is added, real factors only, and i applied once per output pair, as +i on the value it turns.
//
// Where a network shares its shape with one of batched.h, it is that network with this family's
// factors or its order of sums; the others are written here in the family's own order. A sum is
// evaluated as written, innermost parentheses first. Written for both directions: `Sign` picks the
// orientation of the differences and the sides of the pairs where the two differ.
#pragma once

#include "butterflies/batched.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {

// The factors of the family, each the nearest double of its closed form; magnitudes only, a
// negative coefficient enters by subtraction.
template <class T>
struct UnfusedBatchedFactors;

template <>
struct UnfusedBatchedFactors<double> {
  static constexpr double half = 0.5, quarter = 0.25, h = 0.8660254037844386;
  static constexpr double sqrt_half = 0.7071067811865476;
  // 5: sqrt(5) / 4, sin 72 and sin 36.
  static constexpr double sqrt5_4 = 0.5590169943749475;
  static constexpr double sin72 = 0.9510565162951535, sin36 = 0.5877852522924731;
  // 9 and 18, in degrees: cos and sin of 20, 40 and 80, and both times sqrt(3) / 2.
  static constexpr double cos20 = 0.9396926207859084, sin20 = 0.3420201433256687;
  static constexpr double cos40 = 0.766044443118978, sin40 = 0.6427876096865394;
  static constexpr double cos80 = 0.17364817766693036, sin80 = 0.984807753012208;
  static constexpr double h_cos20 = 0.8137976813493737, h_sin20 = 0.29619813272602386;
  static constexpr double h_cos40 = 0.6634139481689384, h_sin40 = 0.5566703992264194;
  static constexpr double h_cos80 = 0.1503837331804353, h_sin80 = 0.8528685319524432;
  // 15: sqrt(3) / 2 times 1/4, sqrt(5) / 4, sin 72 and sin 36.
  static constexpr double h_quarter = 0.21650635094610965, h_sqrt5_4 = 0.4841229182759271;
  static constexpr double h_sin72 = 0.823639103546332, h_sin36 = 0.5090369604551271;
  // 16: cos(pi / 8) and sin(pi / 8).
  static constexpr double cos16 = 0.9238795325112867, sin16 = 0.3826834323650898;
  // 13 by Rader's correlation of length 12 through its 12-point transform: sqrt(3), 2, and the
  // transformed kernel's parts over their normalisations, in the names of its steps.
  static constexpr double sqrt3 = 1.7320508075688772, two = 2.0;
  static constexpr double alpha0 = 0.08333333333333333, alpha6 = 0.3004626062886658;
  static constexpr double alpha2 = 0.25826039031174486, beta2 = 0.3873905854676173;
  static constexpr double gamma2 = 0.2659662492148373, delta2 = 0.13298312460741865;
  static constexpr double alpha4 = 0.07590298603719386, beta4 = 0.1138544790557908;
  static constexpr double gamma4 = 0.5035370328637666, delta4 = 0.2517685164318833;
  static constexpr double sigma1 = 0.15689139105158462, tau1 = 0.2562476715829366;
  static constexpr double sigma3 = 0.1741386011521359, tau3 = 0.5751407294740031;
  static constexpr double sigma5 = 0.01159910560576829, tau5 = 0.30023863596633266;
  // 25: sin 72 and sin 36 halved for the half-scale sines of columns 1 to 4, cos 72 and cos 36;
  // cos(2 pi m / 25) with its sign and sin(2 pi m / 25), m = 0 ... 12, and both doubled.
  // 27: cos(2 pi m / 27) with its sign, sin(2 pi m / 27), and both times sqrt(3) / 2, m = 0 ... 13;
  // m = 9 is no twiddle.
  static constexpr double cos27[14] = {1,
                                       0.97304487057982381,
                                       0.89363264032341228,
                                       0.76604444311897801,
                                       0.59715859170278618,
                                       0.39607976603915684,
                                       0.17364817766693036,
                                       -0.058144828910475829,
                                       -0.28680323271109026,
                                       0,
                                       -0.6862416378687336,
                                       -0.83548781141293638,
                                       -0.93969262078590843,
                                       -0.99323835774194302};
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
  static constexpr double h_cos27[14] = {0,
                                         0.84268157694426882,
                                         0.77390856817103715,
                                         0.66341394816893839,
                                         0.51715451050275207,
                                         0.34301513931490679,
                                         0.1503837331804353,
                                         -0.050354898935171928,
                                         -0.24837888541530426,
                                         0,
                                         -0.59430269152896453,
                                         -0.72355366923586517,
                                         -0.81379768134937369,
                                         -0.86016964981765887};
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
  static constexpr double half_sin72 = 0.47552825814757677, half_sin36 = 0.29389262614623657;
  static constexpr double cos72 = 0.30901699437494745, cos36 = 0.80901699437494745;
  static constexpr double cos25[13] = {1,
                                       0.96858316112863108,
                                       0.87630668004386358,
                                       0.72896862742141155,
                                       0.53582679497899666,
                                       0,
                                       0.062790519529313374,
                                       0,
                                       -0.42577929156507266,
                                       -0.63742398974868975,
                                       0,
                                       0,
                                       -0.99211470131447788};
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
  static constexpr double twice_cos25[13] = {2,
                                             1.9371663222572622,
                                             1.7526133600877272,
                                             1.4579372548428231,
                                             1.0716535899579933,
                                             0,
                                             0.12558103905862675,
                                             0,
                                             -0.85155858313014532,
                                             -1.2748479794973795,
                                             0,
                                             0,
                                             -1.9842294026289558};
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
  static constexpr float half = 0.5f, quarter = 0.25f, h = 0.866025388f;
  static constexpr float sqrt_half = 0.707106769f;
  static constexpr float sqrt5_4 = 0.559017003f, sin72 = 0.95105654f, sin36 = 0.587785244f;
  static constexpr float cos20 = 0.939692616f, sin20 = 0.342020154f;
  static constexpr float cos40 = 0.766044438f, sin40 = 0.642787635f;
  static constexpr float cos80 = 0.173648179f, sin80 = 0.98480773f;
  static constexpr float h_cos20 = 0.813797653f, h_sin20 = 0.29619813f;
  static constexpr float h_cos40 = 0.663413942f, h_sin40 = 0.556670427f;
  static constexpr float h_cos80 = 0.150383726f, h_sin80 = 0.852868557f;
  static constexpr float h_quarter = 0.216506347f, h_sqrt5_4 = 0.484122932f;
  static constexpr float h_sin72 = 0.823639095f, h_sin36 = 0.509036958f;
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
                                      -0.425779283f,
                                      -0.637423992f,
                                      0,
                                      0,
                                      -0.992114723f};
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
  static constexpr float twice_cos25[13] = {
      2, 1.93716633f,   1.75261331f,  1.45793724f, 1.0716536f, 0,           0.125581041f,
      0, -0.851558566f, -1.27484798f, 0,           0,          -1.98422945f};
  static constexpr float twice_sin25[13] = {
      0, 0.49737978f, 0.963507354f, 1.36909425f, 1.68865585f, 0,           1.99605346f,
      0, 1.80965412f, 1.54102647f,  0,           0,           0.250666469f};
  static constexpr float sqrt3 = 1.7320508f, two = 2.0f;
  static constexpr float alpha0 = 0.083333336f, alpha6 = 0.3004626f;
  static constexpr float alpha2 = 0.2582604f, beta2 = 0.38739058f;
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

template <>
struct UnfusedOctantRoots<double> {
  static constexpr double cosine[] = {1,
                                      0.99518472667219693,
                                      0.98078528040323043,
                                      0.95694033573220882,
                                      0.92387953251128674,
                                      0.88192126434835505,
                                      0.83146961230254524,
                                      0.77301045336273699,
                                      0.70710678118654757};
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

template <>
struct UnfusedPrimeRoots<double, 7> {
  static constexpr double cosine[] = {1, 0.6234898018587335, -0.2225209339563144,
                                      -0.9009688679024191};
  static constexpr double sine[] = {0, 0.7818314824680298, 0.9749279121818236, 0.4338837391175581};
};

template <>
struct UnfusedPrimeRoots<double, 11> {
  static constexpr double cosine[] = {1,
                                      0.8412535328311812,
                                      0.41541501300188644,
                                      -0.14231483827328514,
                                      -0.6548607339452851,
                                      -0.9594929736144974};

  static constexpr double sine[] = {0,
                                    0.5406408174555976,
                                    0.9096319953545183,
                                    0.9898214418809327,
                                    0.7557495743542583,
                                    0.28173255684142967};
};

template <>
struct UnfusedPrimeRoots<float, 7> {
  static constexpr float cosine[] = {1, 0.6234898f, -0.22252093f, -0.90096885f};
  static constexpr float sine[] = {0, 0.7818315f, 0.9749279f, 0.43388373f};
};

template <>
struct UnfusedPrimeRoots<float, 11> {
  static constexpr float cosine[] = {
      1, 0.841253519f, 0.415415019f, -0.142314836f, -0.654860735f, -0.959492981f};
  static constexpr float sine[] = {
      0, 0.540640831f, 0.909631968f, 0.989821434f, 0.755749583f, 0.281732559f};
};

namespace schedule {

// The signs of the sines sin(2 pi j k / p) that a sum sees, each turned where its pair's difference
// is formed the other way round (bit j of `turned`).
constexpr bool positive_sine(int p, int j, int k, unsigned turned) {
  return (j * k % p <= p / 2) != ((turned >> j & 1u) != 0);
}

constexpr bool positive_cosine(int p, int j, int k) {
  const int r = j * k % p;
  return 4 * (r <= p / 2 ? r : p - r) < p;
}

// The centre, then the negative products in ascending j, then the positive ones in descending j.
constexpr Order centre_negatives_positives(int p, int k) {
  Chain chain = {1, {0}};
  for (int j = 1; j <= (p - 1) / 2; ++j) {
    if (!positive_cosine(p, j, k)) chain.terms[chain.length++] = j;
  }
  for (int j = (p - 1) / 2; j >= 1; --j) {
    if (positive_cosine(p, j, k)) chain.terms[chain.length++] = j;
  }
  return order({chain});
}

// From the positive product of the highest j, then the negative ones in ascending j, then the
// other positive ones in descending j.
constexpr Order sines_by_sign(int p, int k, unsigned turned) {
  int first = 0;
  for (int j = (p - 1) / 2; j >= 1 && first == 0; --j) {
    if (positive_sine(p, j, k, turned)) first = j;
  }
  Chain chain = {1, {first}};
  for (int j = 1; j <= (p - 1) / 2; ++j) {
    if (!positive_sine(p, j, k, turned)) chain.terms[chain.length++] = j;
  }
  for (int j = (p - 1) / 2; j >= 1; --j) {
    if (j != first && positive_sine(p, j, k, turned)) chain.terms[chain.length++] = j;
  }
  return order({chain});
}

// X_0 as x_0 + (a_1 + (a_2 + ... + a_m)).
constexpr Order centre_then_nested_pairs(int p) {
  Chain chain;
  for (int j = (p - 1) / 2; j >= 1; --j) chain.terms[chain.length++] = j;
  chain.terms[chain.length++] = 0;
  return order({chain});
}

}  // namespace schedule

// The unfused schedule of symmetric pairs by the signs of their coefficients: every product
// rounded, the cosine sums from the centre through the negative products in ascending order and the
// positive ones in descending order, the sine sums likewise from the positive product of the
// highest pair; `Turned` marks the pairs whose difference a family forms the other way round, whose
// sines count with the opposite sign. The differences are x_(p-j) - x_j forward and x_j - x_(p-j)
// backward but for the turned pairs, and each output is A_k + i B_k.
template <unsigned Turned = 0>
struct UnfusedBySigns {
  static constexpr Order centre(int p) { return schedule::centre_then_nested_pairs(p); }
  static constexpr Order cosine(int p, int k) { return schedule::centre_negatives_positives(p, k); }
  static constexpr Order sine(int p, int k) { return schedule::sines_by_sign(p, k, Turned); }
  static constexpr bool lone_sine_unrounded = false;
  static constexpr bool oriented_differences = true;
  static constexpr unsigned turned_pairs = Turned;
};

// Double precision's 7s of 14, whose differences are x_j - x_(7-j) in both directions, each
// output A_k -+ i B_k.
struct UnfusedFourteenDifferences : UnfusedBySigns<> {
  static constexpr bool oriented_differences = false;
};

// The 7 of its sums, whose sines of outputs 1 and 2 sum in the order of their pairs:
// ((s_1 d_1 + s_2 d_2) + s_3 d_3) and s_2 d_1 - (s_3 d_2 + s_1 d_3).
struct UnfusedFourteenSums : UnfusedFourteenDifferences {
  static constexpr Order sine(int p, int k) {
    if (k == 1) return order({chain({1, 2, 3})});
    if (k == 2) return order({chain({1}), chain({2, 3})});
    return UnfusedBySigns<>::sine(p, k);
  }
};

// Where the family's networks differ by precision: the 7s of 14, whose sums single precision
// takes with the pairs 2 and 3 the other way round.
template <class T>
struct UnfusedForms {
  using FourteenSums = UnfusedFourteenSums;
  using FourteenDifferences = UnfusedFourteenDifferences;
  static constexpr bool sixteen_by_halves(Sign, bool /*twiddled*/) { return false; }
  static constexpr bool sixteen_by_classes = false;
  static constexpr bool thirty_two_by_quads(Sign) { return false; }
  static constexpr bool twenty_five_by_parts = false;
  static constexpr bool twiddled_thirty_two_by_real_parts = false;
  static constexpr bool backward_sixty_four_by_columns = false;
  static constexpr bool twenty_seven_by_triads = false;
};

// Single precision's 16 splits by halves in frequency, but for the forward first pass.
template <>
struct UnfusedForms<float> {
  using FourteenSums = UnfusedBySigns<0b1100>;
  using FourteenDifferences = UnfusedBySigns<>;
  static constexpr bool sixteen_by_halves(Sign s, bool twiddled) {
    return twiddled || s == backward;
  }
  // Its forward first pass takes the differences of classes 2 and 3 the other way round.
  static constexpr bool sixteen_by_classes = true;
  // And its forward first pass of 32 in frequency by 4-point blocks.
  static constexpr bool thirty_two_by_quads(Sign s) { return s == forward; }
  // And its 25 crosses the 5-point transforms of the twiddles' real parts.
  static constexpr bool twenty_five_by_parts = true;
  // And its twiddled 32 keeps the 4-point outputs 1 and 3 as real parts throughout.
  static constexpr bool twiddled_thirty_two_by_real_parts = true;
  // And its backward 64 goes by radix-8 columns.
  static constexpr bool backward_sixty_four_by_columns = true;
  // And its 27 goes by triads and output triples.
  static constexpr bool twenty_seven_by_triads = true;
};

inline namespace ZOR_VARIANT {

template <class V>
using UnfusedFactorsOf = UnfusedBatchedFactors<typename V::Scalar>;

// i z, exactly.
template <class V>
ZOR_INLINE V times_i(V z) {
  return quarter_turn<backward>(z);
}

// A prime by its symmetric pairs in the family's order, with the family's roots bound.
template <class Schedule, Sign S, class V, std::size_t P>
ZOR_INLINE Rows<V, P> unfused_prime(const std::array<V, P>& x) {
  using Bound = WithPrimeRoots<Schedule, UnfusedPrimeRoots<typename V::Scalar, int{P}>>;
  return prime<Bound, S>(x);
}

// 3: Y_0 = u_0 + s, M -+ T with M = u_0 - s / 2 and T = i (sqrt(3) / 2 D), where D is u_2 - u_1
// forward and u_1 - u_2 backward.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 3> unfused_three(V u0, V u1, V u2) {
  const V s = u1 + u2;
  const V m = u0 - rounded(C::half * s);
  const V t = times_i(rounded(C::h * (S == forward ? u2 - u1 : u1 - u2)));
  return {u0 + s, m + t, m - t};
}

// 6 = 2 x 3 in prime-factor form over the 3 above.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 6> unfused_six(const Rows<V, 6>& x) {
  return six_by_threes(
      x, [](V u0, V u1, V u2) ZOR_INLINED { return unfused_three<S, V, C>(u0, u1, u2); });
}

// 5 by its pairs: m = u_0 - u / 4, q = sqrt(5) / 4 (p_1 - p_2), and the sine parts
// J_1 = sin 72 m_1 + sin 36 m_2, J_2 = sin 36 m_1 - sin 72 m_2; output 1 is (m + q) -+ i J_1.
// The twiddled pass's own 5 (`Alone`) takes J_2 forward as sin 72 m_2 - sin 36 m_1, its output 2
// as (m - q) + i J_2.
template <Sign S, bool Alone = false, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 5> unfused_five(const Rows<V, 5>& u) {
  const V p1 = u[1] + u[4], m1 = u[1] - u[4], p2 = u[2] + u[3], m2 = u[2] - u[3];
  const V sum = p1 + p2;
  const V q = rounded(C::sqrt5_4 * (p1 - p2));
  const V m = u[0] - rounded(C::quarter * sum);
  const V r1 = m + q, r2 = m - q;
  const V j1 = rounded(C::sin72 * m1) + rounded(C::sin36 * m2);
  if constexpr (Alone && S == forward) {
    const V j2 = rounded(C::sin72 * m2) - rounded(C::sin36 * m1), t2 = times_i(j2);
    return {u[0] + sum, minus_i<S>(r1, j1), r2 + t2, r2 - t2, plus_i<S>(r1, j1)};
  } else {
    const V j2 = rounded(C::sin36 * m1) - rounded(C::sin72 * m2);
    return {u[0] + sum, minus_i<S>(r1, j1), minus_i<S>(r2, j2), plus_i<S>(r2, j2),
            plus_i<S>(r1, j1)};
  }
}

// 8: one radix-2 stage over the points four apart, the last difference as x_7 - x_3, then the
// 4-point transforms of the sums and of the differences, whose rotations by 45 degrees take one
// product of the sum and one of the difference of b_1 and b_3.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 8> unfused_eight(const Rows<V, 8>& x) {
  constexpr bool fwd = S == forward;
  V a[4], b[4];
  ZOR_UNROLL
  for (int j = 0; j < 3; ++j) a[j] = x[j] + x[j + 4], b[j] = x[j] - x[j + 4];
  a[3] = x[3] + x[7], b[3] = x[7] - x[3];
  const V f = rounded(C::sqrt_half * (b[1] + b[3]));
  const V g = rounded(C::sqrt_half * (fwd ? b[3] - b[1] : b[1] - b[3]));
  const V p = b[0] - f, q = b[0] + f;
  const V u = times_i(fwd ? g - b[2] : b[2] + g), v = times_i(fwd ? b[2] + g : g - b[2]);
  const V c0 = a[0] + a[2], c1 = a[0] - a[2], h = a[1] + a[3];
  const V w = times_i(fwd ? a[3] - a[1] : a[1] - a[3]);
  return {c0 + h, q + u, c1 + w, p + v, c0 - h, p - v, c1 - w, q - u};
}

// Output 2 of the 9 below, R + i I, straight from the middles m_r and differences d_r of its
// columns, whose outputs 2 turn by 80 and 160 degrees; hd0 = sqrt(3) / 2 d_0. Each direction sums
// in an order of its own.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE std::array<V, 2> nine_output_two(const V* m, const V* d, V hd0) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  if constexpr (S == forward) {
    return {
        (((m[0] - p(C::h_sin80, d[1])) - p(C::cos20, m[2])) - p(C::h_sin20, d[2])) +
            p(C::cos80, m[1]),
        (((p(C::h_cos20, d[2]) - p(C::sin80, m[1])) - p(C::h_cos80, d[1])) - p(C::sin20, m[2])) -
            hd0};
  } else {
    return {
        (((m[0] - p(C::cos20, m[2])) + p(C::h_sin20, d[2])) + p(C::cos80, m[1])) +
            p(C::h_sin80, d[1]),
        (((p(C::sin20, m[2]) - p(C::h_cos80, d[1])) + p(C::h_cos20, d[2])) + p(C::sin80, m[1])) -
            hd0};
  }
}

// 9 as 3 x 3 in time: the columns' middles M_r and differences D_r, the twiddles of columns 1 and
// 2 as real factors with sqrt(3) / 2 folded into those of D; output 2 straight from the columns.
// The two directions sum outputs 2 and 7 in orders of their own.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> unfused_nine(const Rows<V, 9>& x) {
  constexpr bool fwd = S == forward;
  V y[3], m[3], d[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V pair = x[r + 3] + x[r + 6];
    y[r] = x[r] + pair;
    m[r] = x[r] - rounded(C::half * pair);
    d[r] = fwd ? x[r + 6] - x[r + 3] : x[r + 3] - x[r + 6];
  }
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  const V hd0 = p(C::h, d[0]);
  V p1, q1, p2, q2;
  if constexpr (fwd) {
    p1 = p(C::cos40, m[1]) + p(C::h_sin40, d[1]);
    q1 = p(C::h_cos40, d[1]) - p(C::sin40, m[1]);
    p2 = p(C::cos80, m[2]) + p(C::h_sin80, d[2]);
    q2 = p(C::h_cos80, d[2]) - p(C::sin80, m[2]);
  } else {
    p1 = p(C::cos40, m[1]) - p(C::h_sin40, d[1]);
    q1 = p(C::sin40, m[1]) + p(C::h_cos40, d[1]);
    p2 = p(C::cos80, m[2]) - p(C::h_sin80, d[2]);
    q2 = p(C::sin80, m[2]) + p(C::h_cos80, d[2]);
  }
  const auto [r2, i2] = nine_output_two<S, V, C>(m, d, hd0);
  const V pair = y[1] + y[2];
  const V centre = y[0] - p(C::half, pair);
  const V t = times_i(p(C::h, fwd ? y[2] - y[1] : y[1] - y[2]));
  const V psum = p1 + p2, qsum = q1 + q2;
  const V r1 = m[0] + psum, i1 = hd0 + qsum;
  const V r4 = (m[0] - p(C::half, psum)) + p(C::h, fwd ? q1 - q2 : q2 - q1);
  const V i4 = hd0 + (p(C::h, fwd ? p2 - p1 : p1 - p2) - p(C::half, qsum));
  const V t1 = times_i(i1), t4 = times_i(i4), t2 = times_i(i2);
  return {y[0] + pair, r1 + t1,    r2 + t2, centre + t, r4 + t4,
          r4 - t4,     centre - t, r2 - t2, r1 - t1};
}

// 12 = 3 x 4 in prime-factor form: the 3-point sums Y, middles M and differences D of the groups,
// three 4-point transforms over them with sqrt(3) / 2 taken inside the one over D, combined last.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 12> unfused_twelve(const Rows<V, 12>& x) {
  constexpr bool fwd = S == forward;
  V y[4], m[4], d[4];
  ZOR_UNROLL
  for (int g = 0; g < 4; ++g) {
    const V u0 = x[3 * g], u1 = x[(3 * g + 4) % 12], u2 = x[(3 * g + 8) % 12];
    const V s = u1 + u2;
    y[g] = u0 + s;
    m[g] = u0 - rounded(C::half * s);
    d[g] = fwd ? u2 - u1 : u1 - u2;
  }
  const V e1a = rounded(C::h * (d[0] - d[2])), e1b = rounded(C::h * (d[1] - d[3]));
  const V d02 = d[0] + d[2], d13 = d[1] + d[3];
  const V e0 = rounded(C::h * (d02 + d13)), e2 = times_i(rounded(C::h * (d13 - d02)));
  Rows<V, 12> out;
  const V y02 = y[0] + y[2], y13 = y[1] + y[3], y02_ = y[0] - y[2];
  const V e = times_i(y[1] - y[3]);
  out[0] = y02 + y13;
  out[6] = y02 - y13;
  out[3] = fwd ? e + y02_ : y02_ - e;
  out[9] = fwd ? y02_ - e : e + y02_;
  const V p = m[0] - m[2], q = m[1] - m[3];
  const V plus = e1b + p, minus = p - e1b;
  if constexpr (fwd) {
    const V a = times_i(e1a - q), b = times_i(e1a + q);
    out[1] = plus + a, out[11] = plus - a, out[7] = minus + b, out[5] = minus - b;
  } else {
    const V a = times_i(e1a + q), b = times_i(q - e1a);
    out[1] = minus + a, out[11] = minus - a, out[5] = plus + b, out[7] = plus - b;
  }
  const V m02 = m[0] + m[2], m13 = m[1] + m[3];
  const V f1 = m02 + m13, f3 = m02 - m13, t0 = times_i(e0);
  out[4] = f1 + t0, out[8] = f1 - t0, out[2] = f3 + e2, out[10] = f3 - e2;
  return out;
}

// 13 by Rader's algorithm with the generator 2: a cyclic correlation of length 12, split into a
// cosine side on the symmetric pairs and a sine side on the others, each through a 12-point
// transform in the factored form 2 x 3 whose kernel products carry the normalisation; the inverse
// 3-point steps as x - e and x + 2 e. The backward sine side forms the negated values.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 13> unfused_thirteen(const Rows<V, 13>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  const V a = x[1] + (x[3] + x[9]), m = x[1] - p(C::half, x[3] + x[9]), d = x[3] - x[9];
  const V a_ = x[12] + (x[10] + x[4]), m_ = x[12] - p(C::half, x[10] + x[4]), d_ = x[10] - x[4];
  const V u = x[8] - x[5], big_u = x[8] + x[5], v = x[11] - x[6], big_v = x[11] + x[6];
  const V w = x[7] - x[2], big_w = x[7] + x[2];
  const V e = v + w, f = v - w, big_e = big_v + big_w;
  const V big_f = big_v - big_w;
  const V b_s = u + e, b_m = u - p(C::half, e), big_bs = big_u + big_e;
  const V big_bm = big_u - p(C::half, big_e);
  const V residues = a_ + a;
  const V total = residues + big_bs;
  const V base = x[0] - p(C::alpha0, total);
  const V g = p(C::alpha6, residues - big_bs);
  const V mm_minus = (m_ + m) - big_bm, mm_plus = (m_ + m) + big_bm;
  const V dd_minus = (d_ + d) - f, dd_plus = f + (d_ + d);
  const V e1 = p(C::alpha2, mm_minus) - p(C::delta2, dd_minus);
  const V e2 = p(C::gamma2, mm_minus) + p(C::beta2, dd_minus);
  const V e3 = p(C::beta4, dd_plus) - p(C::gamma4, mm_plus);
  const V e4 = p(C::alpha4, mm_plus) + p(C::delta4, dd_plus);
  const V f1 = e2 + e3, f2 = e2 - e3;
  const V g1 = g - e1, g2 = g + p(C::two, e1), h1 = base - e4, h2 = base + p(C::two, e4);
  const V r1 = g2 + h2, r5 = h2 - g2, gh = g1 + h1, hg = h1 - g1;
  const V r4 = f1 + gh, r3 = gh - f1, r2 = f2 + hg, r6 = hg - f2;
  const V s_a = a - a_, mm = m - m_, cf = p(C::h, big_f), cd = p(C::h, d - d_);
  const V ms1 = cf + mm, ms2 = mm - cf, n1 = cd - b_m, n2 = b_m + cd;
  V i1, i5, i3, i4, i6, i2;
  if constexpr (S == forward) {
    const V w1 = p(C::sigma3, b_s) + p(C::tau3, s_a), w2 = p(C::tau3, b_s) - p(C::sigma3, s_a);
    const V w3 = p(C::tau1, ms2) - p(C::sigma1, n2), w4 = p(C::sigma1, ms2) + p(C::tau1, n2);
    const V w5 = p(C::tau5, ms1) + p(C::sigma5, n1), w6 = p(C::sigma5, ms1) - p(C::tau5, n1);
    const V q1 = w3 - w5, q2 = w3 + w5, q3 = w6 - w4, q4 = w4 + w6;
    const V j = w2 - q3, k = w1 + q1, rq2 = p(C::sqrt3, q2), rq4 = p(C::sqrt3, q4);
    i1 = w2 + p(C::two, q3), i5 = p(C::two, q1) - w1;
    i3 = j - rq2, i4 = rq2 + j, i6 = rq4 - k, i2 = k + rq4;
  } else {
    const V w1 = p(C::sigma3, s_a) - p(C::tau3, b_s), w2 = p(C::sigma3, b_s) + p(C::tau3, s_a);
    const V w3 = p(C::sigma1, n2) - p(C::tau1, ms2), w4 = p(C::sigma1, ms2) + p(C::tau1, n2);
    const V w5 = p(C::tau5, n1) - p(C::sigma5, ms1), w6 = p(C::tau5, ms1) + p(C::sigma5, n1);
    const V q1 = w3 + w6, q2 = w3 - w6, q3 = w4 + w5, q4 = w5 - w4;
    const V j = w1 - q3, k = w2 - q1, rq2 = p(C::sqrt3, q2), rq4 = p(C::sqrt3, q4);
    i1 = w1 + p(C::two, q3), i5 = w2 + p(C::two, q1);
    i3 = j - rq2, i4 = rq2 + j, i6 = k + rq4, i2 = k - rq4;
  }
  // Output k = R + i I and 13 - k = R - i I for the pairs (1, 12), (5, 8), (3, 10), (9, 4),
  // (6, 7) and (11, 2) forward; the backward 2 and 11 trade sides.
  Rows<V, 13> y;
  y[0] = x[0] + total;
  const auto pair = [&](int k, V r, V i) ZOR_INLINED {
    const V t = times_i(i);
    y[k] = r + t;
    y[13 - k] = r - t;
  };
  pair(1, r1, i1);
  pair(5, r5, i5);
  pair(3, r3, i3);
  pair(9, r4, i4);
  pair(6, r6, i6);
  pair(S == forward ? 11 : 2, r2, i2);
  return y;
}

// 15 = 3 x 5 in nested prime-factor form: the 3-point sums A, middles M and differences D of the
// groups, a 5-point transform on each, with sqrt(3) / 2 folded into the factors of the one on D;
// the product of the two sines is real and enters the cosine parts.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 15> unfused_fifteen(const Rows<V, 15>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V a[5], m[5], d[5];
  ZOR_UNROLL
  for (int g = 0; g < 5; ++g) {
    const V head = x[3 * g], second = x[(3 * g + 5) % 15], third = x[(3 * g + 10) % 15];
    const V s = second + third;
    a[g] = head + s;
    m[g] = head - p(C::half, s);
    d[g] = S == forward ? third - second : second - third;
  }
  struct Folds {
    V sum, difference, q1, q2;
  };
  const auto folds = [](const V* z) ZOR_INLINED {
    const V p1 = z[1] + z[4], p2 = z[2] + z[3];
    return Folds{p1 + p2, p1 - p2, z[1] - z[4], z[2] - z[3]};
  };
  const Folds fa = folds(a), fm = folds(m), fd = folds(d);
  const auto cosines = [&](const V* z, const Folds& f, V& c1, V& c2) ZOR_INLINED {
    const V centre = z[0] - p(C::quarter, f.sum), e = p(C::sqrt5_4, f.difference);
    c1 = centre + e, c2 = centre - e;
  };
  // The backward kernel takes the second sine part the other way round.
  const auto sines = [&](const Folds& f, V& s1, V& s2) ZOR_INLINED {
    s1 = p(C::sin72, f.q1) + p(C::sin36, f.q2);
    s2 = S == forward ? p(C::sin72, f.q2) - p(C::sin36, f.q1)
                      : p(C::sin36, f.q1) - p(C::sin72, f.q2);
  };
  V ca1, ca2, sa1, sa2, cm1, cm2, sm1, sm2;
  cosines(a, fa, ca1, ca2);
  sines(fa, sa1, sa2);
  cosines(m, fm, cm1, cm2);
  sines(fm, sm1, sm2);
  const V e = p(C::h, d[0] + fd.sum);
  const V centre_d = p(C::h, d[0]) - p(C::h_quarter, fd.sum), ed = p(C::h_sqrt5_4, fd.difference);
  const V cd1 = centre_d + ed, cd2 = centre_d - ed;
  const V sd1 = p(C::h_sin72, fd.q1) + p(C::h_sin36, fd.q2);
  const V sd2 = S == forward ? p(C::h_sin72, fd.q2) - p(C::h_sin36, fd.q1)
                             : p(C::h_sin36, fd.q1) - p(C::h_sin72, fd.q2);
  // Output `plus` = R + i T and `minus` = R - i T. With its differences and second sines turned,
  // the backward kernel keeps the sides but for the pairs of the first sines.
  Rows<V, 15> y;
  const auto pair = [&](int plus, int minus, V r, V t) ZOR_INLINED {
    const V turned = times_i(t);
    y[plus] = r + turned;
    y[minus] = r - turned;
  };
  constexpr bool fwd = S == forward;
  y[0] = a[0] + fa.sum;
  pair(fwd ? 9 : 6, fwd ? 6 : 9, ca1, sa1);
  pair(12, 3, ca2, sa2);
  pair(10, 5, m[0] + fm.sum, e);
  pair(1, 14, fwd ? cm1 + sd1 : cm1 - sd1, fwd ? cd1 - sm1 : sm1 + cd1);
  pair(4, 11, fwd ? cm1 - sd1 : cm1 + sd1, fwd ? sm1 + cd1 : cd1 - sm1);
  pair(7, 8, cm2 - sd2, sm2 + cd2);
  pair(2, 13, cm2 + sd2, sm2 - cd2);
  return y;
}

// 16 = 4 x 4 in time: the 4-point transforms of the classes modulo 4 with their i deferred, the
// twiddles as products with cos and sin of pi / 8 and sqrt(1/2), the 4-point transforms across.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 16> unfused_sixteen(const Rows<V, 16>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V f[4], d[4], a[4], b[4];
  ZOR_UNROLL
  for (int r = 0; r < 4; ++r) {
    const V e = x[r] + x[r + 8], g = x[r + 4] + x[r + 12];
    f[r] = x[r] - x[r + 8], d[r] = x[r + 4] - x[r + 12];
    a[r] = e + g, b[r] = e - g;
  }
  const V pp = p(C::cos16, f[1]) - p(C::sin16, d[1]), qq = p(C::sin16, f[1]) + p(C::cos16, d[1]);
  const V k1 = p(C::sqrt_half, f[2] - d[2]), k2 = p(C::sqrt_half, f[2] + d[2]);
  const V t1 = p(C::sin16, f[3]) - p(C::cos16, d[3]), t2 = p(C::cos16, f[3]) + p(C::sin16, d[3]);
  const V e1 = p(C::sqrt_half, b[1] - b[3]), e2 = p(C::sqrt_half, b[1] + b[3]);
  // Output k = R - i T and its partner R + i T forward, the other way backward.
  Rows<V, 16> y;
  const auto pair = [&](int minus, int plus, V r, V t) ZOR_INLINED {
    const V turned = times_i(t);
    y[S == forward ? minus : plus] = r - turned;
    y[S == forward ? plus : minus] = r + turned;
  };
  const V a02 = a[0] + a[2], a13 = a[1] + a[3];
  y[0] = a02 + a13;
  y[8] = a02 - a13;
  pair(4, 12, a[0] - a[2], a[1] - a[3]);
  pair(2, 14, b[0] + e1, b[2] + e2);
  pair(10, 6, b[0] - e1, b[2] - e2);
  const V fk = f[0] + k1, dk = d[0] + k2, fk_ = f[0] - k1, dk_ = d[0] - k2;
  const V pt = pp + t1, qt = qq + t2, qt_ = qq - t2, pt_ = pp - t1;
  pair(1, 15, fk + pt, dk + qt);
  pair(9, 7, fk - pt, dk - qt);
  pair(5, 11, fk_ - qt_, dk_ + pt_);
  pair(13, 3, fk_ + qt_, dk_ - pt_);
  return y;
}

// Single precision's forward first pass of 16: the 4 x 4 above with the differences of classes 2
// and 3 from their last elements, x_(r+12) - x_(r+4), and their second sums the other way round,
// so that each pair leaves as X + i Y and X - i Y from its cosine sum X and negated sine sum Y.
template <class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 16> unfused_sixteen_by_classes(const Rows<V, 16>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  const V a1 = x[4] - x[12], a2 = x[4] + x[12], a3 = x[0] + x[8], a4 = x[0] - x[8];
  const V b1 = x[1] + x[9], b2 = x[1] - x[9], b3 = x[5] + x[13], b4 = x[5] - x[13];
  const V c1 = x[14] + x[6], c2 = x[14] - x[6], c3 = x[2] + x[10], c4 = x[2] - x[10];
  const V d1 = x[15] + x[7], d2 = x[15] - x[7], d3 = x[3] + x[11], d4 = x[3] - x[11];
  const V a_0 = a2 + a3, a_2 = a3 - a2, b_0 = b1 + b3, b_2 = b1 - b3;
  const V c_0 = c1 + c3, c_2 = c1 - c3, d_0 = d1 + d3, d_2 = d1 - d3;
  // w K_1(1) = P - i Q, w^2 K_2(1) = U + i W, w^3 K_3(1) = R + i T.
  const V P = p(C::cos16, b2) - p(C::sin16, b4), Q = p(C::cos16, b4) + p(C::sin16, b2);
  const V U = p(C::sqrt_half, c2 + c4), W = p(C::sqrt_half, c2 - c4);
  const V R = p(C::sin16, d4) + p(C::cos16, d2), T = p(C::sin16, d2) - p(C::cos16, d4);
  Rows<V, 16> y;
  const auto pair = [&](int k, V cosines, V sines) ZOR_INLINED {
    const V turned = times_i(sines);
    y[k] = cosines + turned;
    y[16 - k] = cosines - turned;
  };
  const V g0 = a_0 + c_0, g1 = a_0 - c_0, g2 = d_0 + b_0, g3 = d_0 - b_0;
  y[0] = g0 + g2;
  y[8] = g0 - g2;
  pair(4, g1, g3);
  const V l1 = p(C::sqrt_half, d_2 - b_2), l2 = p(C::sqrt_half, d_2 + b_2);
  pair(2, a_2 + l2, c_2 + l1);
  pair(6, a_2 - l2, l1 - c_2);
  const V w1 = a4 + U, w2 = R + P, w3 = T - Q, w4 = W - a1;
  pair(1, w1 + w2, w3 + w4);
  pair(7, w1 - w2, w3 - w4);
  const V z1 = a4 - U, z2 = T + Q, z3 = R - P, z4 = a1 + W;
  pair(3, z1 + z2, z4 + z3);
  pair(5, z1 - z2, z3 - z4);
  return y;
}

// 16 by halves in frequency, single precision's backward first pass and its twiddled passes: the
// sums a_j = x_j + x_(j+8) give the even outputs, the differences b_j the odd ones, each pair
// (k, 16 - k) as A -+ i B forward and A +- i B backward from sums with real coefficients only,
// the rotations by pi / 8 as four rounded products.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 16> unfused_sixteen_by_halves(const Rows<V, 16>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V a[8], b[8];
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) a[j] = x[j] + x[j + 8], b[j] = x[j] - x[j + 8];
  V ps[4], qs[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) ps[j] = a[j] + a[j + 4], qs[j] = a[j] - a[j + 4];
  Rows<V, 16> y;
  const V p02 = ps[0] + ps[2], p13 = ps[1] + ps[3];
  y[0] = p02 + p13;
  y[8] = p02 - p13;
  const V u = p(C::sqrt_half, qs[1] - qs[3]), w = p(C::sqrt_half, qs[1] + qs[3]);
  const V e0 = qs[0] + u, e1 = qs[0] - u, f0 = qs[2] + w, f1 = w - qs[2];
  const V d0 = p(C::sqrt_half, b[2] - b[6]), d1 = p(C::sqrt_half, b[2] + b[6]);
  const V g0 = b[0] + d0, g1 = b[0] - d0, h0 = b[4] + d1, h1 = d1 - b[4];
  const V m1 = p(C::cos16, b[1]) - p(C::sin16, b[5]), m2 = p(C::sin16, b[1]) + p(C::cos16, b[5]);
  const V m3 = p(C::sin16, b[3]) - p(C::cos16, b[7]), m4 = p(C::cos16, b[3]) + p(C::sin16, b[7]);
  const V p0 = m1 + m3, p1 = m1 - m3, q0 = m2 + m4, q1 = m2 - m4;
  const auto pair = [&](int k, V r, V t) ZOR_INLINED {
    const V turned = times_i(t);
    y[S == forward ? 16 - k : k] = r + turned;
    y[S == forward ? k : 16 - k] = r - turned;
  };
  pair(4, ps[0] - ps[2], ps[1] - ps[3]);
  pair(2, e0, f0);
  pair(6, e1, f1);
  pair(1, g0 + p0, h0 + q0);
  pair(7, g0 - p0, q0 - h0);
  pair(3, g1 + q1, p1 + h1);
  pair(5, g1 - q1, p1 - h1);
  return y;
}

// The 9 of the 18: 3 x 3 as the 9 above, with the twiddles of both rows as real factors and the
// second stage over each half; the sums take the products of the rows the other way round. The
// backward cosine parts of the pairs through the other row take their sqrt(3) / 2 term first.
template <Sign S, bool Sums, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> unfused_nine_of_eighteen(const Rows<V, 9>& w) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V a[3], m[3], d[3];
  ZOR_UNROLL
  for (int j = 0; j < 3; ++j) {
    const V s = w[j + 3] + w[j + 6];
    a[j] = w[j] + s;
    m[j] = w[j] - p(C::half, s);
    d[j] = w[j + 6] - w[j + 3];
  }
  const V e0 = p(C::h, d[0]);
  const V p1 = p(C::cos40, m[1]) + p(C::h_sin40, d[1]),
          q1 = p(C::h_cos40, d[1]) - p(C::sin40, m[1]);
  const V p2 = p(C::cos80, m[2]) + p(C::h_sin80, d[2]),
          q2 = p(C::h_cos80, d[2]) - p(C::sin80, m[2]);
  const V p1_ = p(C::cos80, m[1]) - p(C::h_sin80, d[1]),
          q1_ = p(C::h_cos80, d[1]) + p(C::sin80, m[1]);
  const V p2_ = -(p(C::cos20, m[2]) + p(C::h_sin20, d[2]));
  const V q2_ = p(C::sin20, m[2]) - p(C::h_cos20, d[2]);
  Rows<V, 9> y;
  // Output k = R - i T and its partner R + i T forward, the other way backward.
  const auto pair = [&](int minus, int plus, V r, V t) ZOR_INLINED {
    const V turned = times_i(t);
    y[S == forward ? minus : plus] = r - turned;
    y[S == forward ? plus : minus] = r + turned;
  };
  const V a12 = a[1] + a[2];
  y[0] = Sums ? a[0] + a12 : a12 + a[0];
  pair(6, 3, a[0] - p(C::half, a12), p(C::h, a[2] - a[1]));
  const auto late = [](V centre, V product, V half_sum) ZOR_INLINED {
    return S == forward ? (centre - half_sum) + product : (centre + product) - half_sum;
  };
  if constexpr (Sums) {
    pair(2, 7, m[0] + (p1_ + p2_), (q1_ + q2_) + e0);
    const V g = p(C::h, p1_ - p2_) + p(C::half, q1_ + q2_);
    pair(1, 8, (m[0] - p(C::half, p1_ + p2_)) + p(C::h, q1_ - q2_), g - e0);
    pair(5, 4, late(m[0], p(C::h, q1 - q2), p(C::half, p1 + p2)),
         (p(C::half, g) + p(C::h, p2 - p1)) + e0);
  } else {
    pair(8, 1, m[0] + (p1 + p2), (q1 + q2) + e0);
    const V g = p(C::h, p1 - p2) - p(C::half, q1 + q2);
    pair(2, 7, (m[0] - p(C::half, p1 + p2)) + p(C::h, q2 - q1), e0 + g);
    pair(4, 5, late(m[0], p(C::h, q2_ - q1_), p(C::half, p1_ + p2_)),
         (p(C::half, g) + p(C::h, p2_ - p1_)) - e0);
  }
  return y;
}

// 18 = 2 x 9 in prime-factor form over the 9 above.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 18> unfused_eighteen(const Rows<V, 18>& x) {
  return two_by_odd<9>(
      x, [](const Rows<V, 9>& z) ZOR_INLINED { return unfused_nine_of_eighteen<S, true, V, C>(z); },
      [](const Rows<V, 9>& z) ZOR_INLINED { return unfused_nine_of_eighteen<S, false, V, C>(z); });
}

// 25 = 5 x 5 in time: the columns' cosine and sine parts kept apart (the sines of columns 1 to 4
// at half scale), the sixteen twiddles as four real products each on them, then row 0 as a column
// and each mirrored pair of rows 1 to 4 from one row: P = Ac - sign Bs, Q = Bc + sign As.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 25> unfused_twenty_five(const Rows<V, 25>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  struct Column {
    V sum, r1, r2, s1, s2;
  };
  // A column in the form of the 5 of 10, its sines by (s72, s36).
  const auto column = [&](V c0, V c1, V c2, V c3, V c4, auto s72, auto s36) ZOR_INLINED {
    const V sa = c1 + c4, sb = c2 + c3, da = c1 - c4, db = c2 - c3;
    const V t = sa + sb, m = c0 - p(C::quarter, t), e = p(C::sqrt5_4, sa - sb);
    return Column{c0 + t, m + e, m - e, p(s72, da) + p(s36, db), p(s36, da) - p(s72, db)};
  };
  Column col[5];
  ZOR_UNROLL
  for (int j = 0; j < 5; ++j) {
    col[j] = j == 0 ? column(x[0], x[5], x[10], x[15], x[20], C::sin72, C::sin36)
                    : column(x[j], x[j + 5], x[j + 10], x[j + 15], x[j + 20], C::half_sin72,
                             C::half_sin36);
  }
  // Row r of the twiddled columns as Z = A + i B.
  V a[5][5], b[5][5];
  ZOR_UNROLL
  for (int r = 1; r <= 4; ++r) {
    const bool low = r <= 2;
    ZOR_UNROLL
    for (int j = 0; j < 5; ++j) {
      const V rr = low ? (r == 1 ? col[j].r1 : col[j].r2) : (r == 4 ? col[j].r1 : col[j].r2);
      const V ss = low ? (r == 1 ? col[j].s1 : col[j].s2) : (r == 4 ? col[j].s1 : col[j].s2);
      if (j == 0) {
        a[r][0] = rr;
        b[r][0] = (low == fwd) ? -ss : ss;
        continue;
      }
      // m = j r, and 16 by the factors of 9 with the sine's sign turned.
      const int m = j * r == 16 ? 9 : j * r;
      const double turn = j * r == 16 ? -1 : 1;
      const V cr = p(C::cos25[m], rr), sr = p(turn * C::sin25[m], rr);
      const V cs = p(C::twice_cos25[m], ss), sn = p(turn * C::twice_sin25[m], ss);
      if (low) {
        a[r][j] = cr - sn;
        b[r][j] = fwd ? -(sr + cs) : sr + cs;
      } else {
        a[r][j] = cr + sn;
        b[r][j] = fwd ? cs - sr : sr - cs;
      }
    }
  }
  Rows<V, 25> y;
  const auto pair = [&](int k, V pp, V q) ZOR_INLINED {
    const V t = times_i(q);
    y[k] = pp + t;
    y[25 - k] = pp - t;
  };
  const Column row0 =
      column(col[0].sum, col[1].sum, col[2].sum, col[3].sum, col[4].sum, C::sin72, C::sin36);
  y[0] = row0.sum;
  // X[5] = (M' + E') + sign i S'1 and X[10] = (M' - E') + sign i S'2.
  const auto sign_i = [&](int k, V r, V s) ZOR_INLINED {
    y[k] = r + quarter_turn<S>(s);
    y[25 - k] = r - quarter_turn<S>(s);
  };
  sign_i(5, row0.r1, row0.s1);
  sign_i(10, row0.r2, row0.s2);
  ZOR_UNROLL
  for (int r = 1; r <= 4; ++r) {
    const V* A = a[r];
    const V* B = b[r];
    const V asa = A[1] + A[4], asb = A[2] + A[3], bsa = B[1] + B[4], bsb = B[2] + B[3];
    const V ada = A[1] - A[4], adb = A[2] - A[3], bda = B[1] - B[4], bdb = B[2] - B[3];
    const V at = asa + asb, bt = bsa + bsb;
    pair(r, A[0] + at, B[0] + bt);
    const V as1 = p(C::sin72, ada) + p(C::sin36, adb), bs1 = p(C::sin72, bda) + p(C::sin36, bdb);
    // P = Ac - sign Bs and Q = Bc + sign As.
    const auto combine = [&](int k, V ac, V bc, V as, V bs) ZOR_INLINED {
      pair(k, fwd ? ac + bs : ac - bs, fwd ? bc - as : bc + as);
    };
    if (r <= 2) {
      const V am = A[0] - p(C::quarter, at), ae = p(C::sqrt5_4, asa - asb);
      const V bm = B[0] - p(C::quarter, bt), be = p(C::sqrt5_4, bsa - bsb);
      const V as2 = p(C::sin36, ada) - p(C::sin72, adb), bs2 = p(C::sin36, bda) - p(C::sin72, bdb);
      combine(r + 5, am + ae, bm + be, as1, bs1);
      combine(r + 10, am - ae, bm - be, as2, bs2);
    } else {
      const V ac = (A[0] + p(C::cos72, asa)) - p(C::cos36, asb);
      const V bc = (B[0] + p(C::cos72, bsa)) - p(C::cos36, bsb);
      combine(r + 5, ac, bc, as1, bs1);
    }
  }
  return y;
}

// 27 = 3 x 3 x 3 in time, the widest spacing first: the 3-point transforms of stage 1 with their
// twiddles folded into their middles t and differences d (sqrt(3) / 2 in the factors of d), the
// outputs 3 k by the 9 on the stage's sums, the other branches on split values (P, Q) = P + i Q
// with i deferred to the last step. Only outputs 0 to 13 are formed, each with its partner.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 27> unfused_twenty_seven(const Rows<V, 27>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  struct Split {
    V re, im;
  };
  const auto add = [](Split a, Split b) ZOR_INLINED { return Split{a.re + b.re, a.im + b.im}; };
  const auto partner = [](Split a) ZOR_INLINED { return Split{a.re, -a.im}; };
  // The signed cos and sin of 2 pi m / 27 and both times sqrt(3) / 2.
  struct Root {
    double c, s, hc, hs;
  };
  const auto root = [](int m) ZOR_INLINED {
    const int n = m <= 13 ? m : 27 - m;
    const double turn = m <= 13 ? 1 : -1;
    return Root{C::cos27[n], turn * C::sin27[n], C::h_cos27[n], turn * C::h_sin27[n]};
  };
  V sums[9], t[9], d[9];
  ZOR_UNROLL
  for (int r = 0; r < 9; ++r) {
    const V pair = x[r + 9] + x[r + 18];
    sums[r] = x[r] + pair;
    t[r] = x[r] - p(C::half, pair);
    d[r] = fwd ? x[r + 18] - x[r + 9] : x[r + 9] - x[r + 18];
  }
  const V e0 = p(C::h, d[0]);
  // w^m (t + i e) = (c t - sign s e, c e + sign s t) and w^m (t - i e) = (c t + sign s e,
  // sign s t - c e), where s e and c e are products of d.
  const auto after_one = [&](int m, V tt, V dd) ZOR_INLINED {
    const Root w = root(m);
    const V ct = p(w.c, tt), st = p(w.s, tt), se = p(w.hs, dd), ce = p(w.hc, dd);
    return fwd ? Split{ct + se, ce - st} : Split{ct - se, ce + st};
  };
  const auto after_two = [&](int m, V tt, V dd) ZOR_INLINED {
    const Root w = root(m);
    const V ct = p(w.c, tt), st = p(w.s, tt), se = p(w.hs, dd), ce = p(w.hc, dd);
    return fwd ? Split{ct - se, -(st + ce)} : Split{ct + se, st - ce};
  };
  // w^m (P, Q) = (c P - sign s Q, c Q + sign s P).
  const auto rotate = [&](int m, Split z) ZOR_INLINED {
    const Root w = root(m);
    const V cp = p(w.c, z.re), sq = p(w.s, z.im), cq = p(w.c, z.im), sp = p(w.s, z.re);
    return fwd ? Split{cp + sq, cq - sp} : Split{cp - sq, cq + sp};
  };
  Split u1[9], u2[9];
  u1[0] = {t[0], e0};
  u2[0] = {t[0], -e0};
  ZOR_UNROLL
  for (int r = 1; r < 9; ++r) {
    u1[r] = after_one(r, t[r], d[r]);
    if (r != 3 && r != 6) u2[r] = after_two(2 * r, t[r], d[r]);
  }
  // The 3-point transform of split values, and its outputs 0 and 1 alone, whose output 1 takes
  // its imaginary part as u0 + (e - s / 2).
  struct Three {
    Split zero, one, two;
  };
  const auto difference = [](Split b, Split c) ZOR_INLINED {
    return fwd ? Split{c.re - b.re, c.im - b.im} : Split{b.re - c.re, b.im - c.im};
  };
  const auto three = [&](Split a, Split b, Split c) ZOR_INLINED {
    const Split sum = add(b, c), dd = difference(b, c);
    const V tr = a.re - p(C::half, sum.re), ti = a.im - p(C::half, sum.im);
    const V er = p(C::h, dd.re), ei = p(C::h, dd.im);
    return Three{add(a, sum), {tr - ei, ti + er}, {tr + ei, ti - er}};
  };
  const auto three_two = [&](Split a, Split b, Split c) ZOR_INLINED {
    const Split sum = add(b, c), dd = difference(b, c);
    const V er = p(C::h, dd.re), ei = p(C::h, dd.im);
    return Three{
        add(a, sum), {(a.re - p(C::half, sum.re)) - ei, a.im + (er - p(C::half, sum.im))}, {}};
  };
  Rows<V, 27> y;
  Rows<V, 9> nine_of_sums;
  ZOR_UNROLL
  for (int r = 0; r < 9; ++r) nine_of_sums[r] = sums[r];
  const Rows<V, 9> thirds = unfused_nine<S, V, C>(nine_of_sums);
  ZOR_UNROLL
  for (int k = 0; k < 9; ++k) y[3 * k] = thirds[k];
  // v[k1][k2][r0]: stage 2 of the branches k1 = 1 and 2, twiddled by w^(3 r0 k2). Of r0 = 0 the
  // three that are not partners of the others.
  Split v[3][3][3];
  ZOR_UNROLL
  for (int r0 = 1; r0 <= 2; ++r0) {
    ZOR_UNROLL
    for (int k1 = 1; k1 <= 2; ++k1) {
      const Split* u = k1 == 1 ? u1 : u2;
      const Three b = three(u[r0], u[r0 + 3], u[r0 + 6]);
      v[k1][0][r0] = b.zero;
      v[k1][1][r0] = rotate(3 * r0, b.one);
      v[k1][2][r0] = rotate(6 * r0, b.two);
    }
  }
  const Three first = three_two(u1[0], u1[3], u1[6]);
  v[1][0][0] = first.zero;
  v[1][1][0] = first.one;
  const V middles[3] = {t[0], t[3], t[6]}, differences[3] = {d[0], d[3], d[6]};
  const auto [r2, i2] = nine_output_two<S, V, C>(middles, differences, e0);
  v[2][0][0] = {r2, i2};
  v[1][2][0] = partner(v[2][0][0]);
  v[2][1][0] = partner(v[1][1][0]);
  v[2][2][0] = partner(v[1][0][0]);
  const auto pair = [&](int k, Split z) ZOR_INLINED {
    const V turned = times_i(z.im);
    y[k] = z.re + turned;
    y[27 - k] = z.re - turned;
  };
  const auto both = [&](int k1, int k2) ZOR_INLINED {
    const Three b = three_two(v[k1][k2][0], v[k1][k2][1], v[k1][k2][2]);
    pair(k1 + 3 * k2, b.zero);
    pair(k1 + 3 * k2 + 9, b.one);
  };
  const auto total = [&](int k1, int k2) ZOR_INLINED {
    pair(k1 + 3 * k2, add(v[k1][k2][0], add(v[k1][k2][1], v[k1][k2][2])));
  };
  both(1, 0);
  both(2, 0);
  both(1, 1);
  total(2, 1);
  total(1, 2);
  total(2, 2);
  return y;
}

// The twiddled pass's 32 = 4 x 8 in time: 4-point transforms over the points eight apart, whose
// outputs 1 and 3 stay as split values (A, B) = A + sign i B, then per output class k1 the
// internal twiddles and an 8-point transform of an even half and of pairs of the odd one combined
// before their twiddles. A twiddle w^e = cos + sign i sin acts on a split value by four real
// products, on a plain value by two, and by sqrt(1/2) alone at odd multiples of 45 degrees.
namespace four_by_eight {

template <class V>
struct Split {
  V p, q;  // p + sign i q
};

template <class V>
ZOR_INLINE Split<V> operator+(Split<V> a, Split<V> b) {
  return {a.p + b.p, a.q + b.q};
}

template <class V>
ZOR_INLINE Split<V> operator-(Split<V> a, Split<V> b) {
  return {a.p - b.p, a.q - b.q};
}

template <class V>
ZOR_INLINE Split<V> operator-(Split<V> a) {
  return {-a.p, -a.q};
}

// sign i z, exactly.
template <Sign S, class V>
ZOR_INLINE V turned(V z) {
  return quarter_turn<S>(z);
}

template <Sign S, class V>
ZOR_INLINE Split<V> turned(Split<V> z) {
  return {-z.q, z.p};
}

template <Sign S, class V>
ZOR_INLINE V finished(V z) {
  return z;
}

template <Sign S, class V>
ZOR_INLINE V finished(Split<V> z) {
  return z.p + quarter_turn<S>(z.q);
}

// cos and sin of 2 pi e / 32, from the first octant of 64.
template <class C>
constexpr std::array<double, 2> root(int e) {
  e = (e % 32 + 32) % 32;
  const int rest = e % 8;
  const double c = rest <= 4 ? C::cosine[2 * rest] : C::sine[2 * (8 - rest)];
  const double s = rest <= 4 ? C::sine[2 * rest] : C::cosine[2 * (8 - rest)];
  switch (e / 8) {
    case 0: return {c, s};
    case 1: return {-s, c};
    case 2: return {-c, -s};
    default: return {s, -c};
  }
}

template <int E, Sign S, class C, class T>
ZOR_INLINE T twiddled(T z) {
  constexpr int e = (E % 32 + 32) % 32;
  constexpr Sign opposite = S == forward ? backward : forward;
  if constexpr (e == 0) {
    return z;
  } else if constexpr (e % 8 == 0) {
    // sign i, -1 and -sign i, each exact.
    if constexpr (e == 8) return turned<S>(z);
    if constexpr (e == 16) return -z;
    if constexpr (e == 24) {
      if constexpr (requires { z.q; })
        return T{z.q, -z.p};
      else
        return turned<opposite>(z);
    }
  } else {
    constexpr std::array<double, 2> w = root<C>(e);
    if constexpr (requires { z.q; }) {
      using V = decltype(z.p);
      if constexpr (e % 8 == 4) {
        // |cos| = |sin| = sqrt(1/2): the sum and the difference first.
        const V sum = rounded(C::cosine[8] * (z.p + z.q));
        const V difference = rounded(C::cosine[8] * (z.p - z.q));
        if constexpr (e == 4) return T{difference, sum};
        if constexpr (e == 12) return T{-sum, difference};
        if constexpr (e == 20) return T{-difference, -sum};
        if constexpr (e == 28) return T{sum, -difference};
      } else {
        return T{rounded(w[0] * z.p) - rounded(w[1] * z.q),
                 rounded(w[1] * z.p) + rounded(w[0] * z.q)};
      }
    } else {
      if constexpr (e % 8 == 4) {
        const T t = rounded(C::cosine[8] * z);
        if constexpr (e == 4) return t + turned<S>(t);
        if constexpr (e == 12) return turned<S>(t) - t;
        if constexpr (e == 20) return -(t + turned<S>(t));
        if constexpr (e == 28) return t - turned<S>(t);
      } else {
        return rounded(w[0] * z) + turned<S>(rounded(w[1] * z));
      }
    }
  }
}

// Output class k1: y_(k1 + 4 k2) from the values y[r] of the 4-point transforms at k1.
template <int K1, Sign S, class C, class T, class Store>
ZOR_INLINE void output_class(const T* y, Store& store) {
  const T z0 = y[0], z2 = twiddled<2 * K1, S, C>(y[2]);
  const T z4 = twiddled<4 * K1, S, C>(y[4]), z6 = twiddled<6 * K1, S, C>(y[6]);
  const T e_0 = z0 + z4, e_1 = z0 - z4, e_2 = z2 + z6, e_3 = z2 - z6;
  const T even0 = e_0 + e_2, even2 = e_0 - e_2;
  const T even1 = e_1 + turned<S>(e_3), even3 = e_1 - turned<S>(e_3);
  const T five = twiddled<4 * K1, S, C>(y[5]), three = twiddled<-4 * K1, S, C>(y[3]);
  const T p_plus = y[1] + five, p_minus = y[1] - five;
  const T q_plus = three + y[7], q_minus = three - y[7];
  const T u = twiddled<K1, S, C>(p_plus), v = twiddled<7 * K1, S, C>(q_plus);
  const T u_ = twiddled<K1 + 4, S, C>(p_minus), v_ = twiddled<7 * K1 + 12, S, C>(q_minus);
  const T sum = u + v, difference = turned<S>(u - v);
  const T sum_ = u_ + v_, difference_ = turned<S>(u_ - v_);
  store(K1, finished<S>(even0 + sum));
  store(K1 + 16, finished<S>(even0 - sum));
  store(K1 + 8, finished<S>(even2 + difference));
  store(K1 + 24, finished<S>(even2 - difference));
  store(K1 + 4, finished<S>(even1 + sum_));
  store(K1 + 20, finished<S>(even1 - sum_));
  store(K1 + 12, finished<S>(even3 + difference_));
  store(K1 + 28, finished<S>(even3 - difference_));
}

}  // namespace four_by_eight

template <Sign S, class V, class C = UnfusedOctantRoots<typename V::Scalar>>
ZOR_INLINE Rows<V, 32> unfused_thirty_two_by_fours(const Rows<V, 32>& x) {
  using four_by_eight::Split;
  V y0[8], y2[8];
  Split<V> y1[8], y3[8];
  ZOR_UNROLL
  for (int r = 0; r < 8; ++r) {
    const V s0 = x[r] + x[r + 16], a = x[r] - x[r + 16];
    const V s1 = x[r + 8] + x[r + 24], b = x[r + 8] - x[r + 24];
    y0[r] = s0 + s1, y2[r] = s0 - s1;
    y1[r] = {a, b};
    y3[r] = {a, V{} - b};
  }
  Rows<V, 32> out;
  auto store = [&](int k, V value) ZOR_INLINED { out[k] = value; };
  four_by_eight::output_class<0, S, C>(y0, store);
  four_by_eight::output_class<2, S, C>(y2, store);
  four_by_eight::output_class<1, S, C>(y1, store);
  four_by_eight::output_class<3, S, C>(y3, store);
  return out;
}

// Single precision's forward 32 in frequency: butterflies of the points 16 apart, the sums to the
// even outputs through a second split, the differences to the odd ones through 4-point blocks of
// the points 4 apart; cosine sums C_k and negated sine sums D_k, y_k = C_k + i D_k and
// y_(32-k) = C_k - i D_k. Some differences are taken the other way round, as the text orders them.
template <class V, class C = UnfusedOctantRoots<typename V::Scalar>>
ZOR_INLINE Rows<V, 32> unfused_thirty_two_by_quads(const Rows<V, 32>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  constexpr auto h = C::cosine[8];
  constexpr auto c1 = C::cosine[2], s1 = C::sine[2], c2 = C::cosine[4], s2 = C::sine[4];
  constexpr auto c3 = C::cosine[6], s3 = C::sine[6];
  struct Quad {
    V ta, tb, ua, ub;
  };
  const auto quad = [&](V p0, V p1, V p2, V p3) ZOR_INLINED {
    const V hm = p(h, p3 - p1), hn = p(h, p1 + p3);
    return Quad{p0 + hn, p0 - hn, p2 + hm, hm - p2};
  };
  struct Rotation {
    V p, q;
  };
  const auto rotation = [&](V a, V b, auto cw, auto sw) ZOR_INLINED {
    return Rotation{p(cw, a) - p(sw, b), p(cw, b) + p(sw, a)};
  };
  struct Pair {
    V w1, w2, w3, w4;
  };
  const auto pair_of = [](Rotation r, Rotation s)
                           ZOR_INLINED { return Pair{r.p + s.q, s.q - r.p, r.q + s.p, s.p - r.q}; };
  V a[16], b[16];
  ZOR_UNROLL
  for (int j = 0; j < 16; ++j) {
    a[j] = x[j] + x[j + 16];
    b[j] = j <= 10 ? x[j] - x[j + 16] : x[j + 16] - x[j];
  }
  V c[17], d[16];
  // The even outputs.
  V e[8], f[8];
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    e[j] = a[j] + a[j + 8];
    f[j] = j <= 2 ? a[j] - a[j + 8] : a[j + 8] - a[j];
  }
  V g[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) g[j] = e[j] + e[j + 4];
  const V h0 = e[0] - e[4], h1 = e[1] - e[5], h2 = e[6] - e[2], h3 = e[7] - e[3];
  const V g0 = g[0] + g[2], g1 = g[3] + g[1];
  c[0] = g0 + g1, c[16] = g0 - g1, c[8] = g[0] - g[2], d[8] = g[3] - g[1];
  const Quad kh = quad(h0, h1, h2, h3);
  c[4] = kh.ta, c[12] = kh.tb, d[4] = kh.ua, d[12] = kh.ub;
  const Quad kf = quad(f[0], f[2], f[4], f[6]);
  const Pair wf = pair_of(rotation(f[5], f[1], c2, s2), rotation(f[7], f[3], c2, s2));
  c[2] = wf.w3 + kf.ta, c[14] = kf.ta - wf.w3, d[2] = kf.ua + wf.w1, d[14] = wf.w1 - kf.ua;
  c[6] = kf.tb + wf.w2, c[10] = kf.tb - wf.w2, d[6] = wf.w4 + kf.ub, d[10] = wf.w4 - kf.ub;
  // The odd outputs: the shares of the even and of the odd points of the differences.
  const Quad k0 = quad(b[0], b[4], b[8], b[12]), k1 = quad(b[1], b[5], b[9], b[13]);
  const Quad k3 = quad(b[15], b[3], b[7], b[11]);
  const Pair w2 = pair_of(rotation(b[2], b[10], c2, s2), rotation(b[14], b[6], s2, c2));
  const V p1 = k0.ta + w2.w1, q1 = k0.ub + w2.w4, p7 = k0.ta - w2.w1, q7 = w2.w4 - k0.ub;
  const V p3 = k0.tb + w2.w3, q3 = k0.ua + w2.w2, p5 = k0.tb - w2.w3, q5 = w2.w2 - k0.ua;
  const Pair wa = pair_of(rotation(k1.ub, k1.ta, c1, s1), rotation(k3.ta, k3.ub, c1, s1));
  const Pair wb = pair_of(rotation(k1.ua, k1.tb, c3, s3), rotation(k3.tb, k3.ua, c3, s3));
  c[1] = p1 + wa.w3, c[15] = p1 - wa.w3, d[1] = q1 + wa.w1, d[15] = wa.w1 - q1;
  c[7] = p7 + wa.w2, c[9] = p7 - wa.w2, d[7] = q7 + wa.w4, d[9] = wa.w4 - q7;
  c[3] = p3 + wb.w3, c[13] = p3 - wb.w3, d[3] = q3 + wb.w1, d[13] = wb.w1 - q3;
  c[5] = p5 + wb.w2, c[11] = p5 - wb.w2, d[5] = q5 + wb.w4, d[11] = wb.w4 - q5;
  Rows<V, 32> y;
  y[0] = c[0];
  y[16] = c[16];
  ZOR_UNROLL
  for (int k = 1; k < 16; ++k) {
    const V turned = times_i(d[k]);
    y[k] = c[k] + turned;
    y[32 - k] = c[k] - turned;
  }
  return y;
}

// Single precision's 25 = 5 x 5 in time: the columns' 5-point butterflies, the sines of columns 1
// to 4 at half scale, the twiddles as two real parts U and V of each column's outputs, then per
// first-stage frequency the 5-point transforms of the U and of the V sequences crossed into the
// cosine sums E and sine sums S, y_k = E_k -+ i S_k; the V pair differences enter the even parts
// one product at a time. The two directions group eight of the sums each in an order of its own.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 25> unfused_twenty_five_by_parts(const Rows<V, 25>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  struct Butterfly {
    V s1, d1, s2, d2, t, m, h;
  };
  const auto butterfly = [&](V a, V b1, V b2, V b3, V b4) ZOR_INLINED {
    const V s1 = b1 + b4, d1 = b1 - b4, s2 = b2 + b3, d2 = b2 - b3, t = s1 + s2;
    return Butterfly{s1, d1, s2, d2, t, a - p(C::quarter, t), p(C::sqrt5_4, s1 - s2)};
  };
  // The columns: sums, pair sums P1, P2 and pair differences R1, R2 (halved past column 0).
  V sum[5], p1[5], p2[5], r1[5], r2[5];
  ZOR_UNROLL
  for (int q = 0; q < 5; ++q) {
    const Butterfly c = butterfly(x[q], x[q + 5], x[q + 10], x[q + 15], x[q + 20]);
    const auto s72 = q == 0 ? C::sin72 : C::half_sin72, s36 = q == 0 ? C::sin36 : C::half_sin36;
    sum[q] = x[q] + c.t, p1[q] = c.m + c.h, p2[q] = c.m - c.h;
    r1[q] = p(s72, c.d1) + p(s36, c.d2), r2[q] = p(s36, c.d1) - p(s72, c.d2);
  }
  // u[f][q] and v[f][q]: B[q][f] = U -+ i V, by four products with the signed cos and sin of
  // 2 pi e / 25, e = q f, those of 9 with the sine turned for 16.
  V u[5][5], v[5][5];
  ZOR_UNROLL
  for (int f = 1; f <= 4; ++f) {
    const bool main = f <= 2;
    const V* pp = f == 1 || f == 4 ? p1 : p2;
    const V* hp = f == 1 || f == 4 ? r1 : r2;
    u[f][0] = pp[0];
    v[f][0] = main ? hp[0] : V{} - hp[0];
    ZOR_UNROLL
    for (int q = 1; q <= 4; ++q) {
      const int e = q * f == 16 ? 9 : q * f;
      const double turn = q * f == 16 ? -1 : 1;
      const V cp = p(C::cos25[e], pp[q]), sp = p(turn * C::sin25[e], pp[q]);
      const V ch = p(C::twice_cos25[e], hp[q]), sh = p(turn * C::twice_sin25[e], hp[q]);
      u[f][q] = main ? cp - sh : cp + sh;
      v[f][q] = main ? sp + ch : sp - ch;
    }
  }
  Rows<V, 25> y;
  // y_k = E - i S forward, E + i S backward, and y_(25-k) the other.
  const auto pair = [&](int k, V e, V s) ZOR_INLINED {
    const V turned = times_i(s);
    y[fwd ? 25 - k : k] = e + turned;
    y[fwd ? k : 25 - k] = e - turned;
  };
  {
    const Butterfly z = butterfly(sum[0], sum[1], sum[2], sum[3], sum[4]);
    y[0] = sum[0] + z.t;
    pair(5, z.m + z.h, p(C::sin72, z.d1) + p(C::sin36, z.d2));
    pair(10, z.m - z.h, p(C::sin36, z.d1) - p(C::sin72, z.d2));
  }
  const auto sequence = [&](const V* w)
                            ZOR_INLINED { return butterfly(w[0], w[1], w[2], w[3], w[4]); };
  ZOR_UNROLL
  for (int f = 1; f <= 2; ++f) {
    const Butterfly a = sequence(u[f]), b = sequence(v[f]);
    const V ru1 = p(C::sin72, a.d1) + p(C::sin36, a.d2);
    const V ru2 = p(C::sin36, a.d1) - p(C::sin72, a.d2);
    const V s36 = p(C::sin36, b.d2), s72 = p(C::sin72, b.d1);
    const V t72 = p(C::sin72, b.d2), t36 = p(C::sin36, b.d1);
    pair(f, u[f][0] + a.t, v[f][0] + b.t);
    if (f == 1 || !fwd) {
      pair(f + 5, ((a.m - s36) + a.h) - s72, ru1 + (b.m + b.h));
      pair(f + 10, ((a.m - a.h) + t72) - t36, ru2 + (b.m - b.h));
    } else {
      pair(f + 5, ((a.m + a.h) - s36) - s72, (b.m + ru1) + b.h);
      pair(f + 10, ((a.m + t72) - a.h) - t36, b.m + (ru2 - b.h));
    }
  }
  ZOR_UNROLL
  for (int f = 3; f <= 4; ++f) {
    const V* uu = u[f];
    const V* vv = v[f];
    const V su1 = uu[1] + uu[4], du1 = uu[1] - uu[4], su2 = uu[2] + uu[3], du2 = uu[2] - uu[3];
    const V sv1 = vv[1] + vv[4], dv1 = vv[1] - vv[4], sv2 = vv[2] + vv[3], dv2 = vv[2] - vv[3];
    pair(f, uu[0] + (su1 + su2), vv[0] + (sv1 + sv2));
    const V c36u = p(C::cos36, su2), c72u = p(C::cos72, su1), c36v = p(C::cos36, sv2);
    const V c72v = p(C::cos72, sv1), s36v = p(C::sin36, dv2), s72v = p(C::sin72, dv1);
    const V s72u = p(C::sin72, du1), s36u = p(C::sin36, du2);
    V e, s;
    if (fwd && f == 4) {
      e = (((uu[0] - c36u) - s36v) - s72v) + c72u;
      s = vv[0] + (((s72u - c36v) + s36u) + c72v);
    } else if (fwd) {
      e = (((uu[0] - s72v) - s36v) - c36u) + c72u;
      s = (((c72v + s72u) - c36v) + s36u) + vv[0];
    } else if (f == 4) {
      e = (((uu[0] - c36u) - s36v) + c72u) - s72v;
      s = (((s36u - c36v) + s72u) + c72v) + vv[0];
    } else {
      e = (((uu[0] - c36u) - s36v) - s72v) + c72u;
      s = (((s36u - c36v) + c72v) + s72u) + vv[0];
    }
    pair(f + 5, e, s);
  }
  return y;
}

// Single precision's twiddled 32 = 4 x 8 in time on real parts: the 4-point transforms of the
// points eight apart, then per output class the 8-point transforms with their twiddles as real
// products on the parts d_n and e_n of the classes 1 and 3; each pair (k, 32 - k) forms last as
// alpha +- i beta. Written forward; the backward network is its mirror, bit for bit.
template <Sign S, class V, class C = UnfusedOctantRoots<typename V::Scalar>>
ZOR_INLINE Rows<V, 32> unfused_thirty_two_by_real_parts(const Rows<V, 32>& u) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  constexpr auto h = C::cosine[8], c1 = C::cosine[2], s1 = C::sine[2];
  constexpr auto c2 = C::cosine[4], s2 = C::sine[4], c3 = C::cosine[6], s3 = C::sine[6];
  V a[8], d[8], e[8], A[8], B[8];
  ZOR_UNROLL
  for (int n = 0; n < 8; ++n) {
    a[n] = u[n] + u[n + 16], d[n] = u[n] - u[n + 16];
    const V b = u[n + 8] + u[n + 24];
    e[n] = u[n + 8] - u[n + 24];
    A[n] = a[n] + b, B[n] = a[n] - b;
  }
  Rows<V, 32> y;
  // Output `plus` = alpha + i beta and `minus` = alpha - i beta of the forward network.
  const auto pair = [&](int plus, int minus, V alpha, V beta) ZOR_INLINED {
    const V turned = times_i(beta);
    y[S == forward ? plus : (32 - plus) % 32] = alpha + turned;
    y[S == forward ? minus : (32 - minus) % 32] = alpha - turned;
  };
  const V g0 = A[0] + A[4], g1 = A[0] - A[4], g2 = A[2] + A[6], g3 = A[6] - A[2];
  const V g4 = A[1] + A[5], g5 = A[1] - A[5], g6 = A[3] + A[7], g7 = A[7] - A[3];
  y[0] = (g0 + g2) + (g4 + g6);
  y[16] = (g0 + g2) - (g4 + g6);
  pair(8, 24, g0 - g2, g6 - g4);
  const V f1 = p(h, g5 + g7), f2 = p(h, g7 - g5);
  pair(4, 28, g1 + f1, g3 + f2);
  pair(12, 20, g1 - f1, f2 - g3);
  const V m1 = p(h, B[2] - B[6]), m2 = p(h, B[2] + B[6]);
  const V r1 = B[0] + m1, r2 = B[0] - m1, r3 = B[4] + m2, r4 = B[4] - m2;
  const V z1 = p(c2, B[1]) - p(s2, B[5]), z2 = p(s2, B[1]) + p(c2, B[5]);
  const V z3 = p(c2, B[3]) + p(s2, B[7]), z4 = p(s2, B[3]) - p(c2, B[7]);
  pair(30, 2, r1 + (z1 + z4), r3 + (z2 + z3));
  pair(14, 18, r1 - (z1 + z4), r3 - (z2 + z3));
  pair(6, 26, r2 + (z2 - z3), r4 + (z4 - z1));
  pair(10, 22, r2 - (z2 - z3), (z4 - z1) - r4);
  V pn[8], qn[8];
  ZOR_UNROLL
  for (int n = 3; n <= 5; ++n) pn[n] = p(h, d[n] - e[n]), qn[n] = p(h, d[n] + e[n]);
  const V j2 = p(c2, d[2]) - p(s2, e[2]), k2 = p(s2, d[2]) + p(c2, e[2]);
  const V j6 = p(s2, d[6]) - p(c2, e[6]), k6 = p(c2, d[6]) + p(s2, e[6]);
  // G_n = R_n + i S_n of the outputs 1 mod 4, G'_n of the outputs 3 mod 4.
  V r[4], s[4], r_[4], s_[4];
  r[0] = d[0] + pn[4], s[0] = -(e[0] + qn[4]);
  r_[0] = d[0] - pn[4], s_[0] = e[0] - qn[4];
  const V uu = d[1] + pn[5], vv = e[1] + qn[5], uu_ = d[1] - pn[5], vv_ = e[1] - qn[5];
  r[1] = p(c1, uu) - p(s1, vv), s[1] = -(p(s1, uu) + p(c1, vv));
  r_[1] = p(c3, uu_) + p(s3, vv_), s_[1] = p(c3, vv_) - p(s3, uu_);
  r[2] = j2 + j6, s[2] = -(k2 + k6);
  r_[2] = k2 - k6, s_[2] = j6 - j2;
  const V zz = pn[3] - e[7], tt = qn[3] + d[7], zz_ = -(pn[3] + e[7]), tt_ = d[7] - qn[3];
  r[3] = p(c1, zz) + p(s1, tt), s[3] = p(s1, zz) - p(c1, tt);
  r_[3] = p(c3, zz_) - p(s3, tt_), s_[3] = p(c3, tt_) + p(s3, zz_);
  const auto combine = [&](const V* rr, const V* ss, int k) ZOR_INLINED {
    const V r02 = rr[0] + rr[2], r13 = rr[1] + rr[3], s02 = ss[0] + ss[2], s13 = ss[1] + ss[3];
    const V r02_ = rr[0] - rr[2], r13_ = rr[1] - rr[3], s02_ = ss[0] - ss[2];
    const V s13_ = ss[1] - ss[3];
    pair(k, 32 - k, r02 + r13, s02 + s13);
    pair(k + 16, 16 - k, r02 - r13, s02 - s13);
    pair(k + 8, 24 - k, r02_ + s13_, s02_ - r13_);
    pair(k + 24, 8 - k, r02_ - s13_, s02_ + r13_);
  };
  combine(r, s, 1);
  combine(r_, s_, 3);
  return y;
}

// Single precision's backward 64: radix-8 columns of the points 8 apart (columns 6 and 7 read from
// one row earlier), then the split-radix recombination, on pairs (P, Q) that stand for the two
// values P + i Q and P - i Q, so that each output leaves with its mirror 64 - j. C_m is
// cos(2 pi m / 64), and sin(2 pi m / 64) is C_(16-m).
template <class V, class C = UnfusedOctantRoots<typename V::Scalar>>
ZOR_INLINE Rows<V, 64> unfused_sixty_four_backward_by_columns(const Rows<V, 64>& x) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  // C_m from the octant: cos of m up to 8, the sine of 16 - m above.
  const auto c = [](int m) { return m <= 8 ? C::cosine[m] : C::sine[16 - m]; };
  struct Pair {
    V p, q;
  };
  const auto add = [](Pair a, Pair b) ZOR_INLINED { return Pair{a.p + b.p, a.q + b.q}; };
  const auto sub = [](Pair a, Pair b) ZOR_INLINED { return Pair{a.p - b.p, a.q - b.q}; };
  // By w^e and w^-e, 0 < e < 16 and e not 8; by w^8 through the sum and the difference.
  const auto up = [&](int e, Pair z) ZOR_INLINED {
    return Pair{p(c(e), z.p) - p(c(16 - e), z.q), p(c(16 - e), z.p) + p(c(e), z.q)};
  };
  const auto down = [&](int e, Pair z) ZOR_INLINED {
    return Pair{p(c(e), z.p) + p(c(16 - e), z.q), p(c(e), z.q) - p(c(16 - e), z.p)};
  };
  const auto eighth = [&](Pair z)
                          ZOR_INLINED { return Pair{p(c(8), z.p - z.q), p(c(8), z.p + z.q)}; };
  Rows<V, 64> y;
  const auto emit = [&](int plus, int minus, Pair z) ZOR_INLINED {
    const V turned = times_i(z.q);
    y[plus % 64] = z.p + turned;
    y[(minus + 64) % 64] = z.p - turned;
  };
  V zero[8], four[8];
  Pair t[8][4];
  ZOR_UNROLL
  for (int r = 0; r < 8; ++r) {
    V xm[8];
    ZOR_UNROLL
    for (int m = 0; m < 8; ++m) xm[m] = x[((r < 6 ? r : r - 8) + 8 * m + 64) % 64];
    V a[4], b[4];
    ZOR_UNROLL
    for (int m = 0; m < 4; ++m) a[m] = xm[m] + xm[m + 4], b[m] = xm[m] - xm[m + 4];
    const V e0 = a[0] + a[2], e1 = a[1] + a[3];
    zero[r] = e0 + e1, four[r] = e0 - e1;
    Pair two{a[0] - a[2], a[1] - a[3]}, one, three;
    if (r == 3 || r == 4 || r == 5) {
      const V u = p(c(4), b[0]) - p(c(12), b[2]), v = p(c(12), b[0]) + p(c(4), b[2]);
      const V s = p(c(4), b[1]) + p(c(12), b[3]), w = p(c(12), b[1]) - p(c(4), b[3]);
      one = {u + w, v + s}, three = {v - s, u - w}, two = eighth(two);
    } else {
      const V s = p(c(8), b[1] - b[3]), w = p(c(8), b[1] + b[3]);
      one = {b[0] + s, b[2] + w}, three = {b[0] - s, w - b[2]};
    }
    if (r == 2) one = up(2, one), two = up(4, two), three = up(6, three);
    if (r == 6) one = down(2, one), two = down(4, two), three = down(6, three);
    t[r][1] = one, t[r][2] = two, t[r][3] = three;
  }
  {
    V a[4], b[4];
    ZOR_UNROLL
    for (int r = 0; r < 4; ++r) a[r] = zero[r] + zero[r + 4], b[r] = zero[r] - zero[r + 4];
    const V e0 = a[0] + a[2], e1 = a[1] + a[3];
    y[0] = e0 + e1;
    y[32] = e0 - e1;
    const V s = p(c(8), b[1] - b[3]), w = p(c(8), b[1] + b[3]);
    emit(16, 48, {a[0] - a[2], a[1] - a[3]});
    emit(8, 56, {b[0] + s, b[2] + w});
    emit(24, 40, {b[0] - s, w - b[2]});
  }
  {
    const Pair r0{four[0], four[4]}, r1 = up(4, Pair{four[1], four[5]});
    const Pair r2{p(c(8), four[2] + four[6]), p(c(8), four[2] - four[6])};
    const Pair r3 = down(4, Pair{four[7], four[3]});
    const Pair e = add(r0, r2), f = sub(r0, r2), g = add(r1, r3), k = sub(r1, r3);
    emit(4, 60, add(e, g));
    emit(36, 28, sub(e, g));
    emit(20, 44, {f.p - k.q, f.q + k.p});
    emit(52, 12, {f.p + k.q, f.q - k.p});
  }
  ZOR_UNROLL
  for (int q = 1; q <= 3; ++q) {
    const Pair s0 = add(t[0][q], t[4][q]), d0 = sub(t[0][q], t[4][q]);
    const Pair s1 = add(t[1][q], t[5][q]), d1 = sub(t[1][q], t[5][q]);
    const Pair s3 = add(t[7][q], t[3][q]), d3 = sub(t[7][q], t[3][q]);
    const Pair s2 = add(t[2][q], t[6][q]), d2 = sub(t[2][q], t[6][q]);
    const auto half = [&](int h, Pair m, Pair m_, Pair one, Pair three) ZOR_INLINED {
      const Pair o = add(up(h, one), down(h, three)), o_ = sub(up(h, one), down(h, three));
      emit(h, 64 - h, add(m, o));
      emit(h + 32, 32 - h, sub(m, o));
      emit(h + 16, 48 - h, {m_.p - o_.q, m_.q + o_.p});
      emit(h + 48, 16 - h, {m_.p + o_.q, m_.q - o_.p});
    };
    half(q, add(s0, s2), sub(s0, s2), s1, s3);
    half(q + 8, {d0.p - d2.q, d0.q + d2.p}, {d0.p + d2.q, d0.q - d2.p}, d1, d3);
  }
  return y;
}

// Single precision's 27 = 3 x 3 x 3: triads of the points nine apart, their outputs 1 and 2 turned
// by real products into pairs (g, h), group combinations of three pairs, and output triples that
// form the pairs (k, 27 - k) as A + i B and A - i B; the long sums as five-term chains. The two
// directions turn differences, operators and the order of the chains as their texts give them.
template <Sign S, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 27> unfused_twenty_seven_by_triads(const Rows<V, 27>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  const auto& co = C::co27;
  const auto& si = C::si27;
  const auto& rc = C::h_co27;
  const auto& rs = C::h_si27;
  constexpr auto R = C::h, half = C::half;
  V t[9], m[9], d[9];
  ZOR_UNROLL
  for (int j = 0; j < 9; ++j) {
    const V s = x[j + 9] + x[j + 18];
    d[j] = fwd ? x[j + 18] - x[j + 9] : x[j + 9] - x[j + 18];
    t[j] = x[j] + s, m[j] = x[j] - p(half, s);
  }
  const V e = p(R, d[0]);
  struct Pair {
    V g, h;
  };
  // The rotation rows of triad j by the multipliers of k: `one` for its class-1 row, else class 2.
  const auto row = [&](int j, int k) ZOR_INLINED {
    const V cm = p(co[k], m[j]), sm = p(si[k], m[j]), rcd = p(rc[k], d[j]), rsd = p(rs[k], d[j]);
    const bool one = k == j, late = j >= 7, plain_late = j == 4 || j == 5;
    if (fwd) {
      if (late) return Pair{rsd - cm, rcd + sm};
      if (one || plain_late) return Pair{rsd + cm, rcd - sm};
      return Pair{cm - rsd, j == 1 ? sm + rcd : rcd + sm};
    }
    if (late) return one ? Pair{rsd + cm, sm - rcd} : Pair{rsd + cm, rcd - sm};
    if (plain_late && !one) return Pair{rsd - cm, rcd + sm};
    if (one) return Pair{cm - rsd, rcd + sm};
    return Pair{cm + rsd, sm - rcd};
  };
  const Pair r11 = row(1, 1), r12 = row(1, 2), r22 = row(2, 2), r24 = row(2, 4);
  const Pair r33 = row(3, 3), r44 = row(4, 4), r48 = row(4, 8), r55 = row(5, 5);
  const Pair r5_10 = row(5, 10), r66 = row(6, 6), r77 = row(7, 7), r7_13 = row(7, 13);
  const Pair r88 = row(8, 8), r8_11 = row(8, 11);
  V sc[3], tc[3], mc[3], dc[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    sc[r] = t[r + 3] + t[r + 6];
    tc[r] = t[r] + sc[r];
    mc[r] = t[r] - p(half, sc[r]);
    dc[r] = fwd ? t[r + 6] - t[r + 3] : t[r + 3] - t[r + 6];
  }
  const V big_e = p(R, dc[0]);
  struct Group {
    V gs, gd, gt, gm, hs, hd, ht, hm;
  };
  const auto group = [&](bool first_class, Pair z0, Pair z3, Pair z6) ZOR_INLINED {
    Group g;
    if (!fwd || first_class) {
      g.gs = fwd ? z6.g + z3.g : z3.g - z6.g;
      g.gd = fwd ? p(R, z6.g - z3.g) : p(R, z6.g + z3.g);
      g.hs = fwd ? z3.h - z6.h : z6.h + z3.h;
      g.hd = fwd ? p(R, z6.h + z3.h) : p(R, z6.h - z3.h);
      g.ht = z0.h + g.hs;
      g.hm = z0.h - p(half, g.hs);
    } else {
      g.gs = z6.g - z3.g;
      g.gd = p(R, z6.g + z3.g);
      g.hs = z6.h + z3.h;
      g.hd = p(R, z3.h - z6.h);
      g.ht = g.hs - z0.h;
      g.hm = z0.h + p(half, g.hs);
    }
    g.gt = z0.g + g.gs;
    g.gm = z0.g - p(half, g.gs);
    return g;
  };
  const Group g11 = group(true, r11, r44, r77), g12 = group(true, r22, r55, r88);
  const Group g21 = group(false, r12, r48, r7_13), g22 = group(false, r24, r5_10, r8_11);
  const V sa0 = r33.g + r66.g, sb0 = r33.h + r66.h;
  const V ka0 = m[0] + sa0, kb0 = e + sb0;
  const V ka1 = p(R, fwd ? r33.h - r66.h : r66.h - r33.h) + (m[0] - p(half, sa0));
  const V kb1 = e + (p(R, fwd ? r66.g - r33.g : r33.g - r66.g) - p(half, sb0));
  // The chains of Ka[2], Kb[2], A[6] and B[6], as the 9's output 2.
  const V m9[3] = {m[0], m[3], m[6]}, d9[3] = {d[0], d[3], d[6]};
  const auto [ka2, kb2] = nine_output_two<S, V, C>(m9, d9, e);
  const auto [a6, b6] = nine_output_two<S, V, C>(mc, dc, big_e);
  const V w1 = g11.gm + g11.hd, v1 = g11.gd + g11.hm, w2 = g12.gm + g12.hd, v2 = g12.gd + g12.hm;
  struct Z {
    V a, b;
  };
  // Triple 3 turns (M, D) by 40 and 80 degrees, sqrt(3) / 2 folded into the factors of D.
  const auto turned = [&](int k, V c0, V d0) ZOR_INLINED {
    const V cd = p(rc[k], d0), sd = p(rs[k], d0), cc = p(co[k], c0), sc_ = p(si[k], c0);
    return fwd ? Z{sd + cc, cd - sc_} : Z{cc - sd, cd + sc_};
  };
  Rows<V, 27> y;
  const auto pair = [&](int k, V a, V b) ZOR_INLINED {
    const V ib = times_i(b);
    y[k] = a + ib;
    y[27 - k] = a - ib;
  };
  const auto triple = [&](int q, Z z0, Z z1, Z z2) ZOR_INLINED {
    const V sa = z1.a + z2.a, sb = z1.b + z2.b;
    pair(q, z0.a + sa, z0.b + sb);
    pair(q + 9, p(R, fwd ? z1.b - z2.b : z2.b - z1.b) + (z0.a - p(half, sa)),
         z0.b + (p(R, fwd ? z2.a - z1.a : z1.a - z2.a) - p(half, sb)));
  };
  {
    const V s0 = tc[1] + tc[2];
    y[0] = tc[0] + s0;
    pair(9, tc[0] - p(half, s0), p(R, fwd ? tc[2] - tc[1] : tc[1] - tc[2]));
  }
  triple(1, {ka0, kb0}, {g11.gt, g11.ht}, {g12.gt, g12.ht});
  triple(2, {ka2, kb2}, {g21.gt, g21.ht}, {g22.gt, g22.ht});
  triple(3, {mc[0], big_e}, turned(3, mc[1], dc[1]), turned(6, mc[2], dc[2]));
  {
    // Triple 4 turns (W, V) by the plain factors: sin V + cos W and cos V - sin W forward.
    const auto plain = [&](int k, V w, V v) ZOR_INLINED {
      return fwd ? Z{p(si[k], v) + p(co[k], w), p(co[k], v) - p(si[k], w)}
                 : Z{p(co[k], w) - p(si[k], v), p(co[k], v) + p(si[k], w)};
    };
    triple(4, {ka1, kb1}, plain(3, w1, v1), plain(6, w2, v2));
  }
  pair(6, a6, b6);
  V l51, n51, l52, n52, l71, n71, l72, n72, l81, n81, l82, n82;
  if constexpr (fwd) {
    l51 = g21.hd + g21.gm, n51 = g21.gd - g21.hm, l52 = g22.hd + g22.gm, n52 = g22.gd - g22.hm;
    l71 = g11.gm - g11.hd, n71 = g11.hm - g11.gd, l72 = g12.hd - g12.gm, n72 = g12.hm - g12.gd;
    l81 = g21.gm - g21.hd, n81 = g21.gd + g21.hm, l82 = g22.hd - g22.gm, n82 = g22.gd + g22.hm;
    pair(7, (((ka2 + p(si[12], n72)) + p(co[12], l72)) + p(si[6], n71)) + p(co[6], l71),
         (((p(si[12], l72) - p(si[6], l71)) - p(co[12], n72)) + p(co[6], n71)) - kb2);
    pair(5, (((ka1 + p(si[6], n52)) + p(co[6], l52)) + p(si[3], n51)) + p(co[3], l51),
         (((p(co[6], n52) - p(si[3], l51)) - p(si[6], l52)) + p(co[3], n51)) - kb1);
    pair(8, (((ka0 - p(si[6], n81)) - p(si[12], n82)) + p(co[12], l82)) + p(co[6], l81),
         (((p(co[12], n82) - p(si[6], l81)) - p(co[6], n81)) + p(si[12], l82)) - kb0);
  } else {
    l51 = g21.hd + g21.gm, n51 = g21.gd + g21.hm, l52 = g22.hd + g22.gm, n52 = g22.gd + g22.hm;
    l71 = g11.gm - g11.hd, n71 = g11.hm - g11.gd, l72 = g12.gm - g12.hd, n72 = g12.gd - g12.hm;
    l81 = g21.gm - g21.hd, n81 = g21.hm - g21.gd, l82 = g22.gm - g22.hd, n82 = g22.gd - g22.hm;
    pair(7, (((ka2 - p(si[6], n71)) - p(co[12], l72)) + p(si[12], n72)) + p(co[6], l71),
         (((p(si[12], l72) + p(co[12], n72)) + p(si[6], l71)) + p(co[6], n71)) - kb2);
    pair(5, (((ka1 - p(si[3], n51)) - p(si[6], n52)) + p(co[6], l52)) + p(co[3], l51),
         (((p(co[6], n52) + p(si[6], l52)) + p(co[3], n51)) + p(si[3], l51)) - kb1);
    pair(8, (((ka0 - p(si[6], n81)) - p(co[12], l82)) + p(si[12], n82)) + p(co[6], l81),
         (((p(co[12], n82) + p(si[12], l82)) + p(co[6], n81)) + p(si[6], l81)) - kb0);
  }
  return y;
}

// The network of a batched pass of the family: the twiddled passes run the first pass's network
// on their products, and 4 and 5, which have no first pass, networks of their own.
template <int N, Sign S, BatchedPass P, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, N> unfused_batched_network(const Rows<V, N>& x) {
  if constexpr (N == 4) return four_point<S>(x[0], x[1], x[2], x[3]);
  if constexpr (N == 5) return unfused_five<S, true, V, C>(x);
  if constexpr (N == 6) return unfused_six<S, V, C>(x);
  if constexpr (N == 7) return unfused_prime<UnfusedBySigns<>, S>(x);
  if constexpr (N == 8) return unfused_eight<S, V, C>(x);
  if constexpr (N == 9) return unfused_nine<S, V, C>(x);
  if constexpr (N == 10) {
    const auto five = [](const Rows<V, 5>& z)
                          ZOR_INLINED { return unfused_five<S, false, V, C>(z); };
    return two_by_odd<5>(x, five, five);
  }
  if constexpr (N == 11) return unfused_prime<UnfusedBySigns<>, S>(x);
  if constexpr (N == 12) return unfused_twelve<S, V, C>(x);
  if constexpr (N == 13) return unfused_thirteen<S, V, C>(x);
  if constexpr (N == 14) {
    return two_by_odd<7>(
        x,
        [](const Rows<V, 7>& z) ZOR_INLINED {
          return unfused_prime<typename UnfusedForms<typename V::Scalar>::FourteenSums, S>(z);
        },
        [](const Rows<V, 7>& z) ZOR_INLINED {
          return unfused_prime<typename UnfusedForms<typename V::Scalar>::FourteenDifferences, S>(
              z);
        });
  }
  if constexpr (N == 15) return unfused_fifteen<S, V, C>(x);
  if constexpr (N == 16) {
    if constexpr (UnfusedForms<typename V::Scalar>::sixteen_by_halves(S,
                                                                      P == BatchedPass::twiddled)) {
      return unfused_sixteen_by_halves<S, V, C>(x);
    } else if constexpr (UnfusedForms<typename V::Scalar>::sixteen_by_classes) {
      return unfused_sixteen_by_classes<V, C>(x);
    } else {
      return unfused_sixteen<S, V, C>(x);
    }
  }
  if constexpr (N == 18) return unfused_eighteen<S, V, C>(x);
  if constexpr (N == 22) {
    // The sums' differences of the pairs 3, 4 and 5 are formed the other way round.
    return two_by_odd<11>(
        x,
        [](const Rows<V, 11>& z)
            ZOR_INLINED { return unfused_prime<UnfusedBySigns<0b111000>, S>(z); },
        [](const Rows<V, 11>& z) ZOR_INLINED { return unfused_prime<UnfusedBySigns<>, S>(z); });
  }
  if constexpr (N == 25) {
    if constexpr (UnfusedForms<typename V::Scalar>::twenty_five_by_parts) {
      return unfused_twenty_five_by_parts<S, V, C>(x);
    } else {
      return unfused_twenty_five<S, V, C>(x);
    }
  }
  if constexpr (N == 27) {
    if constexpr (UnfusedForms<typename V::Scalar>::twenty_seven_by_triads) {
      return unfused_twenty_seven_by_triads<S, V, C>(x);
    } else {
      return unfused_twenty_seven<S, V, C>(x);
    }
  }
}

// The first passes of 32 and 64 run the conjugate-pair split radix with rounded rotations by the
// sine and cosine; the twiddled pass of 32 runs 4 x 8.
template <int N, Sign S, BatchedPass P, class T>
inline constexpr bool unfused_split_radix =
    ((N == 64 && !(S == backward && UnfusedForms<T>::backward_sixty_four_by_columns)) ||
     (N == 32 && !UnfusedForms<T>::thirty_two_by_quads(S))) &&
    P == BatchedPass::first;

// The same network from a source of rows, output k handed to store(k, y_k); every row is read
// before the first output.
template <int N, Sign S, BatchedPass P, class X, class Store, class V = RowOf<X>>
ZOR_INLINE void unfused_batched_network_to(const X& source, Store&& store) {
  if constexpr (unfused_split_radix<N, S, P, typename V::Scalar>) {
    conjugate_pair_split_radix_to<N, S, X, V, UnfusedOctantRoots<typename V::Scalar>,
                                  SineRotations>(source, store);
  } else {
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = source[j];
    Rows<V, N> y;
    if constexpr (N == 64) {
      y = unfused_sixty_four_backward_by_columns(x);
    } else if constexpr (N == 32 && P == BatchedPass::first) {
      y = unfused_thirty_two_by_quads(x);
    } else if constexpr (N == 32 &&
                         UnfusedForms<typename V::Scalar>::twiddled_thirty_two_by_real_parts) {
      y = unfused_thirty_two_by_real_parts<S>(x);
    } else if constexpr (N == 32) {
      y = unfused_thirty_two_by_fours<S>(x);
    } else {
      y = unfused_batched_network<N, S, P, V>(x);
    }
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) store(k, y[k]);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
