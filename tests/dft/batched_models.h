// Scalar models of the networks of the batched kernels, step by step as their texts give them:
// every fused step one std::fma per part, every bare product rounded, and g -+ i h as
// (g.re + h.im, g.im - h.re) and (g.re - h.im, g.im + h.re). The forward networks; a backward
// kernel gives output (n - k) mod n of its forward network at k.
#pragma once

#include <cmath>
#include <vector>

namespace zor::dft::test {

struct Cx {
  double re, im;
};

inline Cx operator+(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx operator-(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
// u + k v and u - k v with one rounding per part, and k v rounded.
inline Cx fma_plus(Cx u, double k, Cx v) {
  return {std::fma(k, v.re, u.re), std::fma(k, v.im, u.im)};
}
inline Cx fma_minus(Cx u, double k, Cx v) {
  return {std::fma(-k, v.re, u.re), std::fma(-k, v.im, u.im)};
}
inline Cx times(double k, Cx v) { return {k * v.re, k * v.im}; }
inline Cx minus_i(Cx g, Cx h) { return {g.re + h.im, g.im - h.re}; }
inline Cx plus_i(Cx g, Cx h) { return {g.re - h.im, g.im + h.re}; }

// x w, or x conj(w) backward: p = w.im (x.im, x.re) rounded, then x.re w.re -+ p.re and
// x.im w.re +- p.im fused.
inline Cx twiddle_product(Cx x, Cx w, bool backward) {
  const double p_re = x.im * w.im, p_im = x.re * w.im;
  return backward ? Cx{std::fma(x.re, w.re, p_re), std::fma(x.im, w.re, -p_im)}
                  : Cx{std::fma(x.re, w.re, -p_re), std::fma(x.im, w.re, p_im)};
}

using Column = std::vector<Cx>;

inline Column radix3(Cx u0, Cx u1, Cx u2) {
  const Cx s = u1 + u2;
  const Cx m = fma_minus(u0, 0.5, s);
  const Cx e = times(0.8660254037844386, u1 - u2);
  return {u0 + s, minus_i(m, e), plus_i(m, e)};
}

inline Column model4(const Column& t) {
  const Cx p = t[0] + t[2], q = t[0] - t[2], r = t[1] + t[3], s = t[1] - t[3];
  return {p + r, minus_i(q, s), p - r, plus_i(q, s)};
}

inline Column model5(const Column& u) {
  const Cx s1 = u[1] + u[4], s2 = u[2] + u[3], d1 = u[1] - u[4], d2 = u[2] - u[3];
  const Cx sum = s1 + s2;
  const Cx m = fma_minus(u[0], 0.25, sum);
  const Cx delta = s1 - s2;
  const Cx a1 = fma_plus(m, 0.5590169943749475, delta),
           a2 = fma_minus(m, 0.5590169943749475, delta);
  const Cx b1 = times(0.9510565162951535, fma_plus(d1, 0.6180339887498949, d2));
  const Cx b2 = times(0.9510565162951535, fma_minus(d2, 0.6180339887498949, d1));
  return {u[0] + sum, minus_i(a1, b1), plus_i(a2, b2), minus_i(a2, b2), plus_i(a1, b1)};
}

// The first pass's 6: s1 = x4 + x1 and d1 = x4 - x1, r = h (s1 - s2) and q = h (d1 - d2).
inline Column model6_first(const Column& x) {
  const double h = 0.8660254037844386;
  const Cx s0 = x[0] + x[3], d0 = x[0] - x[3], s1 = x[4] + x[1], d1 = x[4] - x[1];
  const Cx s2 = x[2] + x[5], d2 = x[2] - x[5];
  const Cx t = fma_minus(s0, 0.5, s1 + s2), u = fma_minus(d0, 0.5, d1 + d2);
  const Cx r = times(h, s1 - s2), q = times(h, d1 - d2);
  return {s0 + (s1 + s2), plus_i(u, q), minus_i(t, r), d0 + (d1 + d2), plus_i(t, r), minus_i(u, q)};
}

// The twiddled pass's 6: radix-3 of the sums and differences of (t0, t3), (t2, t5), (t4, t1).
inline Column model6_twiddled(const Column& t) {
  const Column b = radix3(t[0] + t[3], t[2] + t[5], t[4] + t[1]);
  const Column a = radix3(t[0] - t[3], t[2] - t[5], t[4] - t[1]);
  return {b[0], a[1], b[2], a[0], b[1], a[2]};
}

// 7 by conjugate pairs, d_j = t_(7-j) - t_j and y_k = A_k + i B_k.
inline Column model7(const Column& t) {
  const double c1 = 0.35689586789220945, c2 = 0.6920214716300959, c3 = 0.9009688679024191;
  const double c4 = 0.5549581320873712, c5 = 0.8019377358048383, c6 = 0.9749279121818236;
  Cx s[4], d[4];
  for (int j = 1; j <= 3; ++j) s[j] = t[j] + t[7 - j], d[j] = t[7 - j] - t[j];
  const auto a = [&](Cx p, Cx q, Cx r) {
    return fma_minus(t[0], c3, fma_minus(p, c2, fma_minus(q, c1, r)));
  };
  const Cx a1 = a(s[3], s[1], s[2]), a2 = a(s[2], s[3], s[1]), a3 = a(s[1], s[2], s[3]);
  const Cx b1 = times(c6, fma_plus(d[2], c5, fma_plus(d[1], c4, d[3])));
  const Cx b2 = times(c6, fma_minus(d[1], c5, fma_plus(d[3], c4, d[2])));
  const Cx b3 = times(c6, fma_minus(d[3], c5, fma_minus(d[2], c4, d[1])));
  return {t[0] + (s[1] + (s[2] + s[3])),
          plus_i(a1, b1),
          plus_i(a2, b2),
          plus_i(a3, b3),
          minus_i(a3, b3),
          minus_i(a2, b2),
          minus_i(a1, b1)};
}

inline Column model8(const Column& t) {
  const double r = 0.7071067811865476;
  Column b(4), a(4);
  for (int j = 0; j < 4; ++j) b[j] = t[j] + t[j + 4], a[j] = t[j] - t[j + 4];
  const Column even = model4(b);
  const Cx p = a[1] - a[3], q = a[1] + a[3];
  const Cx u1 = fma_plus(a[0], r, p), u3 = fma_minus(a[0], r, p);
  const Cx v1 = fma_plus(a[2], r, q), v3 = fma_minus(a[2], r, q);
  return {even[0], minus_i(u1, v1), even[1], plus_i(u3, v3),
          even[2], minus_i(u3, v3), even[3], plus_i(u1, v1)};
}

// 3 x 3 over the residues modulo 3, the inner twiddles multiplied out into chains.
inline Column model9(const Column& t) {
  const double g[17] = {0,
                        0.7266815969056775,
                        0.2036048595548524,
                        0.8981975702225738,
                        0.8528685319524432,
                        0.9689087958742366,
                        0.1527036446661393,
                        0.6736481776669303,
                        0.8793852415718167,
                        0.984807753012208,
                        0.5862568277145445,
                        0.3472963553338607,
                        0.9076037345479523,
                        0.9396926207859084,
                        0.4396926207859084,
                        0.42027662546120614,
                        0.8263518223330697};
  const double sigma = 0.8660254037844386;
  Cx z[3], m[3];
  for (int r = 0; r < 3; ++r) {
    const Cx s = t[r + 3] + t[r + 6];
    z[r] = t[r] + s;
    m[r] = fma_minus(t[r], 0.5, s);
  }
  const Cx d0 = t[6] - t[3], d1 = t[4] - t[7], d2 = t[8] - t[5];
  const Column y036 = radix3(z[0], z[1], z[2]);
  const Cx p1 = fma_minus(m[1], g[1], d1), p2 = fma_plus(d2, g[2], m[2]);
  const Cx u = fma_plus(p2, g[3], p1), a1 = fma_plus(m[0], g[4], u);
  const Cx q1 = fma_plus(d1, g[5], m[1]), q2 = fma_minus(m[2], g[6], d2);
  const Cx q3 = fma_plus(q2, g[7], q1);
  const Cx b1 = times(g[9], fma_minus(q3, g[8], d0));
  const Cx a2 = fma_minus(m[0], g[13],
                          fma_minus(m[2], g[12], fma_minus(d1, g[11], fma_minus(d2, g[10], m[1]))));
  const Cx b2 = times(
      g[9],
      fma_plus(fma_minus(m[1], g[16], fma_minus(d2, g[15], fma_minus(m[2], g[14], d1))), g[8], d0));
  const Cx a4 = fma_plus(m[0], g[4], fma_minus(fma_minus(q2, g[7], q1), 0.5, u));
  const Cx b4 =
      times(sigma, fma_plus(d0, g[4], fma_plus(fma_minus(p2, g[3], p1), 0.6666666666666666, q3)));
  return {y036[0],         minus_i(a1, b1), minus_i(a2, b2), y036[1],       plus_i(a4, b4),
          minus_i(a4, b4), y036[2],         plus_i(a2, b2),  plus_i(a1, b1)};
}

// The forward network of a pass and a length.
inline Column forward_model(bool twiddled, const Column& x) {
  switch (x.size()) {
    case 4: return model4(x);
    case 5: return model5(x);
    case 6: return twiddled ? model6_twiddled(x) : model6_first(x);
    case 7: return model7(x);
    case 8: return model8(x);
    case 9: return model9(x);
  }
  return {};
}

}  // namespace zor::dft::test
