// The whole transforms of the double plan-node engine's direct lengths from 48 to 128: prime-factor
// maps and Cooley-Tukey steps over the radix butterflies, the 52 from the parts of the engine's 13
// built for w^4, and the 128 by the 64's pair blocks over the residues of its input index mod 16.
// No step fuses; direction is the sign S as in stage_radices.h.
#pragma once

#include "butterflies/stage_lengths.h"

namespace zor::butterflies {

// How a family of direct codelets takes the pieces of its 54, 56 and 63: on the inputs in the order
// of their residues, the 8-point pieces by decimation in time and the 9-point pieces for the root
// w9; or on the inputs in the order of the prime-factor map, the 8-point pieces by the radix
// butterfly, in frequency, and the 9-point pieces for a power of w9.
enum class EightPoint { in_frequency, in_time };

struct ColumnPieces {
  static constexpr EightPoint eights = EightPoint::in_time;
  static constexpr int ninths_of_54 = 1, ninths_of_63 = 1;
};

struct RowPieces {
  static constexpr EightPoint eights = EightPoint::in_frequency;
  static constexpr int ninths_of_54 = 2, ninths_of_63 = 7;
};

inline namespace ZOR_VARIANT {
namespace stage {

// 48 = 16 x 3 by prime factors: the 16s of (3 j1 + 16 j2) mod 48, then the 3s across, output
// (33 k1 + 16 k2) mod 48.
template <Sign S, class V>
ZOR_INLINE Rows<V, 48> forty_eight(const Rows<V, 48>& x) {
  return two_passes<16, 3, 3, 16, 33, 16>(x, Radix<S, 16>{}, Radix<S, 3>{});
}

// 49 = 7 x 7 by decimation in time: the 7-point butterflies of every seventh input, output k1 of
// butterfly j2 times w49^(j2 k1), then 7-point butterflies across.
template <Sign S, class V>
ZOR_INLINE Rows<V, 49> forty_nine(const Rows<V, 49>& x) {
  using W = RootsOf<49>;
  Rows<Rows<V, 7>, 7> across;  // [k1][j2]
  ZOR_UNROLL
  for (int j2 = 0; j2 < 7; ++j2) {
    Rows<V, 7> column;
    ZOR_UNROLL
    for (int j1 = 0; j1 < 7; ++j1) column[j1] = x[7 * j1 + j2];
    const Rows<V, 7> u = seven<S>(column);
    ZOR_UNROLL
    for (int k1 = 0; k1 < 7; ++k1) {
      const int e = j2 * k1;
      across[k1][j2] = e == 0 ? u[k1] : rotated<S>(u[k1], W::cosine[e], W::sine[e]);
    }
  }
  Rows<V, 49> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 7; ++k1) {
    const Rows<V, 7> z = seven<S>(across[k1]);
    ZOR_UNROLL
    for (int k2 = 0; k2 < 7; ++k2) y[k1 + 7 * k2] = z[k2];
  }
  return y;
}

// 50 = 25 x 2: the 25s of the even inputs and of the odd ones from 25 on, each rotating its outputs
// 4 and 2, then 2-point butterflies.
template <Sign S, class V>
ZOR_INLINE Rows<V, 50> fifty(const Rows<V, 50>& x) {
  return two_passes<25, 2, 2, 25, 26, 25>(
      x, [](const Rows<V, 25>& z) ZOR_INLINED { return twenty_five<S, 4>(z); }, Radix<S, 2>{});
}

// 52 = 4 x 13 with the map (13 a + 4 b) mod 52 on both sides: the parts of the four 13s built for
// w^4, then the 4-point butterflies on the even parts and on the odd parts apart, i joining them
// at the end. With Z = E - S i O the first output of the 4-point butterfly is
// (eE1 + fO1) - S i (eO1 - fE1), and so on.
template <Sign S, class V>
ZOR_INLINE Rows<V, 52> fifty_two(const Rows<V, 52>& x) {
  Rows<V, 13> group[4];  // the parts of each 13
  ZOR_UNROLL
  for (int a = 0; a < 4; ++a) {
    Rows<V, 13> z;
    ZOR_UNROLL
    for (int b = 0; b < 13; ++b) z[b] = x[(13 * a + 4 * b) % 52];
    group[a] = thirteen_by_gauss_sums<gauss_sums_of_inverse_w13_fourth>(z);
  }
  Rows<V, 52> y;
  const Rows<V, 4> zero = four<S>(group[0][0], group[1][0], group[2][0], group[3][0]);
  ZOR_UNROLL
  for (int g = 0; g < 4; ++g) y[13 * g] = zero[g];
  const auto pair = [&y](int k, V real, V imaginary) ZOR_INLINED {
    const V turned = unturn<S>(imaginary);
    y[k % 52] = real + turned, y[(52 - k % 52) % 52] = real - turned;
  };
  ZOR_UNROLL
  for (int m = 1; m <= 6; ++m) {
    const auto& e = [&](int a) -> const V& { return group[a][m]; };
    const auto& o = [&](int a) -> const V& { return group[a][13 - m]; };
    const V e_e0 = e(0) + e(2), e_e1 = e(0) - e(2), f_e0 = e(1) + e(3), f_e1 = e(1) - e(3);
    const V e_o0 = o(0) + o(2), e_o1 = o(0) - o(2), f_o0 = o(1) + o(3), f_o1 = o(1) - o(3);
    pair(4 * m, e_e0 + f_e0, e_o0 + f_o0);
    pair(26 + 4 * m, e_e0 - f_e0, e_o0 - f_o0);
    pair(13 + 4 * m, e_e1 + f_o1, e_o1 - f_e1);
    pair(39 + 4 * m, e_e1 - f_o1, e_o1 + f_e1);
  }
  return y;
}

// 54 = 3 x 18 by decimation in time: 3-point butterflies of (j, j + 18, j + 36), output k1 times
// w54^(j k1); each 18 across by prime factors, the pairs (10 U u, 10 U u + 9) mod 18 and the
// 9-point butterflies built for w9^U of their sums and of their differences.
template <Sign S, int U, class V>
ZOR_INLINE Rows<V, 54> fifty_four(const Rows<V, 54>& x) {
  using W = RootsOf<54>;
  Rows<Rows<V, 18>, 3> across;  // [k1][j]
  ZOR_UNROLL
  for (int j = 0; j < 18; ++j) {
    const Rows<V, 3> z = three<S>(x[j], x[j + 18], x[j + 36]);
    ZOR_UNROLL
    for (int k1 = 0; k1 < 3; ++k1) {
      const int e = j * k1;
      across[k1][j] = e == 0 ? z[k1] : rotated<S>(z[k1], W::cosine[e], W::sine[e]);
    }
  }
  Rows<V, 54> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 3; ++k1) {
    Rows<V, 9> sums, differences;
    ZOR_UNROLL
    for (int u = 0; u < 9; ++u) {
      const V even = across[k1][10 * U * u % 18], odd = across[k1][(10 * U * u + 9) % 18];
      sums[u] = even + odd, differences[u] = even - odd;
    }
    const Rows<V, 9> z0 = nine<S, U>(sums), z1 = nine<S, U>(differences);
    ZOR_UNROLL
    for (int k9 = 0; k9 < 9; ++k9) {
      y[k1 + 3 * (2 * k9 % 18)] = z0[k9], y[k1 + 3 * ((9 + 2 * k9) % 18)] = z1[k9];
    }
  }
  return y;
}

// 55 = 11 x 5 by prime factors: the cosine and sine sums of the 11s over (45 u + 11 r) mod 55,
// left apart; the 5-point butterfly on the sums y_0, and the parts of the 5-point butterflies on
// the cosine sums and on the sine sums, joined into the outputs as conjugate pairs.
template <Sign S, class V>
ZOR_INLINE Rows<V, 55> fifty_five(const Rows<V, 55>& x) {
  ElevenParts<V> group[5];
  ZOR_UNROLL
  for (int r = 0; r < 5; ++r) {
    Rows<V, 11> z;
    ZOR_UNROLL
    for (int u = 0; u < 11; ++u) z[u] = x[(45 * u + 11 * r) % 55];
    group[r] = eleven_parts(z);
  }
  Rows<V, 55> y;
  const Rows<V, 5> zero = five_by_quarters<S>(
      Rows<V, 5>{group[0].zero, group[1].zero, group[2].zero, group[3].zero, group[4].zero});
  ZOR_UNROLL
  for (int k5 = 0; k5 < 5; ++k5) y[11 * k5] = zero[k5];
  // y_k = real - S i imaginary and y_(55-k) = real + S i imaginary.
  const auto pair = [&y](int k, V real, V imaginary) ZOR_INLINED {
    const V turned = unturn<S>(imaginary);
    y[k % 55] = real + turned, y[(55 - k % 55) % 55] = real - turned;
  };
  const auto at = [](int k11, int k5) { return (5 * k11 + 11 * k5 + 55 * 5) % 55; };
  ZOR_UNROLL
  for (int k11 = 1; k11 <= 5; ++k11) {
    // Output k11 of group r is A_r + S i B_r: the 5-point parts of A give A's transform at k5 as
    // cA + S' sA, S' = -S i, for k5 = 1, 2, and cA - S' sA at 5 - k5; likewise for B.
    const FiveParts<V> a =
        five_parts(group[0].cosine[k11], group[1].cosine[k11], group[2].cosine[k11],
                   group[3].cosine[k11], group[4].cosine[k11]);
    const FiveParts<V> b = five_parts(group[0].sine[k11], group[1].sine[k11], group[2].sine[k11],
                                      group[3].sine[k11], group[4].sine[k11]);
    pair(at(-k11, 0), a.z0, b.z0);
    const V ca[3] = {V{}, a.c1, a.c2}, sa[3] = {V{}, a.s1, a.s2};
    const V cb[3] = {V{}, b.c1, b.c2}, sb[3] = {V{}, b.s1, b.s2};
    ZOR_UNROLL
    for (int k5 = 1; k5 <= 2; ++k5) {
      pair(at(k11, k5), ca[k5] + sb[k5], sa[k5] - cb[k5]);
      pair(at(-k11, k5), ca[k5] - sb[k5], sa[k5] + cb[k5]);
    }
  }
  return y;
}

// 8 = 2 x 4 by decimation in time: the 4-point butterflies of the even and of the odd inputs, the
// odd ones' outputs turned by w8^k before the sums and differences.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_in_time(const Rows<V, 8>& t) {
  constexpr double q = K::eighth;
  const Rows<V, 4> even = four<S>(t[0], t[2], t[4], t[6]);
  Rows<V, 4> odd = four<S>(t[1], t[3], t[5], t[7]);
  odd[1] = rotated<S>(odd[1], q, q);
  odd[2] = turn<S>(odd[2]);
  odd[3] = rotated<S>(odd[3], -q, q);
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  return y;
}

// 56 = 8 x 7 by prime factors, then the 7s across: the 8s in time on (49 u + 8 r) mod 56, the
// inputs in the order of their residues, or the radix 8s in frequency on (7 a + 8 b) mod 56 with
// the outputs (49 g + 8 e) mod 56.
template <Sign S, EightPoint E, class V>
ZOR_INLINE Rows<V, 56> fifty_six(const Rows<V, 56>& x) {
  if constexpr (E == EightPoint::in_time) {
    return two_passes<8, 7, 49, 8, 7, 8>(
        x, [](const Rows<V, 8>& z) ZOR_INLINED { return eight_in_time<S>(z); }, Radix<S, 7>{});
  } else {
    return two_passes<8, 7, 7, 8, 49, 8>(x, Radix<S, 8>{}, Radix<S, 7>{});
  }
}

// 60 = 4 x 15 by prime factors: the 4-point butterflies of (15 a + 4 b) mod 60, then the 15s.
template <Sign S, class V>
ZOR_INLINE Rows<V, 60> sixty(const Rows<V, 60>& x) {
  return two_passes<4, 15, 15, 4, 45, 16>(x, Radix<S, 4>{}, Radix<S, 15>{});
}

// 63 = 9 x 7 by prime factors, then the 7s across: the 9s of (28 u + 36 r) mod 63 for w9, or of
// (7 a + 9 b) mod 63 for w9^7 with the outputs (7 m + 36 e) mod 63.
template <Sign S, int U, class V>
ZOR_INLINE Rows<V, 63> sixty_three(const Rows<V, 63>& x) {
  static_assert(U == 1 || U == 7);
  const auto nines = [](const Rows<V, 9>& z) ZOR_INLINED { return nine<S, U>(z); };
  if constexpr (U == 1) {
    return two_passes<9, 7, 28, 36, 7, 9>(x, nines, Radix<S, 7>{});
  } else {
    return two_passes<9, 7, 7, 9, 7, 36>(x, nines, Radix<S, 7>{});
  }
}

// 128 as the 64 over the residues mod 16: the 16-point butterfly on the multiples of 8, seven pair
// blocks, and a final pass whose even blocks 2, 4 and 6 stand as the 64's 1, 2 and 3, and whose
// odd blocks enter by the sums and differences of r and 8 - r.
template <Sign S, class V>
ZOR_INLINE Rows<V, 128> one_twenty_eight(const Rows<V, 128>& t) {
  constexpr double c8 = K::c16, s8 = K::s16;
  Rows<V, 16> column;
  ZOR_UNROLL
  for (int m = 0; m < 16; ++m) column[m] = t[8 * m];
  const Rows<V, 16> a = sixteen<S>(column);
  V p[8][8], q[8][8];  // p[r][k], q[r][k]
  pair_blocks<S, 8>(t, p, q);
  Rows<V, 128> y;
  ZOR_UNROLL
  for (int k = 0; k < 8; ++k) {
    const auto P = [&](int r) -> const V& { return p[r][k]; };
    const auto Q = [&](int r) -> const V& { return q[r][k]; };
    const V e[4] = {a[k] + P(4), a[k + 8] - Q(4), a[k] - P(4), a[k + 8] + Q(4)};
    V o[4];
    odd_blocks(P(2), Q(2), P(6), Q(6), o);
    V even[8], odd[8];
    ZOR_UNROLL
    for (int i = 0; i < 4; ++i) even[i] = e[i] + o[i], even[i + 4] = e[i] - o[i];
    // Even q: the blocks r and 8 - r by cos(pi r q / 8) (P_r + P_(8-r)), sin (Q_r - Q_(8-r)).
    V half[4];
    odd_blocks(P(1) + P(7), Q(1) - Q(7), P(3) + P(5), Q(3) - Q(5), half);
    ZOR_UNROLL
    for (int i = 0; i < 4; ++i) odd[2 * i] = half[i];
    // Odd q: by (P_r - P_(8-r)) and (Q_r + Q_(8-r)) with the cosines and sines of pi / 8 and 3 pi
    // / 8.
    const V pd1 = P(1) - P(7), pd3 = P(3) - P(5), qs1 = Q(1) + Q(7), qs3 = Q(3) + Q(5);
    const V f = pd1 - qs3, g = pd3 - qs1, h = pd1 + qs3, l = pd3 + qs1;
    odd[1] = times(c8, f) + times(s8, g);
    odd[3] = times(s8, h) - times(c8, l);
    odd[5] = times(c8, g) - times(s8, f);
    odd[7] = times(-c8, h) - times(s8, l);
    ZOR_UNROLL
    for (int i = 0; i < 8; ++i) {
      y[k + 8 * i] = even[i] + odd[i], y[k + 8 * i + 64] = even[i] - odd[i];
    }
  }
  return y;
}

}  // namespace stage

// The transform of a direct length, from 2 to 128, its pieces as the family takes them.
template <Sign S, int N, class Pieces = RowPieces, class V>
ZOR_INLINE Rows<V, N> stage_direct_length(const Rows<V, N>& x) {
  using namespace stage;
  if constexpr (N == 48) {
    return forty_eight<S>(x);
  } else if constexpr (N == 49) {
    return forty_nine<S>(x);
  } else if constexpr (N == 50) {
    return fifty<S>(x);
  } else if constexpr (N == 52) {
    return fifty_two<S>(x);
  } else if constexpr (N == 54) {
    return fifty_four<S, Pieces::ninths_of_54>(x);
  } else if constexpr (N == 55) {
    return fifty_five<S>(x);
  } else if constexpr (N == 56) {
    return fifty_six<S, Pieces::eights>(x);
  } else if constexpr (N == 60) {
    return sixty<S>(x);
  } else if constexpr (N == 63) {
    return sixty_three<S, Pieces::ninths_of_63>(x);
  } else if constexpr (N == 128) {
    return one_twenty_eight<S>(x);
  } else {
    return stage_length<S, N>(x);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
