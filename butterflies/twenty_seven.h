// 27 = 3 x 9 with the 3-point stage first: the 9-point transform of the column sums gives the
// outputs 3 k; the others come from the middles t_j and the differences d_j of the columns, group
// 0 (columns 0, 3, 6) by the chains of the 9 of fused.h, groups 1 (1, 4, 7) and 2 (2, 5, 8) by
// tangent-scaled rotations whose cosines ride on the later constants, then networks within each
// group and a merge of the three. Output a of a pair is U - i V forward.
#pragma once

#include <array>

#include "butterflies/fused.h"

namespace zor::butterflies {

// Computes a 27-point transform out of place: the table supplies the factors, and the function
// forms three-point sums, sends nine of them through fused_nine, and builds the other 18 outputs
// from the middles and differences. Those values flow in one direction, from the rotated columns
// through sums within a group to a merge with group 0, and end in nine mirrored output pairs.
// Intermediate values carry divisors that later factors assume, so a constant cannot be changed
// alone. The direction S enters only in fused_nine and conjugate_pair; all the arithmetic between
// them is the same both ways.
template <class T>
struct TwentySevenFactors;

// k_1 ... k_88 of the merge, each the double nearest to its closed form in c_m = cos(m pi / 54)
// and s_m = sin(m pi / 54).
template <>
struct TwentySevenFactors<double> {
  // Slot 0 is a filler, so that k[i] is k_i and the first factor read is k[1]. Every factor read
  // lies strictly between 0 and 1: a step makes the heavier value its addend and multiplies the
  // lighter one by the ratio of the weights.
  static constexpr double k[89] = {0,
                                   0.20525179117362982,
                                   0.2736690548981731,
                                   0.06725364777461043,
                                   0.10122385230911128,
                                   0.050440235830957816,
                                   0.13496513641214838,
                                   0.6447320251724515,
                                   0.5799124065276864,
                                   0.4349343048957648,
                                   0.8596427002299355,
                                   0.25927098597871406,
                                   0.34569464797161875,
                                   0.5695938685354897,
                                   0.7594584913806528,
                                   0.8170528289198116,
                                   0.37356689426885914,
                                   0.4980891923584788,
                                   0.9179333005817273,
                                   0.8352911944625395,
                                   0.5557307963720319,
                                   0.8997161993975169,
                                   0.8034825580751034,
                                   0.4442550657263087,
                                   0.8885101314526174,
                                   0.8441096769193072,
                                   0.5923400876350783,
                                   0.8978904661895551,
                                   0.6189293876016172,
                                   0.8078465977153313,
                                   0.9283940814024259,
                                   0.7266815969056775,
                                   0.9689087958742366,
                                   0.8213664262895649,
                                   0.6013653727766207,
                                   0.8314412878337222,
                                   0.9584824208157756,
                                   0.4641970407012129,
                                   0.9947482667519787,
                                   0.4534051927078348,
                                   0.9068103854156696,
                                   0.9020480591649311,
                                   0.2036048595548524,
                                   0.1527036446661393,
                                   0.21816763505660833,
                                   0.628681896687696,
                                   0.31520746909590464,
                                   0.5656352867178763,
                                   0.8564783868916424,
                                   0.42027662546120614,
                                   0.8936326403234123,
                                   0.7705874791202646,
                                   0.8471017400462265,
                                   0.8076786851145841,
                                   0.24248494714522356,
                                   0.8717429393867927,
                                   0.984807753012208,
                                   0.9596130256757617,
                                   0.9864767154838859,
                                   0.9983081582712682,
                                   0.918387905165061,
                                   0.5627397846128714,
                                   0.8645602258681744,
                                   0.8556812985750556,
                                   0.9730448705798238,
                                   0.47876569183136497,
                                   0.6383542557751533,
                                   0.7589115190417984,
                                   0.31895277224652496,
                                   0.988257499302356,
                                   0.8397399978053383,
                                   0.8411755394871768,
                                   0.993238357741943,
                                   0.8372985115633348,
                                   0.5568607963083597,
                                   0.5985936441263701,
                                   0.8296432542242788,
                                   0.972768044712594,
                                   0.8734391531612931,
                                   0.9780154607558139,
                                   0.7335115955668604,
                                   0.7621511580574143,
                                   0.9840567610126245,
                                   0.8800563525352664,
                                   0.6666666666666666,
                                   0.8666035364444781,
                                   0.963196546894218,
                                   0.7899371390960729,
                                   0.8660254037844386};
};

// Single precision: the nearest floats of the same closed forms, on the same network.
template <>
struct TwentySevenFactors<float> {
  // Built during compilation from the double table, which therefore has to be defined above. The
  // indices stay the same, so one function body serves both precisions.
  static constexpr std::array<float, 89> k = [] {
    std::array<float, 89> nearest{};
    for (int i = 0; i < 89; ++i) nearest[i] = static_cast<float>(TwentySevenFactors<double>::k[i]);
    return nearest;
  }();
};

// The tables stay outside this namespace and are shared, while the function gets a separate name
// for each value of the macro. As the namespace is inline, callers need not spell it.
inline namespace ZOR_VARIANT {

// Takes its constants from K, by default the table of V's scalar type; a scalar without a
// specialization fails to compile unless K is given. x is only read and the result goes to a new
// y, so the input survives the call.
template <Sign S, class V, class C, class K = TwentySevenFactors<typename V::Scalar>>
ZOR_INLINE Rows<V, 27> twenty_seven_by_rotations(const Rows<V, 27>& x) {
  const auto& k = K::k;
  const auto& g = C::nine;
  Rows<V, 9> s;
  V t[9], d[9];
  ZOR_UNROLL
  for (int j = 0; j < 9; ++j) {
    const V p = x[j + 9] + x[j + 18];
    s[j] = x[j] + p;
    // The inputs 1, 2, 4 give p = 6, s = 7, t = 1 - 3 = -2 and d = -2. The factor sin(pi / 3) that
    // a three-point transform owes d is left out here and carried by the later constants.
    t[j] = x[j] - C::half * p;
    d[j] = x[j + 9] - x[j + 18];
  }
  Rows<V, 27> y;
  const Rows<V, 9> threes = fused_nine<S, V, C>(s);
  // Fills slots 0, 3, ..., 24; the nine pairs at the end fill the other 18, so each slot is
  // written once.
  ZOR_UNROLL
  for (int j = 0; j < 9; ++j) y[3 * j] = threes[j];
  // Group 0 by the chains of the 9 on its middles and differences, without their last products.
  const V m0 = t[0], m1 = t[3], m2 = t[6], e0 = -d[0], e1 = d[3], e2 = -d[6];
  // These partial sums serve frequencies 1 and 4 together: u and q3 enter a1 and bhat1 directly,
  // and a4 and bhat4 again with other weights.
  const V p1 = m1 - g[12] * e1, p2 = e2 + g[15] * m2, u = p2 + g[4] * p1;
  const V q1 = e1 + g[13] * m1, q2 = m2 - g[16] * e2, q3 = q2 + g[3] * q1;
  const V a1 = m0 + g[2] * u, bhat1 = q3 - g[5] * e0;
  // Frequency 2 shares nothing with the sums above. Its two nested chains start from the raw
  // middles and differences, innermost term first, with one product and one addition a step.
  const V a2 = m0 - g[7] * (m2 - g[10] * (e1 - g[11] * (e2 - g[14] * m1)));
  const V bhat2 = (m1 - g[8] * (e2 - g[9] * (m2 - g[17] * e1))) + g[5] * e0;
  const V a4 = m0 + g[2] * ((q2 - g[3] * q1) - C::half * u);
  const V bhat4 = e0 + g[2] * ((p2 - g[4] * p1) + g[1] * q3);
  // Each column of groups 1 and 2 is rotated twice, by its angle for the outputs 3 k + 1 and by
  // double that for 3 k + 2. For column 1 the angle is 360 / 27 = 13.33 degrees with tangent
  // 0.2370, so k[1] = 0.8660 x 0.2370 = 0.2053 and k[2] = 0.2370 / 0.8660 = 0.2737. Hence g1 still
  // lacks the cosine, and g2 the cosine times 0.8660.
  const V g1 = t[1] - k[1] * d[1];
  const V g2 = d[1] + k[2] * t[1];
  const V g3 = d[7] + k[3] * t[7];
  const V g4 = t[7] + k[4] * d[7];
  const V g5 = t[7] - k[5] * d[7];
  const V g6 = d[7] - k[6] * t[7];
  const V g7 = t[4] + k[7] * d[4];
  const V g8 = d[1] - k[8] * t[1];
  const V g9 = t[1] + k[9] * d[1];
  const V g10 = d[4] - k[10] * t[4];
  const V g11 = t[4] + k[11] * d[4];
  const V g12 = d[4] - k[12] * t[4];
  const V h1 = t[2] - k[7] * d[2];
  const V h2 = d[2] + k[8] * t[2];
  const V h3 = t[2] - k[9] * d[2];
  const V h4 = d[2] + k[10] * t[2];
  const V h5 = t[8] + k[13] * d[8];
  const V h6 = d[8] + k[12] * t[8];
  const V h7 = t[8] - k[11] * d[8];
  const V h8 = d[8] - k[14] * t[8];
  // Both parts of this rotation lead with t[5]. Led by d[5], the second would need the factor 1 /
  // k[18] = 1.089, above 1. The two belong together because k[15] x k[18] = 0.75, the square of
  // sin(pi / 3).
  const V h9 = t[5] + k[15] * d[5];
  const V h10 = t[5] + k[16] * d[5];
  const V h11 = d[5] - k[17] * t[5];
  const V h12 = t[5] - k[18] * d[5];
  // Columns 7 and 4 are joined first, as sum and difference, and column 1 is added after: a
  // three-point butterfly on values of unequal weight, with k[19] as the ratio of the two weights.
  const V g13 = g4 - k[19] * g12;
  const V g14 = g4 + k[19] * g12;
  const V g15 = g9 + k[20] * g13;
  const V g16 = g13 - k[21] * g9;
  const V g17 = g3 + k[22] * g10;
  const V g18 = g3 - k[22] * g10;
  // The middle and the full sum of one three-point butterfly: k[23] is half of k[24], with the
  // opposite sign. g20 leads on to outputs 1 and 10, g19 to 4, 14 and 20.
  const V g19 = g1 + k[23] * g17;
  const V g20 = g1 - k[24] * g17;
  const V g21 = g5 + k[22] * g7;
  const V g22 = g5 - k[22] * g7;
  const V g23 = g21 + k[25] * g2;
  const V g24 = g2 - k[26] * g21;
  const V g25 = g11 + k[27] * g6;
  const V g26 = g11 - k[27] * g6;
  const V g27 = g8 + k[28] * g25;
  const V g28 = g25 - k[29] * g8;
  const V g29 = g14 + k[21] * g27;
  const V g30 = g14 - k[21] * g27;
  const V g31 = g15 + k[30] * g26;
  const V g32 = g15 - k[30] * g26;
  const V g33 = g24 + k[24] * g18;
  const V g34 = g24 - k[24] * g18;
  const V g35 = g19 - k[24] * g22;
  const V g36 = g19 + k[24] * g22;
  // An extra turn by three 27ths, 40 degrees, needed for outputs 4 and 14: k[31] = 0.8660 x tan 40
  // = 0.7267. Group 2 turns by 80 degrees in h37 and h38, where the other part leads because tan
  // 80 exceeds 1; k[43] = 0.8660 x tan 10 = 0.1527.
  const V g37 = g36 - k[31] * g33;
  const V g38 = g33 + k[32] * g36;
  // Group 2 follows the same plan as group 1, with column 5 joined to column 8 first and column 2
  // added after.
  const V h13 = h5 + k[33] * h12;
  const V h14 = h5 - k[33] * h12;
  const V h15 = h4 + k[34] * h13;
  const V h16 = h13 - k[35] * h4;
  const V h17 = h6 + k[36] * h11;
  const V h18 = h6 - k[36] * h11;
  const V h19 = h3 + k[37] * h17;
  const V h20 = h3 - k[30] * h17;
  const V h21 = h7 + k[36] * h10;
  const V h22 = h7 - k[36] * h10;
  const V h23 = h2 - k[28] * h21;
  const V h24 = h21 + k[29] * h2;
  const V h25 = h9 + k[38] * h8;
  const V h26 = h9 - k[38] * h8;
  const V h27 = h1 - k[39] * h25;
  const V h28 = h1 + k[40] * h25;
  const V h29 = h15 - k[40] * h26;
  const V h30 = h15 + k[40] * h26;
  const V h31 = h27 + k[41] * h14;
  const V h32 = h27 - k[41] * h14;
  const V h33 = h19 - k[30] * h22;
  const V h34 = h19 + k[30] * h22;
  const V h35 = h23 + k[30] * h18;
  const V h36 = h23 - k[30] * h18;
  const V h37 = h35 - k[42] * h34;
  const V h38 = h34 + k[43] * h35;
  // The merge starts with two sets of four: g29, g31, h30 and h32 make output 19, while g30, g32,
  // h29 and h31 make output 5. Each part is a chain in which a value is scaled by every factor
  // outside it, so the order of the steps fixes its weight.
  const V r1 = g30 - k[44] * h29;
  const V r2 = h30 - k[45] * g29;
  const V r3 = h32 - k[46] * r2;
  const V r4 = h32 - k[47] * g31;
  const V r5 = g31 - k[48] * r3;
  const V r6 = h30 + k[49] * r4;
  const V r7 = bhat1 - k[50] * r5;
  const V r8 = g29 - k[51] * r6;
  const V r9 = a1 + k[52] * r8;
  const V r10 = g32 - k[53] * r1;
  const V r11 = g32 + k[54] * h31;
  const V r12 = g30 + k[55] * r11;
  // Restores the divisor 0.9848 that bhat1 and the chain share. rounded keeps this product a
  // rounding of its own, before conjugate_pair adds it.
  const V r13 = rounded(k[56] * r7);
  const V r14 = g23 - k[57] * h24;
  const V r15 = g23 + k[57] * h24;
  // Here bhat1 is the lighter addend and takes a factor of its own, but its total weight is
  // unchanged: k[58] x k[59] = 0.98648 x 0.99831 = 0.98481 = k[56].
  const V r16 = r15 + k[58] * bhat1;
  const V r17 = rounded(k[59] * r16);
  const V r18 = g20 + k[60] * h20;
  const V r19 = g20 - k[60] * h20;
  const V r20 = r14 + k[61] * r18;
  const V r21 = r19 - k[26] * r15;
  const V r22 = a1 - k[62] * r20;
  const V r23 = bhat1 + k[63] * r21;
  // k[64] = 0.97304 is the cosine of 13.33 degrees that g1 has lacked since its rotation.
  const V r24 = a1 + k[64] * r18;
  const V r25 = rounded(k[56] * r23);
  // Output 20 reads g34, g35, h33 and h36 in two chains, r26 to r31 for the sine part and r28 to
  // r34 for the cosine part.
  const V r26 = h33 + k[65] * g34;
  const V r27 = h36 - k[49] * r26;
  const V r28 = h36 - k[66] * g35;
  const V r29 = g35 - k[67] * r27;
  const V r30 = g34 + k[68] * r28;
  const V r31 = bhat2 - k[64] * r29;
  const V r32 = h33 + k[69] * r30;
  const V r33 = rounded(k[56] * r31);
  const V r34 = a2 - k[70] * r32;
  // Outputs 2 and 11 share these sums and differences: output 2 uses r35 and r38 directly, output
  // 11 the mixed values r40 and r41.
  const V r35 = g16 + k[71] * h16;
  const V r36 = g16 - k[71] * h16;
  const V r37 = a2 - k[72] * r35;
  const V r38 = g28 + k[73] * h28;
  const V r39 = g28 - k[73] * h28;
  const V r40 = r36 + k[74] * r38;
  const V r41 = r39 - k[75] * r35;
  const V r42 = a2 - k[76] * r41;
  const V r43 = bhat2 + k[77] * r38;
  const V r44 = bhat2 - k[78] * r40;
  const V r45 = rounded(k[56] * r43);
  const V r46 = rounded(k[56] * r44);
  const V r47 = h37 - k[79] * g37;
  const V r48 = h37 + k[79] * g37;
  const V r49 = h38 + k[80] * g38;
  const V r50 = h38 - k[80] * g38;
  const V r51 = a4 - k[81] * r47;
  // bhat4 is subtracted here but added for outputs 5 and 14. Group 0 repeats every 9 outputs, and
  // 5 and 14 are the mirrors of 4 modulo 9, which keeps a4 and flips the sine. Its weight is k[82]
  // x k[83] = 0.8660, equal to k[88].
  const V r52 = r49 - k[82] * bhat4;
  const V r53 = rounded(k[83] * r52);
  // The 2/3 in k[84] allows for the different final products: k[81] x 2/3 = 0.5081 is half of
  // k[83] = 0.8801 divided by k[88] = 0.8660.
  const V r54 = r48 - k[84] * r49;
  const V r55 = r50 + C::half * r47;
  const V r56 = h31 - k[85] * r10;
  const V r57 = h29 + k[86] * r12;
  const V r58 = a4 + k[81] * r55;
  const V r59 = bhat4 - k[81] * r54;
  const V r60 = bhat4 + k[87] * r57;
  const V r61 = a4 - k[87] * r56;
  const V r62 = rounded(k[88] * r59);
  const V r63 = rounded(k[88] * r60);
  // The index names the output that receives U - i V forward, and its mirror is 27 minus it.
  // Outputs 1, 10 and 19 use a1 and bhat1, outputs 2, 11 and 20 use a2 and bhat2, and 4, 5 and 14
  // use a4 and bhat4.
  conjugate_pair<S>(y, 1, r24, r17);
  conjugate_pair<S>(y, 2, r37, r45);
  conjugate_pair<S>(y, 4, r51, r53);
  conjugate_pair<S>(y, 5, r61, r63);
  // This pair, like 19 and 14, is named by its upper output because its V was formed with that
  // sign; passing 7 instead of 20 would swap the two results.
  conjugate_pair<S>(y, 20, r34, r33);
  conjugate_pair<S>(y, 19, r9, r13);
  conjugate_pair<S>(y, 10, r22, r25);
  conjugate_pair<S>(y, 11, r42, r46);
  conjugate_pair<S>(y, 14, r58, r62);
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
