// Networks of lengths 8, 16 and 32.
//
// Each takes its inputs in natural order, with a scale for its first layer of sums and differences
// (x_j with x_(j + n/2)) or `Unscaled`, and gives its outputs in natural order.
#pragma once

#include "butterflies/radix.h"
#include "butterflies/roots.h"

namespace zor::butterflies {

// How an 8-point network forms its products by sqrt(1/2): p = h (d1 - d3) and q = h (d1 + d3).
enum class HalfRootForm {
  // h d3 rounded once and h d1 fused into p and into q.
  fused_into_both,
  // -h d3 rounded once and h d1 fused into p = h d1 - h d3 and, negated, into -q = -h d1 - h d3;
  // d2 + q and d2 - q are then d2 - (-q) and d2 + (-q).
  fused_into_p_and_minus_q,
  // h d1 - i h d3 and h d1 + i h d3 from the rounded products, then times 1 - i and 1 + i, which
  // gives p - i q and p + i q.
  by_one_minus_i,
  // p and q rounded from the sum and the difference of d1 and d3, then p - i q and q - i p with
  // the product of the second term fused.
  rounded_then_fused,
  // t = h (x_7 - x_3) rounded, u = h d1 + t and v = -h d1 + t fused: u = h (d1 - d3) and
  // v = -h (d1 + d3); then (d0 + u) +- i (v - d2) and (d0 - u) +- i (v + d2).
  rotated_together,
  // The 4-point transforms of the even and of the odd points; the odd outputs o_1 and o_3 turn as
  // h (o_1 - i o_1) and -h (o_3 + i o_3), the parts summed before the one product.
  turned_sums,
  // The 4-point transforms of the even and of the odd points; outputs 1 and 3 of the odd half
  // times w8 and w8^3 as twiddle products, those of the even half times 1 + 0i alike, output 2 of
  // the odd half turned (eight_point_twiddled_halves).
  twiddled_halves,
  // The upper differences the other way round, m2 = x_6 - x_2 and m3 = x_7 - x_3, and the odd
  // sums' difference r1 = s_3 - s_1: h m3 rounded, g = h d1 + h m3 and f = h m3 - h d1 fused
  // where the variant fuses; then (d0 +- g) -+ turn(m2 + f) and (d0 - g) -+ turn(f - m2), and
  // (s_0 - s_2) -+ turn(r1), each turned value subtracted in the first output and added in the
  // second.
  upper_reversed,
};

inline namespace ZOR_VARIANT {

namespace detail {

template <class V, int N, class Scale>
ZOR_INLINE void first_layer(const Rows<V, N>& x, Scale scale, Rows<V, N / 2>& sums,
                            Rows<V, N / 2>& differences) {
  ZOR_UNROLL
  for (int j = 0; j < N / 2; ++j) {
    const Rows<V, 2> pair = two_point(x[j], x[j + N / 2], scale);
    sums[j] = pair[0];
    differences[j] = pair[1];
  }
}

// The forward twiddle exp(-2 pi i e / 16) of exponent e, as cosine and sine.
template <TwiddleOrder O, Sign S, class V>
ZOR_INLINE V sixteenth_twiddle(V z, int e) {
  const Angle<typename V::Scalar> angle = root_of_64<typename V::Scalar>(4 * e);
  return twiddle<O, S>(z, angle.cosine, angle.sine);
}

}  // namespace detail

// Radix 2 with one layer of twiddles: the first layer, two 4-point halves, W8^1 and W8^3.
template <TwiddleOrder O, Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 8> eight_point_twiddled(const Rows<V, 8>& x, Scale scale) {
  Rows<V, 4> a, b;
  detail::first_layer<V, 8>(x, scale, a, b);
  const Rows<V, 2> e02 = two_point(a[0], a[2]);
  const Rows<V, 2> o02 = two_point(a[1], a[3]);
  const V e1 = b[0] + quarter_turn<S>(b[2]);
  const V e3 = b[0] - quarter_turn<S>(b[2]);
  const V o1 = b[1] + quarter_turn<S>(b[3]);
  const V o3 = b[1] - quarter_turn<S>(b[3]);
  const V t1 = detail::sixteenth_twiddle<O, S>(o1, 2);
  const V t3 = detail::sixteenth_twiddle<O, S>(o3, 6);
  const V turned = quarter_turn<S>(o02[1]);
  return {e02[0] + o02[0], e1 + t1, e02[1] + turned, e3 + t3,
          e02[0] - o02[0], e1 - t1, e02[1] - turned, e3 - t3};
}

// 4 x 4: the first layer, 4-point columns, twiddles W16^(jk) (W16^4 an exact turn), 4-point rows.
template <TwiddleOrder O, Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 16> sixteen_point_twiddled(const Rows<V, 16>& x, Scale scale) {
  Rows<V, 8> a, b;
  detail::first_layer<V, 16>(x, scale, a, b);
  Rows<Rows<V, 4>, 4> g;  // g[k][j]
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    g[0][j] = a[j] + a[j + 4];
    g[2][j] = a[j] - a[j + 4];
    g[1][j] = b[j] + quarter_turn<S>(b[j + 4]);
    g[3][j] = b[j] - quarter_turn<S>(b[j + 4]);
  }
  ZOR_UNROLL
  for (int k = 1; k < 4; ++k) {
    ZOR_UNROLL
    for (int j = 1; j < 4; ++j) {
      g[k][j] =
          j * k == 4 ? quarter_turn<S>(g[k][j]) : detail::sixteenth_twiddle<O, S>(g[k][j], j * k);
    }
  }
  Rows<V, 16> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    const Rows<V, 4> row = four_point<S>(g[k][0], g[k][1], g[k][2], g[k][3]);
    ZOR_UNROLL
    for (int m = 0; m < 4; ++m) y[k + 4 * m] = row[m];
  }
  return y;
}

// 8 = 4 x 2 on interleaved values, the scale in the first layers of the halves: the 4-point
// transforms of the even and of the odd points meet after outputs 1 and 3 of both halves take
// (1, w8) and (1, w8^3) as twiddle products of the order O, and output 2 of the odd half a turn.
template <TwiddleOrder O, Sign S, simd::IsPack V, class Scale>
ZOR_INLINE Rows<V, 8> eight_point_twiddled_halves(const Rows<V, 8>& x, Scale scale) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 4> even = four_point<S>(Rows<V, 4>{x[0], x[2], x[4], x[6]}, scale);
  Rows<V, 4> odd = four_point<S>(Rows<V, 4>{x[1], x[3], x[5], x[7]}, scale);
  ZOR_UNROLL
  for (int k = 1; k < 4; k += 2) {
    even[k] = twiddle<O, S>(even[k], V::broadcast(T(1)), V::broadcast(T(0)));
    odd[k] = twiddle<O, S>(odd[k], k == 1 ? h : -h, h);
  }
  odd[2] = quarter_turn<S>(odd[2]);
  Rows<V, 8> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  return y;
}

// Radix 2 whose odd half takes sqrt(1/2) as a real coefficient.
template <HalfRootForm F, Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 8> eight_point_half_root(const Rows<V, 8>& x, Scale scale) {
  constexpr Sign turn = S;               // the forward transform's -i
  constexpr Sign counter = opposite(S);  // and its +i
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 4> sums, d;
  detail::first_layer<V, 8>(x, scale, sums, d);
  Rows<V, 8> y;
  if constexpr (F == HalfRootForm::upper_reversed) {
    static_assert(std::is_same_v<Scale, Unscaled>);
    const V q0 = sums[0] + sums[2], q1 = sums[0] - sums[2];
    const V r0 = sums[1] + sums[3], r1 = sums[3] - sums[1];
    y[0] = q0 + r0;
    y[4] = q0 - r0;
    y[2] = q1 - quarter_turn<turn>(r1);
    y[6] = q1 + quarter_turn<turn>(r1);
    const V m2 = x[6] - x[2], m3 = x[7] - x[3];
    const V h3 = rounded(h * m3);
    const V g = h * d[1] + h3, f = h3 - h * d[1];
    const V plus = d[0] + g, minus = d[0] - g;
    const V up = quarter_turn<turn>(m2 + f), down = quarter_turn<turn>(f - m2);
    y[1] = plus - up;
    y[7] = plus + up;
    y[3] = minus - down;
    y[5] = minus + down;
    return y;
  }
  const Rows<V, 4> even = four_point<S>(sums[0], sums[1], sums[2], sums[3]);
  ZOR_UNROLL
  for (int m = 0; m < 4; ++m) y[2 * m] = even[m];
  if constexpr (F == HalfRootForm::fused_into_both) {
    const V h3 = rounded(h * d[3]);
    const V p = h * d[1] - h3;
    const V q = h * d[1] + h3;
    const V plus = d[0] + p;
    const V minus = d[0] - p;
    const V turned_plus = quarter_turn<turn>(d[2] + q);
    const V turned_minus = quarter_turn<turn>(d[2] - q);
    y[1] = plus + turned_plus;
    y[7] = plus - turned_plus;
    y[3] = minus - turned_minus;
    y[5] = minus + turned_minus;
  } else if constexpr (F == HalfRootForm::fused_into_p_and_minus_q) {
    const V m = rounded((-h) * d[3]);
    const V p = h * d[1] + m;
    const V minus_q = m - h * d[1];
    const V plus = d[0] + p;
    const V minus = d[0] - p;
    const V turned_plus = quarter_turn<turn>(d[2] - minus_q);
    const V turned_minus = quarter_turn<turn>(d[2] + minus_q);
    y[1] = plus + turned_plus;
    y[7] = plus - turned_plus;
    y[3] = minus - turned_minus;
    y[5] = minus + turned_minus;
  } else if constexpr (F == HalfRootForm::rotated_together) {
    const V t = rounded(h * (x[7] - x[3]));
    const V u = h * d[1] + t, v = (-h) * d[1] + t;
    const V plus = d[0] + u, minus = d[0] - u;
    const V up = quarter_turn<counter>(v - d[2]), down = quarter_turn<counter>(v + d[2]);
    y[1] = plus + up;
    y[7] = plus - up;
    y[3] = minus + down;
    y[5] = minus - down;
  } else if constexpr (F == HalfRootForm::turned_sums) {
    // The even points' transform is (s_0 + s_2, d_0 + turn d_2, ...) in the sums s and the
    // differences d of the first layer; the odd points' likewise.
    const V e1 = d[0] + quarter_turn<turn>(d[2]);
    const V e3 = d[0] - quarter_turn<turn>(d[2]);
    const V o1 = d[1] + quarter_turn<turn>(d[3]);
    const V o3 = d[1] - quarter_turn<turn>(d[3]);
    const V u1 = o1 + quarter_turn<turn>(o1);
    const V u3 = o3 - quarter_turn<turn>(o3);
    y[1] = h * u1 + e1;
    y[5] = e1 - h * u1;
    y[3] = e3 - h * u3;
    y[7] = h * u3 + e3;
  } else if constexpr (F == HalfRootForm::rounded_then_fused) {
    // The odd outputs as the 4-point transform of d0, w d1, w^2 d2 and w^3 d3, whose first sum
    // and difference are w d1 + w^3 d3 = p + turn q and w d1 - w^3 d3 = q + turn p.
    const V difference = d[1] - d[3];
    const V sum = d[1] + d[3];
    const V p = rounded(h * difference);
    const V q = rounded(h * sum);
    const V odd_sum = h * quarter_turn<turn>(sum) + p;
    const V odd_difference = quarter_turn<turn>(h * quarter_turn<turn>(difference) + q);
    const V left = d[0] + quarter_turn<turn>(d[2]);
    const V right = d[0] - quarter_turn<turn>(d[2]);
    y[1] = left + odd_sum;
    y[5] = left - odd_sum;
    y[3] = right + odd_difference;
    y[7] = right - odd_difference;
  } else {
    const V h1 = rounded(h * d[1]);
    const V h3 = rounded(h * d[3]);
    const V low = h1 + quarter_turn<turn>(h3);             // h d1 - i h d3
    const V high = h1 + quarter_turn<counter>(h3);         // h d1 + i h d3
    const V pq_low = low + quarter_turn<turn>(low);        // p - i q
    const V pq_high = high + quarter_turn<counter>(high);  // p + i q
    const V left = d[0] + quarter_turn<turn>(d[2]);
    const V right = d[0] + quarter_turn<counter>(d[2]);
    y[1] = left + pq_low;
    y[5] = left - pq_low;
    y[7] = right + pq_high;
    y[3] = right - pq_high;
  }
  return y;
}

// Radix 2 by frequency with the scale in the first layer: s_j = x_j + x_(j+8), d_j = x_j - x_(j+8).
// The even outputs are a 4 x 2 of the sums, whose b_1 and b_3 take sqrt(1/2) as
// p = h b_1 - h b_3 and q = h b_1 + h b_3, h b_3 rounded. The odd outputs come from real rotations
// of pairs of the differences by cos(pi/8) and sin(pi/8), the first product of each rounded and
// the second fused, and from d_0 and d_4 plus or minus h (d_2 -+ d_6), h d_6 rounded.
template <Sign S, class V, class Scale>
ZOR_INLINE Rows<V, 16> sixteen_point_rotated_pairs(const Rows<V, 16>& x, Scale scale) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  constexpr T c = OctantRoots<T>::cosine[4];
  constexpr T s = OctantRoots<T>::sine[4];
  const auto turned = [](V z) ZOR_INLINED { return quarter_turn<S>(z); };  // forward: -i z
  Rows<V, 8> sums, d;
  detail::first_layer<V, 16>(x, scale, sums, d);
  Rows<V, 4> a, b;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) a[j] = sums[j] + sums[j + 4], b[j] = sums[j] - sums[j + 4];
  const V h3 = rounded(h * b[3]);
  const V p = h * b[1] - h3, q = h * b[1] + h3;
  const V a02 = a[0] + a[2], a13 = a[1] + a[3], m02 = a[0] - a[2], m13 = a[1] - a[3];
  const V bp = b[0] + p, bm = b[0] - p, bq = b[2] + q, qb = q - b[2];

  const V u1 = rounded(c * d[1]) - s * d[5], v1 = s * d[1] + rounded(c * d[5]);
  const V u3 = rounded(s * d[3]) - c * d[7], v3 = c * d[3] + rounded(s * d[7]);
  const V h6 = rounded(h * d[6]);
  const V m = h * d[2] - h6, n = h * d[2] + h6;
  const V e = d[0] + m, e2 = d[0] - m, f = d[4] + n, f2 = d[4] - n;
  const V g = u1 + u3, g2 = u1 - u3, k = v1 + v3, k2 = v1 - v3;
  const V eg = e + g, fk = f + k, em = e - g, fm = f - k;
  const V ek = e2 + k2, fg = f2 - g2, el = e2 - k2, fh = f2 + g2;

  Rows<V, 16> y;
  y[0] = a02 + a13, y[8] = a02 - a13;
  y[4] = m02 + turned(m13), y[12] = m02 - turned(m13);
  y[2] = bp + turned(bq), y[14] = bp - turned(bq);
  y[6] = bm + turned(qb), y[10] = bm - turned(qb);
  y[1] = eg + turned(fk), y[15] = eg - turned(fk);
  y[9] = em + turned(fm), y[7] = em - turned(fm);
  y[3] = ek - turned(fg), y[13] = ek + turned(fg);
  y[5] = el + turned(fh), y[11] = el - turned(fh);
  return y;
}

// Length 8 with real coefficients only: four products by sqrt(1/2), no twiddle products.
template <Sign S, class V>
ZOR_INLINE Rows<V, 8> eight_point_real_coefficients(const Rows<V, 8>& x) {
  constexpr Sign counter = opposite(S);  // the forward transform's +i
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  Rows<V, 4> a;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) a[j] = x[j] + x[j + 4];
  const V b0 = x[0] - x[4];
  const V b1 = x[1] - x[5];
  const V e2 = x[6] - x[2];
  const V e3 = x[7] - x[3];
  const V k0 = a[0] + a[2], k2 = a[0] - a[2], k1 = a[1] + a[3], k3 = a[3] - a[1];
  const V hb = rounded(h * b1);
  const V he = rounded(h * e3);
  const V sum = hb + he;
  const V difference = he - hb;
  const V l0 = b0 + sum, l2 = b0 - sum, m0 = e2 + difference, m2 = difference - e2;
  return {k0 + k1,
          l0 + quarter_turn<counter>(m0),
          k2 + quarter_turn<counter>(k3),
          l2 + quarter_turn<counter>(m2),
          k0 - k1,
          l2 - quarter_turn<counter>(m2),
          k2 - quarter_turn<counter>(k3),
          l0 - quarter_turn<counter>(m0)};
}

// Length 16 with real coefficients only: 24 products, each rounded, and no twiddle products.
// With `ByParts` the outputs 0 mod 4 take K3 = S3 - S1 as it stands, and the odd outputs are
// formed from the real and imaginary parts R_k and I_k of each, X_k = R_k + i I_k forward,
// rather than from pairs of terms that one turn serves both ways.
template <Sign S, class V, bool ByParts = false>
ZOR_INLINE Rows<V, 16> sixteen_point_real_coefficients(const Rows<V, 16>& x) {
  constexpr Sign turn = S;
  constexpr Sign counter = opposite(S);
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  constexpr T c8 = OctantRoots<T>::cosine[4];
  constexpr T s8 = OctantRoots<T>::sine[4];
  Rows<V, 4> a, b, c, e, s, d;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    a[j] = x[j] + x[j + 8];
    b[j] = x[j] - x[j + 8];
    c[j] = x[j + 4] + x[j + 12];
    e[j] = x[j + 12] - x[j + 4];
    s[j] = a[j] + c[j];
    d[j] = a[j] - c[j];
  }
  const auto times = [](T k, V v) ZOR_INLINED { return rounded(k * v); };
  const V p1 = times(c8, b[1]) + times(s8, e[1]), q1 = times(c8, e[1]) - times(s8, b[1]);
  const V p2 = times(h, b[2]) + times(h, e[2]), q2 = times(h, e[2]) - times(h, b[2]);
  const V p3 = times(s8, b[3]) + times(c8, e[3]), q3 = times(s8, e[3]) - times(c8, b[3]);
  const V hd1 = times(h, d[1]), hd3 = times(h, d[3]);

  Rows<V, 16> y;
  if constexpr (ByParts) {
    const V k0 = s[0] + s[2], k2 = s[0] - s[2], k1 = s[1] + s[3], k3 = s[3] - s[1];
    y[0] = k0 + k1, y[8] = k0 - k1;
    y[4] = k2 + quarter_turn<counter>(k3), y[12] = k2 + quarter_turn<turn>(k3);
  } else {
    const Rows<V, 4> even = four_point<S>(s[0], s[1], s[2], s[3]);
    ZOR_UNROLL
    for (int m = 0; m < 4; ++m) y[4 * m] = even[m];
  }

  const V gp = hd1 + hd3, gm = hd1 - hd3;
  const V r2 = d[0] + gm, i2 = d[2] + gp, r6 = d[0] - gm, i6 = d[2] - gp;
  y[2] = r2 + quarter_turn<turn>(i2);
  y[14] = r2 - quarter_turn<turn>(i2);
  y[10] = r6 + quarter_turn<turn>(i6);
  y[6] = r6 - quarter_turn<turn>(i6);

  if constexpr (ByParts) {
    const V l0 = b[0] + p2, l2 = b[0] - p2, m0 = e[0] + q2, m2 = e[0] - q2;
    const V u = p1 + p3, v = p3 - p1, w = q1 + q3, z = q1 - q3;
    const V r1 = l0 + u, i1 = m0 + w, r7 = l0 - u, i7 = w - m0;
    const V r5 = l2 + z, i5 = m2 + v, r3 = l2 - z, i3 = v - m2;
    y[1] = r1 + quarter_turn<counter>(i1), y[15] = r1 + quarter_turn<turn>(i1);
    y[3] = r3 + quarter_turn<counter>(i3), y[13] = r3 + quarter_turn<turn>(i3);
    y[5] = r5 + quarter_turn<counter>(i5), y[11] = r5 + quarter_turn<turn>(i5);
    y[7] = r7 + quarter_turn<counter>(i7), y[9] = r7 + quarter_turn<turn>(i7);
    return y;
  }
  // Every turn is followed by the sum and the difference that take it, so that the backward
  // network is the mirror image of the forward one.
  const V alpha_plus = b[0] + p2, alpha_minus = b[0] - p2;
  const V epsilon_plus = e[0] + q2, epsilon_minus = e[0] - q2;
  const V p_plus = p1 + p3, p_minus = p1 - p3, q_plus = q1 + q3, q_minus = q1 - q3;
  const auto pair = [&](int low, int high, V a, V z) ZOR_INLINED {
    y[low] = a - quarter_turn<turn>(z);
    y[high] = a + quarter_turn<turn>(z);
  };
  pair(1, 15, alpha_plus + p_plus, epsilon_plus + q_plus);
  pair(9, 7, alpha_plus - p_plus, epsilon_plus - q_plus);
  pair(5, 11, alpha_minus + q_minus, epsilon_minus - p_minus);
  pair(13, 3, alpha_minus - q_minus, epsilon_minus + p_minus);
  return y;
}

// 4 x 4 with real coefficients: the 4-point transforms of the columns x_j, x_(j + 4), x_(j + 8),
// x_(j + 12), whose first layer gives a_j, c_j and d_j = x_j - x_(j + 8), e_j = x_(j + 4) -
// x_(j + 12); the twiddles w^2 and w^6 as h z and its turn, w^4 a turn; columns 1 and 3 at rows 1
// and 3 from the rotations P = cos d - sin e and Q = sin d + cos e of their differences (column 3
// with cos(pi/8) and sin(pi/8) exchanged), whose sums and differences across the two columns are
// formed before they turn; then the 4-point transforms of the rows k, whose outputs m are
// X_(k + 4 m). Twelve products, each rounded.
template <Sign S, class V>
ZOR_INLINE Rows<V, 16> sixteen_point_paired_rotations(const Rows<V, 16>& x) {
  using T = typename V::Scalar;
  constexpr T h = OctantRoots<T>::cosine[8];
  constexpr T c8 = OctantRoots<T>::cosine[4];
  constexpr T s8 = OctantRoots<T>::sine[4];
  const auto turned = [](V z) ZOR_INLINED { return quarter_turn<S>(z); };  // forward: -i z
  const auto times = [](T k, V v) ZOR_INLINED { return rounded(k * v); };
  const auto eighth = [&](V z) ZOR_INLINED {  // w^2 z
    const V u = times(h, z);
    return u + turned(u);
  };
  const auto three_eighths = [&](V z) ZOR_INLINED {  // w^6 z
    const V u = times(h, z);
    return turned(u) - u;
  };
  Rows<Rows<V, 4>, 4> y;  // y[j][k]
  Rows<V, 4> d, e;
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    const V a = x[j] + x[j + 8], c = x[j + 4] + x[j + 12];
    d[j] = x[j] - x[j + 8], e[j] = x[j + 4] - x[j + 12];
    y[j] = {a + c, d[j] + turned(e[j]), a - c, d[j] - turned(e[j])};
  }
  const V p1 = times(c8, d[1]) - times(s8, e[1]), q1 = times(s8, d[1]) + times(c8, e[1]);
  const V p3 = times(s8, d[3]) - times(c8, e[3]), q3 = times(c8, d[3]) + times(s8, e[3]);
  Rows<V, 16> out;
  // Row k from its entries of columns 0 and 2 and the sum and difference of those of 1 and 3.
  const auto row = [&](int k, V z0, V z2, V sum, V difference) ZOR_INLINED {
    const V b0 = z0 + z2, b1 = z0 - z2;
    out[k] = b0 + sum, out[k + 8] = b0 - sum;
    out[k + 4] = b1 + turned(difference), out[k + 12] = b1 - turned(difference);
  };
  const V z12 = eighth(y[1][2]), z32 = three_eighths(y[3][2]);
  row(0, y[0][0], y[2][0], y[1][0] + y[3][0], y[1][0] - y[3][0]);
  row(1, y[0][1], eighth(y[2][1]), (p1 + p3) + turned(q1 + q3), (p1 - p3) + turned(q1 - q3));
  row(2, y[0][2], turned(y[2][2]), z12 + z32, z12 - z32);
  row(3, y[0][3], three_eighths(y[2][3]), (q1 - q3) + turned(p1 - p3), (q1 + q3) + turned(p1 + p3));
  return out;
}

// 4 x 8: 4-point columns of x_j, x_(j + 8), x_(j + 16) and x_(j + 24), the twiddles W32^(jk) (W32^8
// an exact turn, every other one a general product, also at the multiples of pi/4), and 8-point
// rows whose outputs m are X_(k + 4 m): by real coefficients, or with `ByFrequency` by radix 2 in
// frequency with sqrt(1/2) taken by both differences (HalfRootForm::fused_into_both).
template <TwiddleOrder O, Sign S, class V, bool ByFrequency = false>
ZOR_INLINE Rows<V, 32> thirty_two_point_by_rows_of_eight(const Rows<V, 32>& x) {
  using T = typename V::Scalar;
  Rows<Rows<V, 4>, 8> columns;
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) columns[j] = four_point<S>(x[j], x[j + 8], x[j + 16], x[j + 24]);
  Rows<V, 32> y;
  ZOR_UNROLL
  for (int k = 0; k < 4; ++k) {
    Rows<V, 8> row;
    ZOR_UNROLL
    for (int j = 0; j < 8; ++j) {
      if (j * k == 0) {
        row[j] = columns[j][k];
      } else if (j * k == 8) {
        row[j] = quarter_turn<S>(columns[j][k]);
      } else {
        const Angle<T> angle = root_of_64<T>(2 * j * k);
        row[j] = twiddle<O, S>(columns[j][k], angle.cosine, angle.sine);
      }
    }
    Rows<V, 8> outputs;
    if constexpr (ByFrequency) {
      outputs = eight_point_half_root<HalfRootForm::fused_into_both, S>(row, Unscaled{});
    } else {
      outputs = eight_point_real_coefficients<S>(row);
    }
    ZOR_UNROLL
    for (int m = 0; m < 8; ++m) y[k + 4 * m] = outputs[m];
  }
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
