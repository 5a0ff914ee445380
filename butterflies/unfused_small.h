// The unfused batched networks of the lengths up to 18 but 16: the primes by their symmetric pairs,
// the prime-factor and 3 x 3 forms, and 13 by Rader's algorithm. A sum is evaluated as written,
// innermost parentheses first.
#pragma once

#include <type_traits>

#include "butterflies/batched.h"
#include "butterflies/symmetric_pairs.h"
#include "butterflies/unfused_factors.h"

namespace zor::butterflies {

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

inline namespace ZOR_VARIANT {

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

// Single precision's 9 of its first 18: the 9 above with every rotated value held as P + i Q, so
// that the second row's Q_12 = -(cos 10 u_1 + sin 10 h e_1) and Q_22 = cos 20 h e_2 - sin 20 u_2
// keep their own signs, and each pair (k, 9 - k) formed as G + i H and G - i H forward from the
// sums of its rows; the sums take W = h (P_12 - P_22) - (Q_12 + Q_22) / 2, the differences
// W = h (P_11 - P_21) - (Q_11 + Q_21) / 2.
template <Sign S, bool Sums, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 9> unfused_nine_of_eighteen_plus_i(const Rows<V, 9>& g) {
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V s[3], u[3], e[3];
  ZOR_UNROLL
  for (int r = 0; r < 3; ++r) {
    const V t = g[r + 3] + g[r + 6];
    s[r] = g[r] + t;
    u[r] = g[r] - p(C::half, t);
    e[r] = g[r + 6] - g[r + 3];
  }
  const V h = p(C::h, e[0]);
  const V p11 = p(C::cos40, u[1]) + p(C::h_sin40, e[1]);
  const V q11 = p(C::h_cos40, e[1]) - p(C::sin40, u[1]);
  const V p21 = p(C::cos80, u[2]) + p(C::h_sin80, e[2]);
  const V q21 = p(C::h_cos80, e[2]) - p(C::sin80, u[2]);
  const V p12 = p(C::cos80, u[1]) - p(C::h_sin80, e[1]);
  const V q12 = -(p(C::sin80, u[1]) + p(C::h_cos80, e[1]));
  const V p22 = -(p(C::cos20, u[2]) + p(C::h_sin20, e[2]));
  const V q22 = p(C::h_cos20, e[2]) - p(C::sin20, u[2]);
  Rows<V, 9> y;
  // G + i H to `first` and G - i H to `second` forward, the other way backward.
  const auto pair = [&](int first, int second, V big_g, V big_h) ZOR_INLINED {
    const V turned = times_i(big_h);
    y[S == forward ? first : second] = big_g + turned;
    y[S == forward ? second : first] = big_g - turned;
  };
  const V s12 = s[1] + s[2];
  y[0] = s[0] + s12;
  pair(3, 6, s[0] - p(C::half, s12), p(C::h, s[2] - s[1]));
  // The last pair of a half, whose backward cosine part takes its sine term first.
  const auto last = [&](V pa, V qa, V pb, V qb) ZOR_INLINED {
    return S == forward ? (u[0] - p(C::half, pa + pb)) + p(C::h, qa - qb)
                        : (u[0] + p(C::h, qa - qb)) - p(C::half, pa + pb);
  };
  if constexpr (Sums) {
    const V q = q12 + q22, w = p(C::h, p12 - p22) - p(C::half, q);
    pair(2, 7, u[0] + (p12 + p22), q - h);
    pair(8, 1, (u[0] - p(C::half, p12 + p22)) - p(C::h, q12 - q22), w - h);
    pair(4, 5, last(p11, q11, p21, q21), h + (p(C::half, w) - p(C::h, p11 - p21)));
  } else {
    const V q = q11 + q21, w = p(C::h, p11 - p21) - p(C::half, q);
    pair(1, 8, u[0] + (p11 + p21), q + h);
    pair(7, 2, (u[0] - p(C::half, p11 + p21)) - p(C::h, q11 - q21), h + w);
    pair(5, 4, last(p12, q12, p22, q22), (p(C::half, w) - p(C::h, p12 - p22)) - h);
  }
  return y;
}

// 18 = 2 x 9 in prime-factor form over the 9 above, or over single precision's (`PlusI`).
template <Sign S, bool PlusI, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 18> unfused_eighteen(const Rows<V, 18>& x) {
  const auto nine = [](auto sums, const Rows<V, 9>& z) ZOR_INLINED {
    if constexpr (PlusI) {
      return unfused_nine_of_eighteen_plus_i<S, decltype(sums)::value, V, C>(z);
    } else {
      return unfused_nine_of_eighteen<S, decltype(sums)::value, V, C>(z);
    }
  };
  return two_by_odd<9>(
      x, [&](const Rows<V, 9>& z) ZOR_INLINED { return nine(std::true_type{}, z); },
      [&](const Rows<V, 9>& z) ZOR_INLINED { return nine(std::false_type{}, z); });
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
