// The unfused batched networks of 16, 32 and 64 that are not the conjugate-pair split radix: 16 by
// 4 x 4 and by halves, the twiddled 32 by 4 x 8, and single precision's own forward 32, twiddled
// 32 and backward 64.
#pragma once

#include "butterflies/batched.h"
#include "butterflies/unfused_factors.h"

namespace zor::butterflies {

inline namespace ZOR_VARIANT {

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
// the rotations by pi / 8 as four rounded products. The twiddled passes form b_6, b_7 and
// f_3 = a_3 - a_7 as their negatives; forward they also form f_2, s = sqrt(1/2) (b_2 + b_6),
// q = sqrt(1/2) (f_1 + f_3), V = cos(pi / 8) b_3 + sin(pi / 8) b_7, F- = e_1 - e_3, h+ = b_4 + s
// and m_2 = V + Q as their negatives and turn the negated sine sums, output k leaving as A + i
// (-B).
template <Sign S, bool Twiddled, class V, class C = UnfusedFactorsOf<V>>
ZOR_INLINE Rows<V, 16> unfused_sixteen_by_halves(const Rows<V, 16>& x) {
  constexpr bool fwd = S == forward;
  const auto p = [](auto k, V v) ZOR_INLINED { return rounded(k * v); };
  V a[8], b[8];
  ZOR_UNROLL
  for (int j = 0; j < 8; ++j) {
    a[j] = x[j] + x[j + 8];
    b[j] = Twiddled && j >= 6 ? x[j + 8] - x[j] : x[j] - x[j + 8];
  }
  V ps[4], qs[4];
  ZOR_UNROLL
  for (int j = 0; j < 4; ++j) {
    ps[j] = a[j] + a[j + 4];
    qs[j] = Twiddled && (j == 3 || (fwd && j == 2)) ? a[j + 4] - a[j] : a[j] - a[j + 4];
  }
  Rows<V, 16> y;
  const V p02 = ps[0] + ps[2], p13 = ps[1] + ps[3];
  y[0] = p02 + p13;
  y[8] = p02 - p13;
  const V big_p = p(C::cos16, b[1]) - p(C::sin16, b[5]);
  const V big_q = p(C::sin16, b[1]) + p(C::cos16, b[5]);
  if constexpr (Twiddled && fwd) {
    // With the negatives: q_ = -q, s_ = -s, v_ = -V, f2_ = -f_2, f3_ = -f_3, b_6 and b_7 negated.
    const V f2_ = qs[2], f3_ = qs[3];
    const V pp = p(C::sqrt_half, qs[1] + f3_), q_ = p(C::sqrt_half, f3_ - qs[1]);
    const V r = p(C::sqrt_half, b[2] + b[6]), s_ = p(C::sqrt_half, b[6] - b[2]);
    const V u = p(C::sin16, b[3]) + p(C::cos16, b[7]);
    const V v_ = p(C::sin16, b[7]) - p(C::cos16, b[3]);
    const V g_plus = b[0] + r, g_minus = b[0] - r, h_plus_ = s_ - b[4], h_minus = b[4] + s_;
    const V m1 = u + big_p, m2_ = v_ - big_q, m3 = v_ + big_q, m4 = u - big_p;
    // Output k = r + i (-t) and 16 - k = r - i (-t).
    const auto negated_pair = [&](int k, V r_k, V t_) ZOR_INLINED {
      const V turned = times_i(t_);
      y[k] = turned + r_k;
      y[16 - k] = r_k - turned;
    };
    negated_pair(4, ps[0] - ps[2], ps[3] - ps[1]);
    negated_pair(2, qs[0] + pp, q_ + f2_);
    negated_pair(6, qs[0] - pp, q_ - f2_);
    negated_pair(1, g_plus + m1, m2_ + h_plus_);
    negated_pair(7, g_plus - m1, m2_ - h_plus_);
    negated_pair(3, g_minus + m3, h_minus + m4);
    negated_pair(5, g_minus - m3, m4 - h_minus);
  } else {
    V u, w, d0, d1, m3, m4;
    if constexpr (Twiddled) {
      // b_6, b_7 and f_3 negated.
      u = p(C::sqrt_half, qs[1] + qs[3]), w = p(C::sqrt_half, qs[1] - qs[3]);
      d0 = p(C::sqrt_half, b[2] + b[6]), d1 = p(C::sqrt_half, b[2] - b[6]);
      m3 = p(C::sin16, b[3]) + p(C::cos16, b[7]), m4 = p(C::cos16, b[3]) - p(C::sin16, b[7]);
    } else {
      u = p(C::sqrt_half, qs[1] - qs[3]), w = p(C::sqrt_half, qs[1] + qs[3]);
      d0 = p(C::sqrt_half, b[2] - b[6]), d1 = p(C::sqrt_half, b[2] + b[6]);
      m3 = p(C::sin16, b[3]) - p(C::cos16, b[7]), m4 = p(C::cos16, b[3]) + p(C::sin16, b[7]);
    }
    const V e0 = qs[0] + u, e1 = qs[0] - u, f0 = qs[2] + w, f1 = w - qs[2];
    const V g0 = b[0] + d0, g1 = b[0] - d0, h0 = b[4] + d1, h1 = d1 - b[4];
    const V p0 = big_p + m3, p1 = big_p - m3, q0 = big_q + m4, q1 = big_q - m4;
    // Output k = r - i t and 16 - k = r + i t forward, the other way backward.
    const auto pair = [&](int k, V r, V t) ZOR_INLINED {
      const V turned = times_i(t);
      y[fwd ? 16 - k : k] = r + turned;
      y[fwd ? k : 16 - k] = r - turned;
    };
    pair(4, ps[0] - ps[2], ps[1] - ps[3]);
    pair(2, e0, f0);
    pair(6, e1, f1);
    pair(1, g0 + p0, h0 + q0);
    pair(7, g0 - p0, q0 - h0);
    pair(3, g1 + q1, p1 + h1);
    pair(5, g1 - q1, p1 - h1);
  }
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

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
