// The whole transforms of the double plan-node engine's direct lengths that are no radix, from 18
// to 45: prime-factor maps over the radix butterflies, and Cooley-Tukey steps whose twiddles come
// as conjugate pairs. No step fuses; direction is the sign S as in stage_radices.h.
#pragma once

#include "butterflies/stage_radices.h"

namespace zor::butterflies {

inline namespace ZOR_VARIANT {
namespace stage {

// Two passes without twiddles over N = N1 N2: for each j2 the first kernel on the inputs
// (A j1 + B j2) mod N, j1 = 0 ... N1 - 1, then for each of its outputs k1 the second kernel across,
// whose output k2 is X[(C k1 + D k2) mod N].
template <int N1, int N2, int A, int B, int C, int D, class V, class First, class Second>
ZOR_INLINE Rows<V, N1 * N2> two_passes(const Rows<V, N1 * N2>& x, First first, Second second) {
  constexpr int n = N1 * N2;
  Rows<Rows<V, N2>, N1> across;
  ZOR_UNROLL
  for (int j2 = 0; j2 < N2; ++j2) {
    Rows<V, N1> group;
    ZOR_UNROLL
    for (int j1 = 0; j1 < N1; ++j1) group[j1] = x[(A * j1 + B * j2) % n];
    const Rows<V, N1> u = first(group);
    ZOR_UNROLL
    for (int k1 = 0; k1 < N1; ++k1) across[k1][j2] = u[k1];
  }
  Rows<V, n> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < N1; ++k1) {
    const Rows<V, N2> z = second(across[k1]);
    ZOR_UNROLL
    for (int k2 = 0; k2 < N2; ++k2) y[(C * k1 + D * k2) % n] = z[k2];
  }
  return y;
}

template <Sign S, int N>
struct Radix {
  template <class V>
  ZOR_INLINE Rows<V, N> operator()(const Rows<V, N>& x) const {
    return stage_radix<S, N>(x);
  }
};

// The 9 of the 18: its middle column read from 4 on, (4, 7, 1), and rotated by w^4 and w^8.
template <Sign S, class V>
ZOR_INLINE Rows<V, 9> nine_from_four(const Rows<V, 9>& t) {
  const Rows<V, 3> a = three<S>(t[0], t[3], t[6]);
  Rows<V, 3> b = three<S>(t[4], t[7], t[1]);
  Rows<V, 3> d = three<S>(t[2], t[5], t[8]);
  b[1] = rotated<S>(b[1], K::c9[2], K::s9[2]);
  b[2] = rotated<S>(b[2], K::c9[0], -K::s9[0]);
  d[1] = rotated<S>(d[1], K::c9[1], K::s9[1]);
  d[2] = rotated<S>(d[2], K::c9[2], K::s9[2]);
  Rows<V, 9> y;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const Rows<V, 3> z = three<S>(a[r], b[r], d[r]);
    y[r] = z[0], y[r + 3] = z[1], y[r + 6] = z[2];
  }
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 18> eighteen(const Rows<V, 18>& x) {
  return two_passes<2, 9, 9, 10, 9, 2>(
      x, Radix<S, 2>{}, [](const Rows<V, 9>& z) ZOR_INLINED { return nine_from_four<S>(z); });
}

// 26 = 13 x 2: the parts of the 13s of the even inputs and of the odd inputs from 13 on,
// (x[(2 j + 13) mod 26]), met in the 2-point butterflies before i joins them; X[n] takes the sum
// for even n and the difference for odd n at n mod 13, which is 2 m mod 13 for slot m. The
// direction is the root of the 13s alone, w^-2 forward and w^2 backward, w = exp(2 pi i / 13):
// their parts are C + i S' with S' the sine parts of that root.
template <Sign S, class V>
ZOR_INLINE Rows<V, 26> twenty_six(const Rows<V, 26>& x) {
  Rows<V, 13> even, odd;
  ZOR_UNROLL
  for (int j = 0; j < 13; ++j) even[j] = x[2 * j], odd[j] = x[(2 * j + 13) % 26];
  constexpr const GaussSumFactors& root =
      S == forward ? gauss_sums_of_inverse_w13_squared : gauss_sums_of_w13_squared;
  const Rows<V, 13> a = thirteen_by_gauss_sums<root>(even);
  const Rows<V, 13> b = thirteen_by_gauss_sums<root>(odd);
  Rows<V, 26> y;
  y[0] = a[0] + b[0], y[13] = a[0] - b[0];
  ZOR_UNROLL
  for (int m = 1; m <= 6; ++m) {
    const int k = 2 * m % 13;
    ZOR_UNROLL
    for (int sum = 0; sum < 2; ++sum) {
      const V cosine = sum ? a[m] + b[m] : a[m] - b[m];
      const V turned = quarter_turn<backward>(sum ? a[13 - m] + b[13 - m] : a[13 - m] - b[13 - m]);
      // The n of each residue whose parity is even for the sum and odd for the difference.
      const int low = k % 2 == sum ? k + 13 : k;
      const int high = (13 - k) % 2 == sum ? 26 - k : 13 - k;
      y[low] = cosine + turned, y[high] = cosine - turned;
    }
  }
  return y;
}

// 27 = 3 x 9 by decimation in time: the 9-point butterflies of the classes mod 3, the second and
// third times w27^q and w27^(2q), then 3-point butterflies across.
template <Sign S, class V>
ZOR_INLINE Rows<V, 27> twenty_seven(const Rows<V, 27>& x) {
  using W = RootsOf<27>;
  Rows<Rows<V, 9>, 3> column;
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    Rows<V, 9> z;
    ZOR_UNROLL
    for (int m = 0; m < 9; ++m) z[m] = x[r + 3 * m];
    column[r] = nine<S>(z);
  }
  Rows<V, 27> y;
  ZOR_UNROLL
  for (int q = 0; q < 9; ++q) {
    V second = column[1][q], third = column[2][q];
    if (q != 0) {
      second = rotated<S>(second, W::cosine[q], W::sine[q]);
      third = rotated<S>(third, W::cosine[2 * q], W::sine[2 * q]);
    }
    const Rows<V, 3> z = three<S>(column[0][q], second, third);
    y[q] = z[0], y[q + 9] = z[1], y[q + 18] = z[2];
  }
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 21> twenty_one(const Rows<V, 21>& x) {
  return two_passes<3, 7, 7, 3, 7, 15>(x, Radix<S, 3>{}, Radix<S, 7>{});
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 22> twenty_two(const Rows<V, 22>& x) {
  return two_passes<2, 11, 11, 2, 11, 12>(x, Radix<S, 2>{}, Radix<S, 11>{});
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 24> twenty_four(const Rows<V, 24>& x) {
  return two_passes<3, 8, 16, 9, 8, 3>(x, Radix<S, 3>{}, Radix<S, 8>{});
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 28> twenty_eight(const Rows<V, 28>& x) {
  return two_passes<7, 4, 4, 7, 8, 21>(x, Radix<S, 7>{}, Radix<S, 4>{});
}

// The 10 of the 30: pairs five apart, the 5-point butterfly with cosines on the sums and with
// quarters on the differences; output p of either lands at the q of its parity with q mod 5 = p.
template <Sign S, class V>
ZOR_INLINE Rows<V, 10> ten_by_halves(const Rows<V, 10>& t) {
  Rows<V, 5> sums, differences;
  ZOR_UNROLL
  for (int b = 0; b < 5; ++b) sums[b] = t[2 * b] + t[(2 * b + 5) % 10];
  ZOR_UNROLL
  for (int b = 0; b < 5; ++b) differences[b] = t[2 * b] - t[(2 * b + 5) % 10];
  const Rows<V, 5> even = five<S>(sums[0], sums[1], sums[2], sums[3], sums[4]);
  const Rows<V, 5> odd = five_by_quarters<S>(differences);
  Rows<V, 10> y;
  ZOR_UNROLL
  for (int p = 0; p < 5; ++p) y[6 * p % 10] = even[p], y[(6 * p + 5) % 10] = odd[p];
  return y;
}

// 30 = 10 x 3: the 10-point transforms of x[(10 g + 3 m) mod 30], then 3-point ones across.
template <Sign S, class V>
ZOR_INLINE Rows<V, 30> thirty(const Rows<V, 30>& x) {
  Rows<Rows<V, 3>, 10> across;
  ZOR_UNROLL
  for (int g = 0; g < 3; ++g) {
    Rows<V, 10> z;
    ZOR_UNROLL
    for (int m = 0; m < 10; ++m) z[m] = x[(10 * g + 3 * m) % 30];
    const Rows<V, 10> u = ten_by_halves<S>(z);
    ZOR_UNROLL
    for (int q = 0; q < 10; ++q) across[q][g] = u[q];
  }
  Rows<V, 30> y;
  ZOR_UNROLL
  for (int q = 0; q < 10; ++q) {
    const Rows<V, 3> z = three<S>(across[q][0], across[q][1], across[q][2]);
    ZOR_UNROLL
    for (int p = 0; p < 3; ++p) y[(21 * q + 10 * p) % 30] = z[p];
  }
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 33> thirty_three(const Rows<V, 33>& x) {
  return two_passes<3, 11, 11, 3, 22, 12>(x, Radix<S, 3>{}, Radix<S, 11>{});
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 35> thirty_five(const Rows<V, 35>& x) {
  return two_passes<7, 5, 5, 7, 15, 21>(
      x, Radix<S, 7>{}, [](const Rows<V, 5>& z) ZOR_INLINED { return five_by_quarters<S>(z); });
}

// 36 = 3 x 12 by decimation in time: each 3-point butterfly's cosine part m and sine part s,
// rotated together by 2 pi r / 36 into P -+ S i Q, its outputs 1 and 2; then the 12-point
// butterflies across give X[3q], X[3q + 1] and X[3q - 1].
template <Sign S, class V>
ZOR_INLINE Rows<V, 36> thirty_six(const Rows<V, 36>& x) {
  using W = RootsOf<36>;
  Rows<V, 12> z0, z1, z2;
  ZOR_UNROLL
  for (int r = 0; r < 12; ++r) {
    const V sum = x[r + 12] + x[r + 24];
    z0[r] = x[r] + sum;
    const V m = x[r] - times(K::half, sum);
    const V s = times(K::root3, x[r + 12] - x[r + 24]);
    V p = m, q = s;
    if (r == 9) {
      p = -s, q = m;
    } else if (r != 0) {
      p = times(W::cosine[r], m) - times(W::sine[r], s);
      q = times(W::sine[r], m) + times(W::cosine[r], s);
    }
    const V turned = turn<S>(q);
    z1[r] = p + turned, z2[r] = p - turned;
  }
  const Rows<V, 12> y0 = twelve<S>(z0), y1 = twelve<S>(z1), y2 = twelve<S>(z2);
  Rows<V, 36> y;
  ZOR_UNROLL
  for (int q = 0; q < 12; ++q) {
    y[3 * q] = y0[q], y[3 * q + 1] = y1[q], y[(3 * q + 35) % 36] = y2[q];
  }
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 39> thirty_nine(const Rows<V, 39>& x) {
  return two_passes<13, 3, 3, 13, 27, 13>(
      x,
      [](const Rows<V, 13>& z)
          ZOR_INLINED { return thirteen<S, gauss_sums_of_inverse_w13_cubed, 3>(z); },
      Radix<S, 3>{});
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 40> forty(const Rows<V, 40>& x) {
  return two_passes<5, 8, 8, 5, 16, 25>(
      x, [](const Rows<V, 5>& z) ZOR_INLINED { return five_by_quarters<S>(z); }, Radix<S, 8>{});
}

// 42 = 2 x 3 x 7: the 6-point parts over (21 n1 + 14 n2) by pairs and then triples, the 7-point
// butterflies across them.
template <Sign S, class V>
ZOR_INLINE Rows<V, 42> forty_two(const Rows<V, 42>& x) {
  Rows<Rows<Rows<V, 7>, 3>, 2> across;  // [k1][k2][n3]
  ZOR_UNROLL
  for (int n3 = 0; n3 < 7; ++n3) {
    ZOR_UNROLL
    for (int n2 = 0; n2 < 3; ++n2) {
      const V a = x[(14 * n2 + 6 * n3) % 42], b = x[(21 + 14 * n2 + 6 * n3) % 42];
      across[0][n2][n3] = a + b, across[1][n2][n3] = a - b;
    }
    ZOR_UNROLL
    for (int k1 = 0; k1 < 2; ++k1) {
      const Rows<V, 3> z = three<S>(across[k1][0][n3], across[k1][1][n3], across[k1][2][n3]);
      ZOR_UNROLL
      for (int k2 = 0; k2 < 3; ++k2) across[k1][k2][n3] = z[k2];
    }
  }
  Rows<V, 42> y;
  ZOR_UNROLL
  for (int k1 = 0; k1 < 2; ++k1) {
    ZOR_UNROLL
    for (int k2 = 0; k2 < 3; ++k2) {
      const Rows<V, 7> z = seven<S>(across[k1][k2]);
      ZOR_UNROLL
      for (int k3 = 0; k3 < 7; ++k3) y[(21 * k1 + 28 * k2 + 36 * k3) % 42] = z[k3];
    }
  }
  return y;
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 44> forty_four(const Rows<V, 44>& x) {
  return two_passes<4, 11, 11, 4, 33, 12>(x, Radix<S, 4>{}, Radix<S, 11>{});
}

// The 9 of the 45: its third outputs rotated by w^-4 and w^-8, so that they give Y5, Y8, Y2.
template <Sign S, class V>
ZOR_INLINE Rows<V, 9> nine_to_five(const Rows<V, 9>& t) {
  const Rows<V, 3> a = three<S>(t[0], t[3], t[6]);
  Rows<V, 3> b = three<S>(t[1], t[4], t[7]);
  Rows<V, 3> d = three<S>(t[2], t[5], t[8]);
  b[1] = rotated<S>(b[1], K::c9[0], K::s9[0]);
  d[1] = rotated<S>(d[1], K::c9[1], K::s9[1]);
  b[2] = rotated<S>(b[2], K::c9[2], -K::s9[2]);
  d[2] = rotated<S>(d[2], K::c9[0], K::s9[0]);
  const Rows<V, 3> y0 = three<S>(a[0], b[0], d[0]);
  const Rows<V, 3> y1 = three<S>(a[1], b[1], d[1]);
  const Rows<V, 3> y2 = three<S>(a[2], b[2], d[2]);
  return {y0[0], y1[0], y2[2], y0[1], y1[1], y2[0], y0[2], y1[2], y2[1]};
}

template <Sign S, class V>
ZOR_INLINE Rows<V, 45> forty_five(const Rows<V, 45>& x) {
  return two_passes<5, 9, 9, 5, 36, 10>(
      x, [](const Rows<V, 5>& z) ZOR_INLINED { return five_by_quarters<S>(z); },
      [](const Rows<V, 9>& z) ZOR_INLINED { return nine_to_five<S>(z); });
}

}  // namespace stage

// The transform of a direct length: the radix butterfly where the length is a radix.
template <Sign S, int N, class V>
ZOR_INLINE Rows<V, N> stage_length(const Rows<V, N>& x) {
  using namespace stage;
  if constexpr (N == 18) {
    return eighteen<S>(x);
  } else if constexpr (N == 21) {
    return twenty_one<S>(x);
  } else if constexpr (N == 22) {
    return twenty_two<S>(x);
  } else if constexpr (N == 24) {
    return twenty_four<S>(x);
  } else if constexpr (N == 26) {
    return twenty_six<S>(x);
  } else if constexpr (N == 27) {
    return twenty_seven<S>(x);
  } else if constexpr (N == 28) {
    return twenty_eight<S>(x);
  } else if constexpr (N == 30) {
    return thirty<S>(x);
  } else if constexpr (N == 33) {
    return thirty_three<S>(x);
  } else if constexpr (N == 35) {
    return thirty_five<S>(x);
  } else if constexpr (N == 36) {
    return thirty_six<S>(x);
  } else if constexpr (N == 39) {
    return thirty_nine<S>(x);
  } else if constexpr (N == 40) {
    return forty<S>(x);
  } else if constexpr (N == 42) {
    return forty_two<S>(x);
  } else if constexpr (N == 44) {
    return forty_four<S>(x);
  } else if constexpr (N == 45) {
    return forty_five<S>(x);
  } else {
    return stage_radix<S, N>(x);
  }
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
