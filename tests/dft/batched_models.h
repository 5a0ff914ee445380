// Scalar models of the networks of the batched kernels, step by step as their texts give them:
// every fused step one std::fma per part, every bare product rounded, and g -+ i h as
// (g.re + h.im, g.im - h.re) and (g.re - h.im, g.im + h.re). The forward networks; a backward
// kernel gives output (n - k) mod n of its forward network at k.
#pragma once

#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

#include "butterflies/roots.h"

namespace zor::dft::test {

// An aggregate without constructors. A `std::vector` of it starts with zeros, but a local array
// such as `Cx<T> s[4]` starts indeterminate, so a model may read only the slots it has written.
// Many arrays below count from 1 to match the indices of the formulas and leave slot 0 unset.
template <class T>
struct Cx {
  T re, im;
};

// A real factor that does not take part in deducing T.
template <class T>
using Factor = std::type_identity_t<T>;

// One rounding per part and nothing else. The grouping of a longer sum is therefore part of a
// model's result: (a + b) + c and a + (b + c) can differ in the last bit, so the brackets in the
// networks must stay as they are.
template <class T>
inline Cx<T> operator+(Cx<T> a, Cx<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
inline Cx<T> operator-(Cx<T> a, Cx<T> b) {
  return {a.re - b.re, a.im - b.im};
}
// u + k v and u - k v with one rounding per part, and k v rounded.
template <class T>
inline Cx<T> fma_plus(Cx<T> u, Factor<T> k, Cx<T> v) {
  // `k` is a Factor, so a call such as fma_plus(u, 0.5, v) on floats takes T from u and v alone
  // and converts the double literal to float. If k took part in the deduction, float and double
  // would conflict and the call would not compile.
  return {std::fma(k, v.re, u.re), std::fma(k, v.im, u.im)};
}
// Negates the factor, which is exact, so u - k v still has one rounding per part. The opposite
// order, k v - u, is not covered here; the models that need it define a local `fms`.
template <class T>
inline Cx<T> fma_minus(Cx<T> u, Factor<T> k, Cx<T> v) {
  return {std::fma(-k, v.re, u.re), std::fma(-k, v.im, u.im)};
}
// The product is rounded before anything is added to it, unlike in the two helpers above. The bits
// of the models depend on that, so the build must not let the compiler contract this product with
// a later sum into one fused step.
template <class T>
inline Cx<T> times(Factor<T> k, Cx<T> v) {
  return {k * v.re, k * v.im};
}
// Multiplying by i only swaps the parts and flips one sign, so g - i h takes one rounding per part
// and no product. For g = 1 + 2i and h = 3 + 4i it gives (1 + 4, 2 - 3) = 5 - i.
template <class T>
inline Cx<T> minus_i(Cx<T> g, Cx<T> h) {
  return {g.re + h.im, g.im - h.re};
}
// The mirror of minus_i: the same g and h give (1 - 4, 2 + 3) = -3 + 5i. Swapping the two helpers
// in a network's last step exchanges outputs k and n - k, which is how a network is turned.
template <class T>
inline Cx<T> plus_i(Cx<T> g, Cx<T> h) {
  return {g.re - h.im, g.im + h.re};
}

// x w, or x conj(w) backward: p = w.im (x.im, x.re) rounded, then x.re w.re -+ p.re and
// x.im w.re +- p.im fused.
template <class T>
inline Cx<T> twiddle_product(Cx<T> x, Cx<T> w, bool backward) {
  // Only the products with w.im are rounded on their own; those with w.re are fused. For x = 1 +
  // 2i and w = 3 + 4i, p = (8, 4), forward gives (3 - 8, 6 + 4) = -5 + 10i and backward (3 + 8, 6
  // - 4) = 11 + 2i. Fusing the other product instead would be equal in exact arithmetic but not in
  // its bits.
  const T p_re = x.im * w.im, p_im = x.re * w.im;
  return backward ? Cx<T>{std::fma(x.re, w.re, p_re), std::fma(x.im, w.re, -p_im)}
                  : Cx<T>{std::fma(x.re, w.re, -p_re), std::fma(x.im, w.re, p_im)};
}

// A column is indexed by position in the transform, inputs and outputs alike in natural order. The
// fixed-length models index it without checking its size, so the caller has to pass the full
// length.
template <class T>
using Column = std::vector<Cx<T>>;

template <class T>
inline Column<T> radix3(Cx<T> u0, Cx<T> u1, Cx<T> u2) {
  // With w = -1/2 - i h, output 1 is u0 - (u1 + u2) / 2 - i h (u1 - u2) and output 2 has the other
  // sign, so s, m and e serve both. For inputs 1, 2, 3: s = 5, m = -1.5, e = -0.866, hence outputs
  // 6, -1.5 + 0.866i and -1.5 - 0.866i.
  const Cx<T> s = u1 + u2;
  const Cx<T> m = fma_minus(u0, 0.5, s);
  const Cx<T> e = times(0.8660254037844386, u1 - u2);
  return {u0 + s, minus_i(m, e), plus_i(m, e)};
}

template <class T>
inline Column<T> model4(const Column<T>& t) {
  // No factor occurs, so the rounding comes from two layers of sums only. For 1, 2, 3, 4: p = 4, q
  // = -2, r = 6, s = -2, which gives 10, -2 + 2i, -2 and -2 - 2i.
  const Cx<T> p = t[0] + t[2], q = t[0] - t[2], r = t[1] + t[3], s = t[1] - t[3];
  return {p + r, minus_i(q, s), p - r, plus_i(q, s)};
}

template <class T>
inline Column<T> model5(const Column<T>& u) {
  // Inputs j and 5 - j have equal cosines and opposite sines, so their sums feed the real-factor
  // parts a1 and a2 and their differences feed b1 and b2. That halves the products and yields
  // outputs k and 5 - k from one pair of values.
  const Cx<T> s1 = u[1] + u[4], s2 = u[2] + u[3], d1 = u[1] - u[4], d2 = u[2] - u[3];
  const Cx<T> sum = s1 + s2;
  const Cx<T> m = fma_minus(u[0], 0.25, sum);
  const Cx<T> delta = s1 - s2;
  // The two cosine rows add up to -1/2 per pair sum, so both start from m = u0 - sum / 4 and
  // differ only in the sign of the product with delta. The same delta must go into both lines.
  const Cx<T> a1 = fma_plus(m, 0.5590169943749475, delta),
              a2 = fma_minus(m, 0.5590169943749475, delta);
  const Cx<T> b1 = times(0.9510565162951535, fma_plus(d1, 0.6180339887498949, d2));
  // Here d2 is the heavier term and leads the chain, which leaves b2 with the opposite sign to b1.
  // This is why output 2 takes plus_i(a2, b2) while output 1 takes minus_i(a1, b1).
  const Cx<T> b2 = times(0.9510565162951535, fma_minus(d2, 0.6180339887498949, d1));
  return {u[0] + sum, minus_i(a1, b1), plus_i(a2, b2), minus_i(a2, b2), plus_i(a1, b1)};
}

// 6 = 2 x 3 over the pairs (0, 3), (2, 5), (4, 1): a 3-point butterfly of the sums (u0, u1, u2)
// and one of the differences, m = u0 - s / 2 fused and delta = h (u2 - u1), or h (u1 - u2) where
// `swapped`; output 2 of the sums and 5 of the differences m - i delta, 4 and 1 m + i delta, or
// the other way round where `turned`.
template <class T>
inline Column<T> model6(const Column<T>& x, bool swapped, bool turned) {
  // `swapped` reverses the difference and `turned` reverses the sign of i. Set together they
  // cancel and give the same forward transform in the order of another kernel; set alone, either
  // one gives the mirrored transform. The bracket returns output 0, then the output that takes m -
  // i delta, then the one that takes m + i delta, before any turning.
  const auto three = [&](Cx<T> u0, Cx<T> u1, Cx<T> u2) {
    const Cx<T> s = u1 + u2;
    const Cx<T> m = fma_minus(u0, 0.5, s);
    const Cx<T> delta = times(0.8660254037844386, swapped ? u1 - u2 : u2 - u1);
    return std::array<Cx<T>, 3>{u0 + s, turned ? plus_i(m, delta) : minus_i(m, delta),
                                turned ? minus_i(m, delta) : plus_i(m, delta)};
  };
  const auto sums = three(x[0] + x[3], x[2] + x[5], x[4] + x[1]);
  // The last pair is x4 - x1, not x1 - x4: with w the sixth root, w^4 = -w, so x4 w^4 + x1 w = (x4
  // - x1) w^4. The same rule gives x2 - x5. With these signs no twiddle factor is left between the
  // 2-point and the 3-point stage.
  const auto differences = three(x[0] - x[3], x[2] - x[5], x[4] - x[1]);
  // The even outputs come from the sums and the odd ones from the differences. The odd ones are
  // taken in the order 2, 0, 1, because outputs 1, 3 and 5 are 3-point outputs 2, 0 and 1 of the
  // differences.
  return {sums[0], differences[2], sums[1], differences[0], sums[2], differences[1]};
}

// 7 by conjugate pairs, d_j = t_(7-j) - t_j, or t_j - t_(7-j) where `swapped`, and
// y_k = A_k + i B_k, or A_k - i B_k where `turned`.
template <class T>
inline Column<T> model7(const Column<T>& t, bool swapped = false, bool turned = false) {
  // The factors are nested, so a real weight is a product of several. Row 1 unfolds to t0 - c3 s3
  // + c3 c2 s1 - c3 c2 c1 s2, with weights 0.9010, 0.6235 and 0.2225. Changing one constant shifts
  // each weight further inside the chain.
  const T c1 = 0.35689586789220945, c2 = 0.6920214716300959, c3 = 0.9009688679024191;
  const T c4 = 0.5549581320873712, c5 = 0.8019377358048383, c6 = 0.9749279121818236;
  Cx<T> s[4], d[4];
  for (int j = 1; j <= 3; ++j)
    s[j] = t[j] + t[7 - j], d[j] = swapped ? t[j] - t[7 - j] : t[7 - j] - t[j];
  // One chain serves the three cosine rows; only the order of the pair sums changes. The first
  // argument is the one with the largest weight, the last the one with the smallest, and the signs
  // alternate from -, + to -.
  const auto a = [&](Cx<T> p, Cx<T> q, Cx<T> r) {
    return fma_minus(t[0], c3, fma_minus(p, c2, fma_minus(q, c1, r)));
  };
  const Cx<T> a1 = a(s[3], s[1], s[2]), a2 = a(s[2], s[3], s[1]), a3 = a(s[1], s[2], s[3]);
  // c6 is left out of the chain and applied by one rounded product at the end, so the innermost
  // difference goes through three factors: c6 c5 c4 for d3 in this row.
  const Cx<T> b1 = times(c6, fma_plus(d[2], c5, fma_plus(d[1], c4, d[3])));
  const Cx<T> b2 = times(c6, fma_minus(d[1], c5, fma_plus(d[3], c4, d[2])));
  const Cx<T> b3 = times(c6, fma_minus(d[3], c5, fma_minus(d[2], c4, d[1])));
  // Outputs 1 to 3 pass true, their partners 6 to 4 pass false. As in model6, `turned` with
  // `swapped` restores the forward transform, and one of them alone mirrors it.
  const auto pair = [&](Cx<T> a, Cx<T> b, bool first) {
    return first != turned ? plus_i(a, b) : minus_i(a, b);
  };
  return {
      t[0] + (s[1] + (s[2] + s[3])), pair(a1, b1, true),  pair(a2, b2, true), pair(a3, b3, true),
      pair(a3, b3, false),           pair(a2, b2, false), pair(a1, b1, false)};
}

template <class T>
inline Column<T> model8(const Column<T>& t) {
  const T r = 0.7071067811865476;
  Column<T> b(4), a(4);
  // The sums carry the even outputs and the differences the odd ones. The even half is handed to
  // model4 unchanged, so any change to the order of operations in model4 also changes this
  // network.
  for (int j = 0; j < 4; ++j) b[j] = t[j] + t[j + 4], a[j] = t[j] - t[j + 4];
  const Column<T> even = model4(b);
  const Cx<T> p = a[1] - a[3], q = a[1] + a[3];
  // The rotations by odd eighths are not applied to a[1] and a[3] separately: their sum and
  // difference go in as one fused product each. u and v hold the two sides of an output pair, so
  // each of the four fused values is used by two outputs.
  const Cx<T> u1 = fma_plus(a[0], r, p), u3 = fma_minus(a[0], r, p);
  const Cx<T> v1 = fma_plus(a[2], r, q), v3 = fma_minus(a[2], r, q);
  // Output 3 takes plus_i and output 5 minus_i, the opposite of outputs 1 and 7, because at index
  // 3 the input a[2] has the weight +i instead of -i.
  return {even[0], minus_i(u1, v1), even[1], plus_i(u3, v3),
          even[2], minus_i(u3, v3), even[3], plus_i(u1, v1)};
}

// The factors g_1 ... g_16 of the chains of 9, which 27 takes too.
inline constexpr double nine_chain[17] = {0,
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

// 3 x 3 over the residues modulo 3, the inner twiddles multiplied out into chains.
template <class T>
inline Column<T> model9(const Column<T>& t) {
  T g[17];
  // The table is kept in double and rounded to T here, once per factor. Slot 0 is a filler, so
  // that g[1] to g[16] keep the numbers of the chains.
  for (int i = 0; i < 17; ++i) g[i] = T(nine_chain[i]);
  const T sigma = 0.8660254037844386;
  Cx<T> z[3], m[3];
  for (int r = 0; r < 3; ++r) {
    const Cx<T> s = t[r + 3] + t[r + 6];
    z[r] = t[r] + s;
    m[r] = fma_minus(t[r], 0.5, s);
  }
  // The three differences do not run the same way: d0 and d2 take the later input first, d1 the
  // earlier one. The signs inside the chains below are set for exactly this choice, so turning one
  // difference round means changing each step that uses it.
  const Cx<T> d0 = t[6] - t[3], d1 = t[4] - t[7], d2 = t[8] - t[5];
  // The sums of the residue classes give outputs 0, 3 and 6 by a plain 3-point transform. The
  // remaining six outputs use only the centres m and the differences d.
  const Column<T> y036 = radix3(z[0], z[1], z[2]);
  // p1, p2, q1 and q2 are rotations with the larger weight factored out. They are built for row 1
  // but also used by row 4, through u and q3, so they have to stay unscaled until both rows have
  // taken them.
  const Cx<T> p1 = fma_minus(m[1], g[1], d1), p2 = fma_plus(d2, g[2], m[2]);
  const Cx<T> u = fma_plus(p2, g[3], p1), a1 = fma_plus(m[0], g[4], u);
  const Cx<T> q1 = fma_plus(d1, g[5], m[1]), q2 = fma_minus(m[2], g[6], d2);
  const Cx<T> q3 = fma_plus(q2, g[7], q1);
  const Cx<T> b1 = times(g[9], fma_minus(q3, g[8], d0));
  // Row 2 shares nothing with the other rows and is one straight chain. The innermost m[1] is
  // weighted by g13 g12 g11 g10 = 0.9397 * 0.9076 * 0.3473 * 0.5863 = 0.1736, with a plus sign
  // after four subtractions.
  const Cx<T> a2 = fma_minus(
      m[0], g[13], fma_minus(m[2], g[12], fma_minus(d1, g[11], fma_minus(d2, g[10], m[1]))));
  const Cx<T> b2 = times(
      g[9],
      fma_plus(fma_minus(m[1], g[16], fma_minus(d2, g[15], fma_minus(m[2], g[14], d1))), g[8], d0));
  // Row 4 reuses u with the factor -1/2 and q3 with the factor 2/3 instead of rotating again. That
  // makes it depend on the exact rounding of row 1: a change there moves outputs 4 and 5 too.
  const Cx<T> a4 = fma_plus(m[0], g[4], fma_minus(fma_minus(q2, g[7], q1), 0.5, u));
  const Cx<T> b4 =
      times(sigma, fma_plus(d0, g[4], fma_plus(fma_minus(p2, g[3], p1), 0.6666666666666666, q3)));
  // The pairs are (1, 8), (2, 7) and (5, 4). In the last one the lower index takes plus_i, since
  // b4 comes out with the opposite sign to b1 and b2.
  return {y036[0],         minus_i(a1, b1), minus_i(a2, b2), y036[1],       plus_i(a4, b4),
          minus_i(a4, b4), y036[2],         plus_i(a2, b2),  plus_i(a1, b1)};
}

// 10 = 2 x 5: radix-5 of the sums and of the differences of (t_2j, t_(2j+5)) mod 10, output k2
// of branch k1 at (5 k1 + 6 k2) mod 10.
template <class T>
inline Column<T> model10(const Column<T>& t) {
  Column<T> b(5), a(5), y(10);
  for (int j = 0; j < 5; ++j) {
    // 2 and 5 share no factor, so this index map removes the twiddles between the stages. For j =
    // 3 the pair is t6 and t[11 mod 10] = t1, in this order, which fixes the sign of the
    // difference.
    b[j] = t[2 * j % 10] + t[(2 * j + 5) % 10];
    a[j] = t[2 * j % 10] - t[(2 * j + 5) % 10];
  }
  const Column<T> even = model5(b), odd = model5(a);
  // For k = 2 the sums fill y[12 mod 10] = y2 and the differences y[17 mod 10] = y7. Over k = 0 to
  // 4 the sums reach 0, 6, 2, 8, 4 and the differences 5, 1, 7, 3, 9, so each output is written
  // once.
  for (int k = 0; k < 5; ++k) y[6 * k % 10] = even[k], y[(5 + 6 * k) % 10] = odd[k];
  return y;
}

// 11 by conjugate pairs, d_j = t_(11-j) - t_j; `running` sums output 0 from t_0 onward, as the
// backward kernel does.
template <class T>
inline Column<T> model11(const Column<T>& t, bool running, int regrouped = 4) {
  const T c[6] = {0,
                  0.3425847256816375,
                  0.6343562706824245,
                  0.7784344533346518,
                  0.8767688310025893,
                  0.9594929736144974};
  const T sn[6] = {0,
                   0.5211085581132027,
                   0.7153703234534298,
                   0.8308300260037729,
                   0.9189859472289947,
                   0.9898214418809327};
  // r is sn[1] sn[2] = 0.52111 * 0.71537 = 0.37279 in one factor. The regrouped rows use it to
  // hang the last term directly on the sum, where the plain form nests it two steps deep.
  const T r = 0.3727855977717922;
  Cx<T> s[6], d[6];
  for (int j = 1; j <= 5; ++j) s[j] = t[j] + t[11 - j], d[j] = t[11 - j] - t[j];
  // Row k lists the pairs by falling cosine weight, and each row is a permutation of 1 to 5. In
  // row 1 the weights of pairs 5, 1, 4, 2, 3 are 0.9595, 0.8413, 0.6549, 0.4154 and 0.1423 with
  // alternating signs. Row 0 is a filler and is not read.
  const int order[6][5] = {
      {}, {5, 1, 4, 2, 3}, {3, 5, 2, 1, 4}, {2, 4, 5, 3, 1}, {4, 3, 1, 5, 2}, {1, 2, 3, 4, 5}};
  Cx<T> a[6];
  for (int k = 1; k <= 5; ++k) {
    const int* j = order[k];
    a[k] = fma_minus(
        t[0], c[5],
        fma_minus(
            s[j[0]], c[4],
            fma_minus(s[j[1]], c[3], fma_minus(s[j[2]], c[2], fma_minus(s[j[3]], c[1], s[j[4]])))));
  }
  Cx<T> b[6];
  // Each sine row has its own signs and is written out, unlike the cosine rows. The difference
  // with the largest sine leads, and sn[5] is applied last as a bare product.
  b[1] = times(sn[5],
               fma_plus(d[3], sn[4],
                        fma_plus(d[2], sn[3], fma_plus(d[4], sn[2], fma_plus(d[1], sn[1], d[5])))));
  b[2] = times(
      sn[5], fma_minus(d[4], sn[4],
                       fma_plus(d[1], sn[3], fma_minus(d[2], sn[2], fma_plus(d[5], sn[1], d[3])))));
  // `regrouped` picks at most one row to compute with r; row 3 here or row 4 below. Both forms are
  // equal in exact arithmetic and differ in rounding only. With a value other than 3 or 4 both
  // rows stay fully nested.
  b[3] =
      regrouped == 3
          ? times(sn[5], fma_minus(d[1], sn[4],
                                   fma_minus(d[3], sn[3],
                                             fma_minus(fma_plus(d[5], sn[2], d[4]), r, d[2]))))
          : times(sn[5], fma_minus(d[1], sn[4],
                                   fma_minus(d[3], sn[3],
                                             fma_plus(d[5], sn[2], fma_minus(d[4], sn[1], d[2])))));
  b[4] =
      regrouped == 4
          ? times(sn[5],
                  fma_plus(d[2], sn[4],
                           fma_minus(d[5], sn[3], fma_plus(fma_plus(d[1], sn[2], d[3]), r, d[4]))))
          : times(sn[5], fma_plus(d[2], sn[4],
                                  fma_minus(d[5], sn[3],
                                            fma_plus(d[1], sn[2], fma_plus(d[3], sn[1], d[4])))));
  b[5] = times(sn[5], fma_minus(d[5], sn[4],
                                fma_minus(d[4], sn[3],
                                          fma_minus(d[3], sn[2], fma_minus(d[2], sn[1], d[1])))));
  Column<T> y(11);
  // Both orders add the same six terms but round differently: running goes from t0 upward, the
  // other form adds s5 to s4 first and t0 last. Only output 0 depends on this flag.
  y[0] = running ? ((((t[0] + s[1]) + s[2]) + s[3]) + s[4]) + s[5]
                 : t[0] + (s[1] + (s[2] + (s[3] + (s[4] + s[5]))));
  for (int k = 1; k <= 5; ++k) {
    // In rows 2 and 4 the leading difference has a negative sine, so b[k] holds the negated sine
    // sum and the signs of the pair are exchanged. Rows 1, 3 and 5 lead with a positive one.
    const bool odd = k % 2 == 1;
    y[k] = odd ? plus_i(a[k], b[k]) : minus_i(a[k], b[k]);
    y[11 - k] = odd ? minus_i(a[k], b[k]) : plus_i(a[k], b[k]);
  }
  return y;
}

// The outputs of 12 = 3 x 4 from the radix-3 reductions (alpha, beta, gamma) of the groups
// (t_3g, t_(3g+4), t_(3g+8)) mod 12: sums T, centres H = alpha - (beta + gamma) / 2 fused and
// differences D, beta - gamma where `beta_first`. g - i h is turn(g, h, true), g + i h turn(g, h,
// false).
template <class T>
struct Groups12 {
  // Slot n belongs to group n in all three arrays. t feeds outputs 0, 3, 6 and 9, while h and d
  // together feed the other eight. d is not yet multiplied by sqrt(3) / 2.
  Cx<T> t[4], h[4], d[4];
};

template <class T>
inline Groups12<T> groups12(const Column<T>& x, std::array<bool, 4> beta_first) {
  Groups12<T> g;
  for (int n = 0; n < 4; ++n) {
    // Group 3 wraps round: it is x9, x[13 mod 12] = x1 and x[17 mod 12] = x5. With this choice the
    // 3-point and 4-point stages need no twiddles between them.
    const Cx<T> a = x[3 * n], b = x[(3 * n + 4) % 12], c = x[(3 * n + 8) % 12];
    const Cx<T> s = b + c;
    g.t[n] = a + s;
    g.h[n] = fma_minus(a, 0.5, s);
    g.d[n] = beta_first[n] ? b - c : c - b;
  }
  return g;
}

// Lets a model choose the sign of i at run time, so one text serves both directions. Calls come in
// pairs with `minus` and its negation, one for output k and one for 12 - k.
template <class T>
inline Cx<T> turn(Cx<T> g, Cx<T> h, bool minus) {
  return minus ? minus_i(g, h) : plus_i(g, h);
}

// AVX-512 double's first 12: D_g = gamma - beta, but D_3 = x1 - x5; K and G plain products of
// the sums of the D, V, V', W and W' fused steps. Backward, every difference the other way round,
// the fused steps of V and W with the other sign, and only the outputs of T, V and W turned; where
// `mirrored` (AVX2's twiddled 12), the same steps and every output turned.
template <class T>
inline Column<T> model12_first(const Column<T>& x, bool backward, bool mirrored) {
  const T s = 0.8660254037844386;
  // With `backward` false, `mirrored` changes nothing: both `reversed` and `turned_sums` are then
  // false. Backward, exactly one way of mirroring applies to the differences: either they are
  // reversed at the source or the outputs that use them are turned.
  const bool reversed = backward && !mirrored;
  // D_3 runs against the other three in both directions. That is why K and G below contain d[1] -
  // d[3] where the fused steps contain d[1] + d[3].
  const Groups12<T> g = groups12(x, {reversed, reversed, reversed, !reversed});
  const auto& d = g.d;
  const bool turned = backward, turned_sums = backward && mirrored;
  Column<T> y(12);
  y[0] = (g.t[0] + g.t[2]) + (g.t[1] + g.t[3]), y[6] = (g.t[0] + g.t[2]) - (g.t[1] + g.t[3]);
  // Group n holds the indices congruent to -n modulo 4: group 1 is x3, x7, x11, all 3 modulo 4.
  // Its weight in output 3 is therefore +i instead of -i, and the forward form takes plus_i here.
  y[3] = turn(g.t[0] - g.t[2], g.t[1] - g.t[3], turned);
  y[9] = turn(g.t[0] - g.t[2], g.t[1] - g.t[3], !turned);
  const Cx<T> e = g.h[0] + g.h[2], f = g.h[1] + g.h[3];
  // k serves outputs 4 and 8, gg outputs 2 and 10. When the differences are reversed both already
  // carry the changed sign, so these four outputs must not be turned as well; `turned_sums` is
  // false in that case.
  const Cx<T> k = times(s, (d[0] + d[2]) + (d[1] - d[3]));
  const Cx<T> gg = times(s, (d[1] - d[3]) - (d[0] + d[2]));
  y[4] = turn(e + f, k, turned_sums), y[8] = turn(e + f, k, !turned_sums);
  y[2] = turn(e - f, gg, turned_sums), y[10] = turn(e - f, gg, !turned_sums);
  const Cx<T> h02 = g.h[0] - g.h[2], h13 = g.h[1] - g.h[3];
  const Cx<T> d13 = d[1] + d[3], d02 = d[0] - d[2];
  // Reversing the differences negates d13 and d02, and the opposite fused sign undoes that, so v,
  // v_, w and w_ have the same values in either direction. Outputs 1, 5, 7 and 11 are then
  // mirrored by `turned` alone.
  const Cx<T> v = reversed ? fma_minus(h02, s, d13) : fma_plus(h02, s, d13);
  const Cx<T> v_ = reversed ? fma_plus(h02, s, d13) : fma_minus(h02, s, d13);
  const Cx<T> w = reversed ? fma_plus(h13, s, d02) : fma_minus(h13, s, d02);
  const Cx<T> w_ = reversed ? fma_minus(h13, s, d02) : fma_plus(h13, s, d02);
  y[1] = turn(v, w, !turned), y[11] = turn(v, w, turned);
  y[5] = turn(v_, w_, !turned), y[7] = turn(v_, w_, turned);
  return y;
}

// The 12 of AVX-512 double's twiddled pass: Delta_g = gamma - beta, E+- and F+- fused steps onto
// the differences of the centres, H+- plain products; backward every output turned.
template <class T>
inline Column<T> model12_by_groups(const Column<T>& x, bool backward) {
  const T s = 0.8660254037844386;
  // The empty list makes all four flags false, so each difference is gamma - beta, group 3
  // included. d[1] - d[3] here plays the part that d[1] + d[3] has in model12_first.
  const Groups12<T> g = groups12(x, {});
  const auto& d = g.d;
  Column<T> y(12);
  y[0] = (g.t[0] + g.t[2]) + (g.t[3] + g.t[1]), y[6] = (g.t[0] + g.t[2]) - (g.t[3] + g.t[1]);
  y[3] = turn(g.t[0] - g.t[2], g.t[1] - g.t[3], backward);
  y[9] = turn(g.t[0] - g.t[2], g.t[1] - g.t[3], !backward);
  const Cx<T> m02 = g.h[0] - g.h[2], m13 = g.h[1] - g.h[3];
  // The product with sqrt(3) / 2 is fused onto the differences of the centres, so these four
  // outputs have no separately rounded product. Each of the values e and f is shared by outputs k
  // and 12 - k.
  const Cx<T> e_plus = fma_plus(m02, s, d[1] - d[3]), e_minus = fma_minus(m02, s, d[1] - d[3]);
  const Cx<T> f_plus = fma_plus(m13, s, d[0] - d[2]), f_minus = fma_minus(m13, s, d[0] - d[2]);
  const Cx<T> g_plus = (g.h[0] + g.h[2]) + (g.h[3] + g.h[1]);
  const Cx<T> g_minus = (g.h[0] + g.h[2]) - (g.h[3] + g.h[1]);
  // These two factors are applied by a bare product, with one more rounding than in the steps
  // above. Their outputs 2, 4, 8 and 10 use the sums and differences of whole groups.
  const Cx<T> h_plus = times(s, (d[1] + d[3]) + (d[0] + d[2]));
  const Cx<T> h_minus = times(s, (d[1] + d[3]) - (d[0] + d[2]));
  y[1] = turn(e_plus, f_minus, !backward), y[11] = turn(e_plus, f_minus, backward);
  y[7] = turn(e_minus, f_plus, backward), y[5] = turn(e_minus, f_plus, !backward);
  y[4] = turn(g_plus, h_plus, backward), y[8] = turn(g_plus, h_plus, !backward);
  y[2] = turn(g_minus, h_minus, backward), y[10] = turn(g_minus, h_minus, !backward);
  return y;
}

// AVX2 single's first 12 by triples (b, u, v): D = u - v, G and H fused steps onto the differences
// of the B, the sums of the D in plain products; backward every output turned.
template <class T>
inline Column<T> model12_by_triples(const Column<T>& x, bool backward) {
  const T s = 0.8660254037844386;
  // All differences are beta - gamma, the negatives of those in model12_by_groups. This is why g1,
  // built with a minus, goes to outputs 1 and 11, for which the other model uses a plus.
  const Groups12<T> g = groups12(x, {true, true, true, true});
  const auto& a = g.t;
  const auto& b = g.h;
  const auto& d = g.d;
  Column<T> y(12);
  y[0] = (a[0] + a[2]) + (a[1] + a[3]), y[6] = (a[0] + a[2]) - (a[1] + a[3]);
  y[3] = turn(a[0] - a[2], a[1] - a[3], backward), y[9] = turn(a[0] - a[2], a[1] - a[3], !backward);
  const Cx<T> b02 = b[0] - b[2], b13 = b[1] - b[3];
  const Cx<T> g1 = fma_minus(b02, s, d[1] - d[3]), g2 = fma_plus(b02, s, d[1] - d[3]);
  const Cx<T> h1 = fma_minus(b13, s, d[0] - d[2]), h2 = fma_plus(b13, s, d[0] - d[2]);
  y[11] = turn(g1, h2, backward), y[1] = turn(g1, h2, !backward);
  y[7] = turn(g2, h1, backward), y[5] = turn(g2, h1, !backward);
  const Cx<T> sum_b = (b[0] + b[2]) + (b[1] + b[3]), difference_b = (b[0] + b[2]) - (b[1] + b[3]);
  const Cx<T> sum_d = times(s, (d[0] + d[2]) + (d[1] + d[3]));
  const Cx<T> difference_d = times(s, (d[0] + d[2]) - (d[1] + d[3]));
  // sum_d has the opposite sign to h_plus of model12_by_groups, so outputs 4 and 8 exchange their
  // signs of i. difference_d also subtracts its halves the other way round, which cancels the
  // change, so outputs 2 and 10 keep theirs.
  y[8] = turn(sum_b, sum_d, backward), y[4] = turn(sum_b, sum_d, !backward);
  y[2] = turn(difference_b, difference_d, backward);
  y[10] = turn(difference_b, difference_d, !backward);
  return y;
}

// 13 over the cosets of {1, 3, 9}: fma(k, a, b) = k a + b, fnma(k, a, b) = b - k a and
// fms(k, a, b) = k a - b, each with one rounding.
template <class T>
inline Column<T> model13(const Column<T>& t) {
  // These adapters only reorder the arguments, so that the factor comes first and the addend last.
  // Mixing them up with fma_plus(u, k, v) would multiply the wrong operand.
  const auto fma = [](T k, Cx<T> a, Cx<T> b) { return fma_plus(b, k, a); };
  const auto fnma = [](T k, Cx<T> a, Cx<T> b) { return fma_minus(b, k, a); };
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  const T h = 0.8660254037844386;
  const T k[20] = {0,
                   0.2261094450357824,
                   0.30147926004770986,
                   0.5149187780863158,
                   0.6865583707817543,
                   0.2517685164318833,
                   0.5817047785105157,
                   0.8595425350987749,
                   0.7693388175729806,
                   0.3027756377319947,
                   0.03863295464434817,
                   0.6122646503767566,
                   0.853480001859824,
                   0.5220263851612751,
                   0.9578059925946651,
                   0.6004772719326653,
                   0.3004626062886658,
                   0.5165207806234897,
                   0.9041762219908482,
                   0.5751407294740031};
  // This is 2 k[5]. It appears where a row takes the double of what the other rows subtract: h5
  // takes h2 with -k[5] and h6 takes it with +2 k[5], so the three rows built on them cancel in
  // their sum.
  const T k5x2 = 0.5035370328637666;
  const Cx<T> a1 = t[9] + t[3], b1 = t[9] - t[3], a2 = t[7] + t[2], b2 = t[7] - t[2];
  const Cx<T> a3 = t[8] + t[5], b3 = t[8] - t[5], a4 = t[10] + t[4], b4 = t[10] - t[4];
  const Cx<T> a5 = t[11] + t[6], b5 = t[11] - t[6];
  // The differences lie within one coset, yet combined they give sums of inverse pairs: e1 = (t10
  // - t4) - (t9 - t3) = (t10 + t3) - (t9 + t4), and 10 + 3 = 9 + 4 = 13. So the e values belong to
  // the cosine side, and the g values, which add b1 and b4, to the sine side.
  const Cx<T> e1 = b4 - b1, e2 = b5 - b2, e3 = e1 - e2, e4 = e1 + e2;
  const Cx<T> f1 = a2 + a5, f2 = t[1] + a1, f3 = fnma(0.5, a1, t[1]);
  // f6 is a4 / 2 - t12, the negated centre of its coset. Therefore f10 = f3 - f6 is the sum of the
  // two centres and f11 = f3 + f6 their difference, opposite to what the signs suggest.
  const Cx<T> f4 = a3 + f1, f5 = fnma(0.5, f1, a3), f6 = fms(0.5, a4, t[12]), f7 = t[12] + a4;
  const Cx<T> f8 = f2 + f7, f9 = f2 - f7, f10 = f3 - f6, f11 = f3 + f6, f12 = f8 - f4,
              f13 = f4 + f8;
  // f13 is the sum of t1 to t12. f14 takes t0 minus a twelfth of it, the common part of the other
  // twelve outputs, which the steps below only shift.
  const Cx<T> y0 = t[0] + f13, f14 = fnma(0.08333333333333333, f13, t[0]);
  const Cx<T> f15 = f5 + f10, f16 = f10 - f5;
  const Cx<T> g1 = b1 + b4, g2 = b2 + b5, g3 = fnma(0.5, g2, b3), g4 = b3 + g2;
  const Cx<T> g5 = fnma(h, g1, g3), g6 = fma(h, g1, g3), g7 = a5 - a2;
  const Cx<T> g8 = fnma(h, g7, f11), g9 = fma(h, g7, f11);
  // The h steps produce the cosine side c1 to c6 and the j steps the sine side u1 to u6. The two
  // sides share no value after the f and g lines, so a change in one cannot affect the other.
  const Cx<T> h1 = fnma(k[1], e4, f15), h2 = fma(k[2], f15, e4);
  const Cx<T> h3 = fnma(k[3], e3, f16), h4 = fma(k[4], f16, e3);
  const Cx<T> h5 = fnma(k[5], h2, f14), h6 = fma(k5x2, h2, f14);
  // h7 and h8 rotate f12 and h3 against each other, and h9 and h10 do the same for h1 and h4. In
  // each couple both results need the unrotated inputs.
  const Cx<T> h7 = fma(k[6], f12, h3), h8 = fnma(k[7], h3, f12);
  const Cx<T> h9 = fnma(k[8], h4, h1), h10 = fma(k[8], h4, h1);
  const Cx<T> h11 = fma(k[16], h8, h5), h12 = fnma(k[16], h8, h5);
  const Cx<T> c1 = fma(k[17], h7, h6), c5 = fnma(k[17], h7, h6);
  const Cx<T> c2 = fma(k5x2, h10, h12), c6 = fnma(k5x2, h10, h12);
  const Cx<T> c3 = fma(k5x2, h9, h11), c4 = fnma(k5x2, h9, h11);
  const Cx<T> j1 = fnma(k[9], f9, g4), j2 = fma(k[9], g4, f9);
  const Cx<T> j3 = fnma(k[10], g6, g9), j4 = fma(k[10], g9, g6);
  const Cx<T> j5 = fma(k[11], g8, g5), j6 = fnma(k[11], g5, g8);
  const Cx<T> j7 = fma(k[12], j5, j4), j8 = fnma(k[12], j5, j4);
  const Cx<T> j9 = fnma(k[13], j8, j1), j10 = fma(k[14], j1, j8);
  const Cx<T> j11 = fma(k[12], j6, j3), j12 = fnma(k[12], j6, j3);
  const Cx<T> j13 = fma(k[14], j2, j12), j14 = fnma(k[13], j12, j2);
  const Cx<T> j15 = fnma(k[18], j7, j14), j16 = fma(k[18], j7, j14);
  const Cx<T> j17 = fma(k[18], j11, j9), j18 = fnma(k[18], j11, j9);
  // The sine chains are left unscaled until here. The rows of j10 and j13 take k[15], the other
  // four k[19], and these six bare products are the only ones in this network.
  const Cx<T> u1 = times(k[15], j10), u5 = times(k[15], j13);
  const Cx<T> u2 = times(k[19], j16), u6 = times(k[19], j15);
  const Cx<T> u3 = times(k[19], j18), u4 = times(k[19], j17);
  // Outputs k and 13 - k share c and u. The signs are not uniform: outputs 1 and 3 take plus_i,
  // outputs 2, 4, 5 and 6 take minus_i, since the chains leave those sine values with opposite
  // signs.
  return {y0,
          plus_i(c1, u1),
          minus_i(c2, u2),
          plus_i(c3, u3),
          minus_i(c4, u4),
          minus_i(c5, u5),
          minus_i(c6, u6),
          plus_i(c6, u6),
          plus_i(c5, u5),
          plus_i(c4, u4),
          minus_i(c3, u3),
          plus_i(c2, u2),
          minus_i(c1, u1)};
}

// 14 = 2 x 7: the 7 of conjugate pairs on the sums and the differences of (t_2m, t_(2m+7)), its
// differences `swapped` and its outputs `turned` as model7's.
template <class T>
inline Column<T> model14(const Column<T>& t, bool swapped = false, bool turned = false) {
  Column<T> e(7), o(7), y(14);
  // For m = 4 the pair is t8 and t[15 mod 14] = t1. As in model10, the coprime index map leaves no
  // twiddles between the stages.
  for (int m = 0; m < 7; ++m)
    e[m] = t[2 * m] + t[(2 * m + 7) % 14], o[m] = t[2 * m] - t[(2 * m + 7) % 14];
  const Column<T> even = model7(e, swapped, turned), odd = model7(o, swapped, turned);
  // Both 7-point networks get the same two flags, so they are mirrored together or not at all. For
  // k = 3 the sums fill y[24 mod 14] = y10 and the differences y[31 mod 14] = y3.
  for (int k = 0; k < 7; ++k) y[8 * k % 14] = even[k], y[(7 + 8 * k) % 14] = odd[k];
  return y;
}

// 15 = 3 x 5: radix-3 reductions of (t_3j, t_(3j+5), t_(3j+10)), then the radix-5 parts of the
// centres and of the differences, the rotation by sqrt(3) / 2 folded into ka and kb.
template <class T>
inline Column<T> model15(const Column<T>& t) {
  const T h = 0.8660254037844386, k5 = 0.5590169943749475, phi = 0.6180339887498949;
  // ka is h s5 = 0.86603 * 0.95106 = 0.82364, and kb is h / s5 = 0.91059. With s5 taken out of Q1
  // and its relatives, s5 kb gives back h, so the product with sqrt(3) / 2 costs no step of its
  // own.
  const T s5 = 0.9510565162951535, ka = 0.823639103546332, kb = 0.9105929973100293;
  Column<T> a(5);
  Cx<T> m[5], d[5];
  for (int j = 0; j < 5; ++j) {
    const Cx<T> g = t[3 * j], p = t[(3 * j + 5) % 15], q = t[(3 * j + 10) % 15];
    const Cx<T> s = p + q;
    a[j] = g + s;
    m[j] = fma_minus(g, 0.5, s);
    d[j] = q - p;
  }
  // The group sums pass through model5 and become the outputs that are multiples of 3. The centres
  // m and the differences d stay apart until the H and Q lines join them.
  const Column<T> five = model5(a);
  const Cx<T> D1 = d[1] + d[4], D2 = d[2] + d[3], D3 = d[1] - d[4], D4 = d[2] - d[3];
  const Cx<T> D5 = D1 - D2, D6 = D1 + D2;
  const Cx<T> T1 = m[1] + m[4], T2 = m[2] + m[3], T3 = m[1] - m[4], T4 = m[2] - m[3];
  const Cx<T> T5 = T1 - T2, T6 = T1 + T2;
  const Cx<T> A1 = fma_minus(D4, phi, D3), A2 = fma_plus(D3, phi, D4);
  const Cx<T> A3 = fma_plus(T3, phi, T4), A4 = fma_minus(T4, phi, T3);
  const Cx<T> M = fma_minus(d[0], 0.25, D6), N = d[0] + D6, N_ = times(h, N);
  // B1 and B2 are cosine rows of the differences, B3 and B4 those of the centres; A1 to A4 are the
  // matching sine rows, still without s5. H crosses a centre row with a difference row, and Q does
  // the reverse.
  const Cx<T> B1 = fma_plus(M, k5, D5), B2 = fma_minus(M, k5, D5);
  const Cx<T> M_ = fma_minus(m[0], 0.25, T6), G = m[0] + T6;
  const Cx<T> B3 = fma_plus(M_, k5, T5), B4 = fma_minus(M_, k5, T5);
  const Cx<T> H1 = fma_plus(B3, ka, A2), H4 = fma_minus(B3, ka, A2);
  const Cx<T> Q1 = times(s5, fma_plus(A3, kb, B1)), Q1_ = times(s5, fma_minus(A3, kb, B1));
  const Cx<T> H2 = fma_minus(B4, ka, A1), H3 = fma_plus(B4, ka, A1);
  const Cx<T> Q2 = times(s5, fma_minus(A4, kb, B2)), Q2_ = times(s5, fma_plus(A4, kb, B2));
  Column<T> y(15);
  // k = 0 to 4 goes to 0, 6, 12, 3 and 9. The other ten outputs are written in pairs whose indices
  // add up to 15, each pair from one cosine and one sine value.
  for (int k = 0; k < 5; ++k) y[6 * k % 15] = five[k];
  y[5] = minus_i(G, N_), y[10] = plus_i(G, N_);
  y[1] = minus_i(H1, Q1_), y[14] = plus_i(H1, Q1_), y[11] = minus_i(H4, Q1), y[4] = plus_i(H4, Q1);
  y[8] = minus_i(H2, Q2_), y[7] = plus_i(H2, Q2_), y[2] = plus_i(H3, Q2), y[13] = minus_i(H3, Q2);
  return y;
}

// 16 by a radix-2 split: the 8 of the sums by a second split, the odd outputs from tangent-scaled
// pairs with cos(pi / 8) in the last fused step.
template <class T>
inline Column<T> model16(const Column<T>& x) {
  const T c = 0.92387953251128674, r = 0.70710678118654757, tt = 0.41421356237309503;
  Cx<T> s[8], d[8], e[4], f[4];
  // Two folds: d carries the eight odd outputs, and s folds again into e for outputs 0, 4, 8, 12
  // and f for 2, 6, 10, 14. The three branches do not share values after this.
  for (int j = 0; j < 8; ++j) s[j] = x[j] + x[j + 8], d[j] = x[j] - x[j + 8];
  for (int j = 0; j < 4; ++j) e[j] = s[j] + s[j + 4], f[j] = s[j] - s[j + 4];
  Column<T> y(16);
  y[0] = (e[0] + e[2]) + (e[1] + e[3]), y[8] = (e[0] + e[2]) - (e[1] + e[3]);
  y[4] = minus_i(e[0] - e[2], e[1] - e[3]), y[12] = plus_i(e[0] - e[2], e[1] - e[3]);
  // pp and qp form outputs 2 and 14, pm and qm outputs 6 and 10, in the same pattern as the odd
  // half of model8. Here f[2] takes the place of a[2].
  const Cx<T> pp = fma_plus(f[0], r, f[1] - f[3]), pm = fma_minus(f[0], r, f[1] - f[3]);
  const Cx<T> qp = fma_plus(f[2], r, f[1] + f[3]), qm = fma_minus(f[2], r, f[1] + f[3]);
  y[2] = minus_i(pp, qp), y[14] = plus_i(pp, qp), y[6] = plus_i(pm, qm), y[10] = minus_i(pm, qm);
  const Cx<T> ep = fma_plus(d[0], r, d[2] - d[6]), em = fma_minus(d[0], r, d[2] - d[6]);
  const Cx<T> fp = fma_plus(d[4], r, d[2] + d[6]), fm = fma_minus(d[4], r, d[2] + d[6]);
  // These pairs are rotated by tt only and lack the factor c. The last fused step supplies it: a
  // value taken with tt ends up weighted by c tt = 0.92388 * 0.41421 = 0.38268. Using u1 to u4
  // before that step would give wrongly scaled values.
  const Cx<T> u1 = fma_plus(d[5], tt, d[1]), u2 = fma_minus(d[1], tt, d[5]);
  const Cx<T> u3 = Cx<T>{std::fma(tt, d[3].re, -d[7].re), std::fma(tt, d[3].im, -d[7].im)};
  const Cx<T> u4 = fma_plus(d[3], tt, d[7]);
  const Cx<T> p = u1 + u4, q = u1 - u4, g = u2 + u3, h = u3 - u2;
  // The same four fused values are formed again for output 15, and likewise for the other pairs.
  // The inputs are identical, so the results are too, and an output and its partner share their
  // roundings.
  y[1] = minus_i(fma_plus(ep, c, g), fma_plus(fp, c, p));
  y[15] = plus_i(fma_plus(ep, c, g), fma_plus(fp, c, p));
  y[7] = plus_i(fma_minus(ep, c, g), fma_minus(fp, c, p));
  y[9] = minus_i(fma_minus(ep, c, g), fma_minus(fp, c, p));
  y[3] = plus_i(fma_plus(em, c, q), fma_plus(fm, c, h));
  y[13] = minus_i(fma_plus(em, c, q), fma_plus(fm, c, h));
  y[5] = minus_i(fma_minus(em, c, q), fma_minus(fm, c, h));
  y[11] = plus_i(fma_minus(em, c, q), fma_minus(fm, c, h));
  return y;
}

// 22 = 2 x 11: the 11 of row 3 regrouped on the sums of (t_2m, t_(2m+11)), of row 4 on their
// differences.
template <class T>
inline Column<T> model22(const Column<T>& t, bool backward) {
  Column<T> u(11), v(11), y(22);
  for (int m = 0; m < 11; ++m)
    u[m] = t[2 * m] + t[(2 * m + 11) % 22], v[m] = t[2 * m] - t[(2 * m + 11) % 22];
  // The halves differ in which sine row uses the merged factor r, so the two calls cannot be
  // exchanged. `backward` only selects the running sum, which affects y[0] and, through the
  // differences, y[11].
  const Column<T> even = model11(u, backward, 3), odd = model11(v, backward, 4);
  for (int k = 0; k < 11; ++k) y[12 * k % 22] = even[k], y[(11 + 12 * k) % 22] = odd[k];
  return y;
}

// 9 inside the first pass's 18, on the sums or on the differences of its 2-point stage.
template <class T>
inline Column<T> model9_of_18(const Column<T>& w, bool sums) {
  const T K[18] = {0,
                   0.85286853195244317,
                   0.89819757022257385,
                   0.72668159690567746,
                   0.20360485955485241,
                   0.31520746909590464,
                   0.96890879587423662,
                   0.15270364466613931,
                   0.43969262078590837,
                   0.42027662546120614,
                   0.8263518223330697,
                   0.90760373454795229,
                   0.60506915636530156,
                   0.93969262078590843,
                   0.98480775301220802,
                   0.87938524157181674,
                   0.6736481776669303,
                   0.74222719896855915};
  const T h = 0.8660254037844386, two_thirds = 0.66666666666666663;
  const auto fma = [](T k, Cx<T> a, Cx<T> b) { return fma_plus(b, k, a); };  // k a + b
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {                               // k a - b
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  const auto neg = [](Cx<T> a) { return Cx<T>{-a.re, -a.im}; };
  // S, P and Q are the sums, centres and differences of the residue classes modulo 3. S alone
  // gives outputs 0, 3 and 6; P and Q give the others through the cosine values R and the sine
  // values I.
  Cx<T> S[3], P[3], Q[3];
  for (int r = 0; r < 3; ++r) {
    const Cx<T> pair = w[r + 3] + w[r + 6];
    S[r] = w[r] + pair;
    P[r] = fma_minus(w[r], 0.5, pair);
    Q[r] = w[r + 3] - w[r + 6];
  }
  const Cx<T> y0 = S[0] + (S[1] + S[2]);
  const Cx<T> middle = fma_minus(S[0], 0.5, S[1] + S[2]), Z = times(h, S[1] - S[2]);
  // The a values are rotations shared by the rows of both branches, each with the larger weight
  // factored out. `fms` appears where the heavier operand has to be subtracted instead of added.
  const Cx<T> a1 = fma_minus(P[1], K[3], Q[1]), a2 = fms(K[4], P[2], Q[2]),
              a3 = fma(K[4], P[1], Q[1]);
  const Cx<T> a4 = fma_minus(P[2], K[5], Q[2]), a5 = fma(K[6], P[1], Q[1]),
              a6 = fma_plus(P[2], K[7], Q[2]);
  const Cx<T> m1 = fma(K[2], a1, a2);
  Cx<T> R1, I1, R2, I2, R4, I4;
  if (sums) {
    const Cx<T> b1 = fma_minus(P[2], K[8], Q[1]);
    // Negation is exact, so `neg` adds no rounding. It is used where a step yields the negative of
    // what the following steps expect.
    const Cx<T> b2 = neg(fma_plus(Q[2], K[9], b1));
    const Cx<T> b3 = fma_minus(P[1], K[10], b2);
    R1 = fma_plus(P[0], K[1], m1);
    I1 = times(h, fma_plus(Q[0], K[13], fma_plus(fma(K[11], a3, a4), K[12], b3)));
    R2 = fma_minus(P[0], K[13], fma_minus(a4, K[11], a3));
    I2 = times(K[14], fma_minus(b3, K[15], Q[0]));
    R4 = fma_plus(P[0], K[1], fma_minus(a6, K[16], fma(K[17], m1, a5)));
    I4 = times(h, fma_minus(Q[0], K[1],
                            fma_plus(fma_minus(a2, K[2], a1), two_thirds, fma(K[16], a5, a6))));
  } else {
    const Cx<T> a7 = fma_minus(P[1], K[7], Q[1]);
    const Cx<T> e = neg(fma(K[9], P[2], Q[2]));
    R1 = fma_plus(P[0], K[1], m1);
    // Here Q[0] enters by K[15] and leaves by K[14]: 0.87939 * 0.98481 = 0.86603, which is h. The
    // branch for the sums gives Q[0] the factor 1 inside and h outside, so the weight is the same.
    I1 = times(K[14], fma_plus(fma_plus(a6, K[16], a5), K[15], Q[0]));
    R2 = fma_minus(P[0], K[1], fma_plus(fma_minus(a6, K[16], a5), 0.5, m1));
    I2 = neg(times(
        h, fma_plus(Q[0], K[1],
                    fma_minus(fma_minus(a2, K[2], a1), two_thirds, fma_plus(a6, K[16], a5)))));
    R4 = fma_minus(P[0], K[1], fma(K[10], fma_minus(e, two_thirds, fma_minus(a4, K[11], a3)), a7));
    I4 = times(h, fma_minus(Q[0], K[13],
                            fma_minus(a4, K[11], fms(two_thirds, fma_minus(a7, K[10], e), a3))));
  }
  return {y0,
          minus_i(R1, I1),
          minus_i(R2, I2),
          minus_i(middle, Z),
          minus_i(R4, I4),
          plus_i(R4, I4),
          plus_i(middle, Z),
          plus_i(R2, I2),
          plus_i(R1, I1)};
}

// 9 inside the twiddled passes' 18, its chains row by row.
template <class T>
inline Column<T> model9_of_18_twiddled(const Column<T>& c, bool sums) {
  const T k[19] = {0,
                   0.984807753012208,
                   0.9396926207859084,
                   0.8528685319524432,
                   0.8793852415718167,
                   0.2036048595548524,
                   0.1527036446661393,
                   0.42027662546120614,
                   0.31520746909590464,
                   0.9689087958742366,
                   0.7266815969056775,
                   0.8981975702225738,
                   0.7422271989685592,
                   0.6736481776669303,
                   0.8263518223330697,
                   0.4396926207859084,
                   0.9076037345479523,
                   0.6050691563653016,
                   0.6666666666666666};
  const T h = 0.8660254037844386;
  const auto fms = [](T f, Cx<T> a, Cx<T> b) {  // f a - b
    return Cx<T>{std::fma(f, a.re, -b.re), std::fma(f, a.im, -b.im)};
  };
  Cx<T> sg[3], m[3], d[3];
  for (int r = 0; r < 3; ++r) {
    const Cx<T> p = c[r + 3] + c[r + 6];
    sg[r] = c[r] + p;
    m[r] = fma_minus(c[r], 0.5, p);
    // The difference is taken the later input first, the reverse of Q in model9_of_18.
    // Consequently y[3] takes plus_i with V, and the signs in the chains below are not those of
    // the other model.
    d[r] = c[r + 6] - c[r + 3];
  }
  Column<T> y(9);
  y[0] = sg[0] + (sg[1] + sg[2]);
  const Cx<T> middle = fma_minus(sg[0], 0.5, sg[1] + sg[2]), V = times(h, sg[2] - sg[1]);
  y[3] = plus_i(middle, V), y[6] = minus_i(middle, V);
  // The two branches are different chains for the same 9-point transform. In the first one d[0]
  // enters all three sine values with a plus sign.
  if (sums) {
    const Cx<T> u1 = fms(k[9], m[1], d[1]), u2 = fma_plus(m[1], k[10], d[1]);
    const Cx<T> u3 = fma_plus(m[2], k[15], d[1]), u4 = fma_minus(d[2], k[7], u3);
    const Cx<T> u5 = fms(k[5], m[1], d[1]), u6 = fma_plus(d[2], k[5], m[2]);
    const Cx<T> u7 = fma_minus(m[1], k[14], u4), u8 = fma_plus(m[2], k[8], d[2]);
    const Cx<T> u9 = fma_minus(m[2], k[6], d[2]), u10 = fma_plus(u8, k[16], u5);
    const Cx<T> u11 = fma_minus(u8, k[16], u5), u12 = fma_plus(u10, k[17], u7);
    const Cx<T> u13 = fma_plus(u7, k[4], d[0]), u14 = fma_minus(m[0], k[2], u11);
    const Cx<T> u15 = fma_minus(d[0], k[2], u12), u16 = fma_minus(u6, k[11], u2);
    const Cx<T> u17 = fma_plus(u6, k[11], u2), u18 = fma_plus(u1, k[12], u17);
    const Cx<T> u19 = fma_plus(u9, k[13], u1), u20 = fma_minus(u9, k[13], u18);
    const Cx<T> u21 = fma_plus(u16, k[18], u19), u22 = fma_plus(d[0], k[3], u21);
    const Cx<T> u23 = fma_plus(m[0], k[3], u17), u24 = fma_plus(m[0], k[3], u20);
    // k[1] is paired with a chain where d[0] is weighted by k[4], and 0.98481 * 0.87939 = 0.86603
    // = h. The chains in which d[0] has the factor 1 therefore take h itself.
    const Cx<T> p1 = times(h, u15), p2 = times(k[1], u13), p3 = times(h, u22);
    y[1] = plus_i(u23, p1), y[8] = minus_i(u23, p1), y[2] = minus_i(u14, p2);
    y[7] = plus_i(u14, p2), y[4] = plus_i(u24, p3), y[5] = minus_i(u24, p3);
  } else {
    const Cx<T> z1 = fma_minus(d[1], k[9], m[1]), z2 = fma_plus(m[1], k[10], d[1]);
    const Cx<T> z3 = fma_minus(d[1], k[5], m[1]), z4 = fma_plus(m[1], k[6], d[1]);
    const Cx<T> z5 = fma_minus(m[2], k[6], d[2]), z6 = fma_minus(d[2], k[7], m[2]);
    const Cx<T> z7 = fma_plus(m[2], k[8], d[2]), z8 = fma_plus(d[2], k[5], m[2]);
    // The z steps depend on each other in this order and several feed two rows: z1, z2 and z5 to
    // z9 return in later lines. A step may be moved only if the values it takes are already there.
    const Cx<T> z9 = fma_plus(z7, k[16], z3), z10 = fma_minus(z6, k[18], z9);
    const Cx<T> z11 = fma_plus(z4, k[14], z10), z12 = fma_minus(z4, k[14], z6);
    const Cx<T> z13 = fma_plus(z3, k[18], z12), z14 = fma_minus(z7, k[16], z13);
    const Cx<T> z15 = fma_minus(m[0], k[3], z11), z16 = fma_plus(d[0], k[2], z14);
    const Cx<T> z17 = fma_plus(z5, k[13], z1), z18 = fma_minus(z5, k[13], z1);
    // z19 subtracts k[4] d[0], so q2 is the negated sine value. For that reason outputs 1 and 8
    // have their signs the other way round than in the branch for the sums.
    const Cx<T> z19 = fma_minus(z18, k[4], d[0]), z20 = fma_plus(z8, k[11], z2);
    const Cx<T> z21 = fma_minus(z8, k[11], z2), z22 = fma_plus(z17, 0.5, z20);
    const Cx<T> z23 = fma_minus(z21, k[18], z18), z24 = fma_minus(d[0], k[3], z23);
    const Cx<T> z25 = fma_plus(m[0], k[3], z20), z26 = fma_minus(m[0], k[3], z22);
    const Cx<T> q1 = times(h, z16), q2 = times(k[1], z19), q3 = times(h, z24);
    y[4] = plus_i(z15, q1), y[5] = minus_i(z15, q1), y[1] = minus_i(z25, q2);
    y[8] = plus_i(z25, q2), y[7] = plus_i(z26, q3), y[2] = minus_i(z26, q3);
  }
  return y;
}

template <class T>
inline Column<T> model18(const Column<T>& x, bool twiddled) {
  Column<T> u(9), v(9), y(18);
  // For m = 5 the pair is x10 and x[19 mod 18] = x1. 2 and 9 are coprime, so the 9-point stage
  // follows without twiddles.
  for (int m = 0; m < 9; ++m)
    u[m] = x[2 * m] + x[(2 * m + 9) % 18], v[m] = x[2 * m] - x[(2 * m + 9) % 18];
  const auto nine = [&](const Column<T>& w, bool sums) {
    if (!twiddled) return model9_of_18(w, sums);
    // model9_by_rotations is declared further down. The call still compiles because it depends on
    // T and is looked up when the template is instantiated, through the namespace of Cx. A call
    // without an argument of such a type would need a declaration above.
    return sizeof(T) == 4 ? model9_by_rotations(w, sums) : model9_of_18_twiddled(w, sums);
  };
  const Column<T> even = nine(u, true), odd = nine(v, false);
  // For k = 2 the sums fill y[20 mod 18] = y2 and the differences y[29 mod 18] = y11. The sums
  // cover the even outputs, the differences the odd ones.
  for (int k = 0; k < 9; ++k) y[10 * k % 18] = even[k], y[(9 + 10 * k) % 18] = odd[k];
  return y;
}

// 32 by four 8-point transforms of x_4m, x_4m+1, x_4m+2 and x_(4m-1) mod 32 in cosine and sine
// parts, group 2 rotated inside its own transform, groups 1 and 3 by tangents, and a radix-4
// combination with the cosines in its fused steps.
template <class T>
inline Column<T> model32(const Column<T>& x) {
  const T c[4] = {0, 0.9807852804032304, 0.9238795325112867, 0.8314696123025452};
  const T t[4] = {0, 0.198912367379658, 0.41421356237309503, 0.6681786379192989};
  const T h = 0.7071067811865476;
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {  // k a - b
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  // C[r][f] is the cosine part and S[r][f] the sine part of group r at frequency f. S[r][0] is
  // left unset because that sine part is zero; it is not read below.
  Cx<T> C[4][5], S[4][4];
  for (int r = 0; r < 4; ++r) {
    Cx<T> u[8];
    // Group 3 takes index 4 m - 1 instead of 4 m + 3: m = 0 gives x31, m = 1 gives x3. Its
    // rotation is then the opposite of that of group 1, so both can use the same tangent.
    for (int m = 0; m < 8; ++m) u[m] = x[r == 3 ? (4 * m + 31) % 32 : 4 * m + r];
    Cx<T> s[4], d[4];
    for (int m = 0; m < 4; ++m) s[m] = u[m] + u[m + 4], d[m] = u[m] - u[m + 4];
    const Cx<T> a0 = s[0] + s[2], a1 = s[0] - s[2], b0 = s[1] + s[3], b1 = s[1] - s[3];
    C[r][0] = a0 + b0, C[r][4] = a0 - b0;
    if (r != 2) {
      const Cx<T> g1 = d[1] - d[3], g2 = d[1] + d[3];
      C[r][2] = a1, S[r][2] = b1;
      C[r][1] = fma_plus(d[0], h, g1), C[r][3] = fma_minus(d[0], h, g1);
      S[r][1] = fma_plus(d[2], h, g2), S[r][3] = fms(h, g2, d[2]);
    } else {
      // Group 2 is rotated while its 8-point transform is finished. Frequencies 1 and 3 go by the
      // tangent t[2], frequency 2 by a sum and a difference, and in all three the cosine factor is
      // still missing.
      const Cx<T> v1 = fma_plus(d[2], t[2], d[0]), v2 = fma_minus(d[0], t[2], d[2]);
      const Cx<T> v3 = fms(t[2], d[1], d[3]), v4 = fma_plus(d[1], t[2], d[3]);
      C[2][1] = v2 + v3, S[2][1] = v1 + v4, C[2][2] = a1 - b1, S[2][2] = a1 + b1;
      C[2][3] = v1 - v4, S[2][3] = v2 - v3;
    }
  }
  Column<T> y(32);
  for (int f = 1; f <= 3; ++f) {
    // Group 1 turns one way and group 3 the other, with the same t[f]. The common factor c[f] is
    // not applied here, so c1, s1, c3 and s3 must not be added to a group that is already scaled.
    const Cx<T> c1 = fma_minus(C[1][f], t[f], S[1][f]), s1 = fma_plus(S[1][f], t[f], C[1][f]);
    const Cx<T> c3 = fma_plus(C[3][f], t[f], S[3][f]), s3 = fma_minus(S[3][f], t[f], C[3][f]);
    // g supplies the cosine owed by groups 1 and 3, g2 the one owed by group 2. For f = 2 that
    // group was turned by a sum and a difference, whose factor is h; for f = 1 and 3 it was turned
    // by t[2], whose factor is c[2].
    const T g = c[f], g2 = f == 2 ? h : c[2];
    const Cx<T> lp = fma_plus(C[0][f], g2, C[2][f]), lm = fma_minus(C[0][f], g2, C[2][f]);
    const Cx<T> np = fma_plus(S[0][f], g2, S[2][f]), nm = fma_minus(S[0][f], g2, S[2][f]);
    const Cx<T> fp = c1 + c3, fm = c1 - c3, gp = s1 + s3, gm = s1 - s3;
    const Cx<T> p1 = fma_plus(lp, g, fp), q1 = fma_plus(np, g, gp);
    const Cx<T> p2 = fma_minus(lp, g, fp), q2 = fma_minus(np, g, gp);
    const Cx<T> p3 = fma_minus(lm, g, gm), q3 = fma_plus(nm, g, fm);
    const Cx<T> p4 = fma_plus(lm, g, gm), q4 = fma_minus(nm, g, fm);
    // One f gives eight outputs: for f = 1 they are 1, 31, 17, 15, 9, 23, 25 and 7. The three
    // values of f fill 24 outputs; the multiples of 4 are handled after the loop.
    y[f] = minus_i(p1, q1), y[32 - f] = plus_i(p1, q1);
    y[16 + f] = minus_i(p2, q2), y[16 - f] = plus_i(p2, q2);
    y[8 + f] = minus_i(p3, q3), y[24 - f] = plus_i(p3, q3);
    y[24 + f] = minus_i(p4, q4), y[8 - f] = plus_i(p4, q4);
  }
  const Cx<T> lp = C[0][0] + C[2][0], lm = C[0][0] - C[2][0];
  const Cx<T> fp = C[1][0] + C[3][0], fm = C[1][0] - C[3][0];
  y[0] = lp + fp, y[16] = lp - fp, y[8] = minus_i(lm, fm), y[24] = plus_i(lm, fm);
  // At frequency 4 there are no sine parts, and the rotations of groups 1 and 3 are by an eighth
  // of a turn in opposite directions. Their sum and difference need only the factor h.
  const Cx<T> fp4 = C[1][4] + C[3][4], fm4 = C[1][4] - C[3][4];
  const Cx<T> pp = fma_plus(C[0][4], h, fp4), pm = fma_minus(C[0][4], h, fp4);
  const Cx<T> qp = fma_plus(C[2][4], h, fm4), qm = fma_minus(C[2][4], h, fm4);
  y[4] = minus_i(pp, qp), y[28] = plus_i(pp, qp), y[20] = minus_i(pm, qm), y[12] = plus_i(pm, qm);
  return y;
}

// The half spectrum (a_0 ... a_L/2, b_1 ... b_L/2-1) of x[(first + step m) mod n] by the
// conjugate-pair recursion in tangent form.
template <class T>
struct Half {
  // Both vectors have L / 2 + 1 elements, so an index k means the same in each. b[0], and b[L / 2]
  // for lengths above 1, keep the zero they start with, since a sine sum vanishes there.
  std::vector<Cx<T>> a, b;
};

template <class T>
inline Half<T> half_spectrum(const Column<T>& x, int length, int first, int step) {
  const int n = int(x.size());
  // `first` goes below zero for the third part of the recursion, and % keeps the sign of a
  // negative operand. Adding n and reducing again brings it into range: with n = 64, index -1
  // becomes 63.
  const auto at = [&](int m) { return x[((first + step * m) % n + n) % n]; };
  Half<T> h{std::vector<Cx<T>>(length / 2 + 1), std::vector<Cx<T>>(length / 2 + 1)};
  // Lengths 1 and 2 end the recursion. Length 4 needs both, as it splits into one part of 2 and
  // two parts of 1. The length has to be a power of two, or the divisions below lose elements.
  if (length == 1) {
    h.a[0] = at(0);
    return h;
  }
  if (length == 2) {
    h.a[0] = at(0) + at(1), h.a[1] = at(0) - at(1);
    return h;
  }
  // The cosines come from the shared table in double and are rounded to T where they are used. The
  // tangents beside them are indexed the same way, so entry i of both must belong to the same
  // angle.
  const auto& cosine = butterflies::OctantRoots<double>::cosine;
  const T tangent[8] = {0,
                        0.09849140335716425,
                        0.198912367379658,
                        0.3033466836073424,
                        0.41421356237309503,
                        0.5345111359507917,
                        0.6681786379192989,
                        0.8206787908286604};
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {  // k a - b
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  const int l = length;
  // The three parts are the even elements, those at 4 m + 1 and those at 4 m - 1. For length 64
  // this means starts 0, 1 and -1 with steps 2, 4 and 4. The last two have opposite rotations and
  // can share a tangent.
  const Half<T> e = half_spectrum(x, l / 2, first, 2 * step);
  const Half<T> u = half_spectrum(x, l / 4, first + step, 4 * step);
  const Half<T> v = half_spectrum(x, l / 4, first - step, 4 * step);
  // Frequency 0 needs no rotation. It fills entries 0, l / 2 and l / 4, where the difference of
  // the two quarter parts becomes a sine value.
  const Cx<T> t = u.a[0] + v.a[0];
  h.a[0] = e.a[0] + t, h.a[l / 2] = e.a[0] - t, h.a[l / 4] = e.a[l / 4],
  h.b[l / 4] = u.a[0] - v.a[0];
  if (l >= 8) {
    // At l / 8 the rotation is by an eighth of a turn and both weights are equal, so one factor
    // replaces the tangent step. The condition keeps length 4 out, for which l / 8 is 0.
    const T c = cosine[8];
    const Cx<T> s = u.a[l / 8] + v.a[l / 8], d = u.a[l / 8] - v.a[l / 8];
    h.a[l / 8] = fma_plus(e.a[l / 8], c, s), h.a[3 * l / 8] = fma_minus(e.a[l / 8], c, s);
    h.b[l / 8] = fma_plus(e.b[l / 8], c, d), h.b[3 * l / 8] = fms(c, d, e.b[l / 8]);
  }
  // One k fills entries k, l / 2 - k, l / 4 - k and l / 4 + k: for l = 32 and k = 1 these are 1,
  // 15, 7 and 9. With k below l / 8 the four do not collide. The loop body is not entered for
  // lengths below 16.
  for (int k = 1; k < l / 8; ++k) {
    // 64 / l k converts the frequency of length l to one of length 64. For l = 32 the indices are
    // 2, 4 and 6, for l = 64 they are 1 to 7, so lengths above 64 have no entry.
    const T tau = tangent[64 / l * k], kappa = cosine[64 / l * k];
    const int j = l / 4 - k;
    // u and v are turned by tau without the cosine, which kappa supplies in the fused steps below.
    // The entries j and l / 4 + k use the same turned values with cosine and sine parts exchanged.
    const Cx<T> p1 = fma_minus(u.a[k], tau, u.b[k]), p2 = fma_plus(u.b[k], tau, u.a[k]);
    const Cx<T> q1 = fma_plus(v.a[k], tau, v.b[k]), q2 = fma_minus(v.b[k], tau, v.a[k]);
    const Cx<T> s1 = p1 + q1, s2 = p2 + q2, d1 = p1 - q1, d2 = p2 - q2;
    h.a[k] = fma_plus(e.a[k], kappa, s1), h.a[l / 2 - k] = fma_minus(e.a[k], kappa, s1);
    h.b[k] = fma_plus(e.b[k], kappa, s2), h.b[l / 2 - k] = fms(kappa, s2, e.b[k]);
    h.a[j] = fma_plus(e.a[j], kappa, d2), h.a[l / 4 + k] = fma_minus(e.a[j], kappa, d2);
    h.b[j] = fma_plus(e.b[j], kappa, d1), h.b[l / 4 + k] = fms(kappa, d1, e.b[j]);
  }
  return h;
}

template <class T>
inline Column<T> model64(const Column<T>& x) {
  const Half<T> h = half_spectrum(x, 64, 0, 1);
  Column<T> y(64);
  y[0] = h.a[0], y[32] = h.a[32];
  // A minus sign for the lower index makes this the forward transform. Entries 0 and 32 have no
  // sine part and are copied as they are.
  for (int k = 1; k < 32; ++k) y[k] = minus_i(h.a[k], h.b[k]), y[64 - k] = plus_i(h.a[k], h.b[k]);
  return y;
}

// Single precision's 13 by the generator 2: cosine components of the inverse pairs by 3 x 4,
// sine components with sqrt(3) / 2 folded into the factors, and the six pairs U_n +- i V_n of the
// outputs 2^n mod 13 and 13 - 2^n mod 13.
template <class T>
inline Column<T> model13_by_generator(const Column<T>& x) {
  const T nu = 0.904176235f, zeta3 = 0.575140715f, zeta2 = 0.516520798f, g = 0.300462604f;
  const T gamma = 0.251768529f, gamma2 = 0.503537059f, twelfth = 0.0833333358f;
  const T beta = 0.581704795f, alpha = 0.859542549f, mu = 0.52202636f, lambda = 0.957805991f;
  const T zeta5 = 0.600477278f, kappa = 0.853479981f, theta1 = 0.612264633f;
  const T theta5 = 0.0386329554f, theta3 = 0.302775651f, rho = 0.769338846f;
  const T psi2 = 0.514918804f, phi2 = 0.686558366f, psi4 = 0.226109445f, phi4 = 0.30147925f;
  const T h = 0.866025388f;
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {  // k a - b
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  const auto neg = [](Cx<T> a) { return Cx<T>{-a.re, -a.im}; };
  Cx<T> y[12];
  // The order is x1, x2, x4, x8, x3, x6, x12, x11, x9, x5, x10, x7. The product is reduced at each
  // step, so `power` stays between 1 and 12.
  for (int m = 0, power = 1; m < 12; ++m, power = power * 2 % 13) y[m] = x[power];
  Cx<T> e[6], o[6];
  // y[m] and y[12 - m] have inverse indices modulo 13, for example m = 1 with x2 and x7, as 2 * 7
  // = 14. Slot 0 of e and o is not set; y[0] and y[6] are their own partners and enter directly.
  for (int m = 1; m <= 5; ++m) e[m] = y[m] + y[12 - m], o[m] = y[m] - y[12 - m];
  // t0 is x1 + x3 + x9 and t2 is x12 + x4 + x10, so c0 ends as the sum of all inputs but x0. The
  // same split yields the other cosine components without a new pass over the inputs.
  const Cx<T> t0 = y[0] + e[4], t2 = y[6] + e[2], e15 = e[1] + e[5], big_e = e[3] + e15;
  const Cx<T> c0 = (t0 + t2) + big_e, c6 = (t0 + t2) - big_e, c3 = t0 - t2;
  const Cx<T> h0 = fma_minus(y[0], 0.5f, e[4]), h2 = fma_minus(y[6], 0.5f, e[2]);
  const Cx<T> m = fma_minus(e[3], 0.5f, e15);
  const Cx<T> c2 = (h0 + h2) - m, c4 = (h0 + h2) + m;
  const Cx<T> c1 = fma_plus(h0 - h2, h, e[1] - e[5]), c5 = fma_minus(h0 - h2, h, e[1] - e[5]);
  const Cx<T> o15 = o[1] + o[5];
  const Cx<T> s3 = o15 - o[3], l = fma_plus(o[3], 0.5f, o15);
  const Cx<T> s1 = fma_plus(l, h, o[2] + o[4]), s5 = fma_minus(l, h, o[2] + o[4]);
  const Cx<T> s2 = (o[1] - o[5]) + (o[2] - o[4]), s4 = (o[1] - o[5]) - (o[2] - o[4]);
  // c0 holds the sum of twelve inputs, and d takes x0 minus its twelfth part. Output 0 is formed
  // separately from the unchanged c0 at the end.
  const Cx<T> d = fma_minus(x[0], twelfth, c0);
  const Cx<T> r1 = fma_plus(s4, phi4, c4), r2 = fma_minus(c4, psi4, s4);
  const Cx<T> r3 = fms(phi2, c2, s2), r4 = fma_plus(c2, psi2, s2);
  const Cx<T> r5 = fma_minus(c6, alpha, r4), r6 = fma_plus(r4, beta, c6);
  // gamma2 is twice gamma, so r1 enters one value with -gamma and the other with +2 gamma. e1 then
  // carries two pairs of outputs and e0 one pair.
  const Cx<T> e1 = fma_minus(d, gamma, r1), e0 = fma_plus(d, gamma2, r1);
  const Cx<T> r7 = fma_plus(r2, rho, r3), r8 = fma_minus(r2, rho, r3);
  const Cx<T> f1 = fma_plus(e1, g, r5), f2 = fma_minus(e1, g, r5);
  Cx<T> u[6], v[6];
  // The six values are three couples, (0, 3), (1, 5) and (2, 4), each formed from one base by
  // adding and subtracting the same product. The index is the exponent n of the output 2^n, not
  // the output itself.
  u[0] = fma_plus(e0, zeta2, r6), u[3] = fma_minus(e0, zeta2, r6);
  u[1] = fma_plus(f2, gamma2, r7), u[5] = fma_minus(f2, gamma2, r7);
  u[2] = fma_minus(f1, gamma2, r8), u[4] = fma_plus(f1, gamma2, r8);
  const Cx<T> p1 = fma_minus(c1, theta1, s1), q1 = fma_plus(s1, theta1, c1);
  const Cx<T> p3 = fma_minus(c3, theta3, s3), q3 = fma_plus(s3, theta3, c3);
  const Cx<T> p5 = fma_minus(c5, theta5, s5), q5 = fma_plus(s5, theta5, c5);
  // These four are shared by the six sine values below. qs and ps go to the rows with q3 and p3,
  // qd and pd only to the last four.
  const Cx<T> qs = fma_minus(q5, kappa, q1), qd = fma_plus(q5, kappa, q1);
  const Cx<T> ps = fma_minus(p5, kappa, p1), pd = fma_plus(p5, kappa, p1);
  v[0] = times(zeta5, fma_minus(qs, lambda, q3)), v[3] = times(zeta5, fma_plus(ps, lambda, p3));
  const Cx<T> hq = fma_plus(q3, mu, qs), hp = fma_minus(p3, mu, ps);
  v[1] = neg(times(zeta3, fma_plus(hp, nu, qd))), v[5] = neg(times(zeta3, fma_minus(hp, nu, qd)));
  v[2] = times(zeta3, fma_minus(hq, nu, pd)), v[4] = neg(times(zeta3, fma_plus(hq, nu, pd)));
  Column<T> out(13);
  out[0] = x[0] + c0;
  for (int n = 0, power = 1; n < 6; ++n, power = power * 2 % 13) {
    // power runs through 1, 2, 4, 8, 3, 6 and 13 - power through 12, 11, 9, 5, 10, 7, so the loop
    // fills each output from 1 to 12 once.
    out[power] = plus_i(u[n], v[n]), out[13 - power] = minus_i(u[n], v[n]);
  }
  return out;
}

// Single precision's 14: the folds of the 2-point stage on points 7 apart, and per pair a cosine
// chain and a sine chain over the signed terms of its text's table.
template <class T>
inline Column<T> model14_by_folds(const Column<T>& x) {
  const T c1 = 0.900968850f, c2 = 0.692021489f, c3 = 0.356895864f;
  const T s1 = 0.974927902f, s2 = 0.801937759f, s3 = 0.554958105f;
  Cx<T> s[7], d[7], sp[4], sm[4], dm[4], dp[4];
  for (int j = 0; j < 7; ++j) s[j] = x[j] + x[j + 7], d[j] = x[j] - x[j + 7];
  for (int j = 1; j <= 3; ++j) {
    // Points j and 7 - j are folded once more. Slot 0 of these four arrays is left unset, and the
    // table below has no index 0 in the rows that are used.
    sp[j] = s[j] + s[7 - j], sm[j] = s[j] - s[7 - j], dm[j] = d[j] - d[7 - j],
    dp[j] = d[j] + d[7 - j];
  }
  // A row belongs to output k. The first three entries are the cosine terms, the last three the
  // sine terms; the size of an entry is the pair and its sign the sign of the term. Since zero has
  // no sign, pairs have to count from 1. Row 0 is a filler.
  const int table[7][6] = {{},
                           {1, 2, 3, 1, 2, 3},
                           {-3, 1, -2, 3, 1, 2},
                           {-2, -3, 1, 2, -3, 1},
                           {-2, 3, -1, -2, -3, 1},
                           {3, -1, -2, 3, 1, -2},
                           {-1, 2, -3, 1, -2, 3}};
  Column<T> y(14);
  y[0] = s[0] + ((sp[1] + sp[3]) + sp[2]);
  // Output 7 has weights +1 and -1 only, so it needs no factor. The alternating signs of j and 7 -
  // j are already in dm.
  y[7] = d[0] + (dm[2] - (dm[1] + dm[3]));
  for (int k = 1; k <= 6; ++k) {
    const bool odd = k % 2 == 1;
    const auto term = [&](int index, bool cosine) {
      // Odd outputs read the differences of the 2-point stage and even ones its sums. For odd k
      // the point 7 - j also changes sign, so the cosine terms take dm where even outputs take sp,
      // and the sine terms take dp instead of sm.
      const Cx<T> v = (cosine ? (odd ? dm : sp) : (odd ? dp : sm))[index < 0 ? -index : index];
      return index < 0 ? Cx<T>{-v.re, -v.im} : v;
    };
    const int* t = table[k];
    const Cx<T> t1 = fma_plus(term(t[1], true), c3, term(t[2], true));
    const Cx<T> t2 = fma_plus(term(t[0], true), c2, t1);
    // For k = 1 this is d0 + c1 (dm1 + c2 (dm2 + c3 dm3)), with weights 0.9010, 0.6235 and 0.2225.
    // The first entry of the row therefore has the largest weight.
    const Cx<T> cosine = fma_plus(odd ? d[0] : s[0], c1, t2);
    // The sine terms run the other way: the last entry of the row has the largest weight. For k =
    // 1 the weights of dp3, dp2 and dp1 are 0.9749, 0.7818 and 0.4339, with s1 applied as a bare
    // product.
    const Cx<T> e1 = fma_plus(term(t[4], false), s3, term(t[3], false));
    const Cx<T> e2 = fma_plus(term(t[5], false), s2, e1);
    const Cx<T> sine = times(s1, e2);
    y[k] = minus_i(cosine, sine), y[14 - k] = plus_i(cosine, sine);
  }
  return y;
}

// Single precision's twiddled 32 by radix-2 decimation in frequency, cosine and sine sums apart.
template <class T>
inline Column<T> model32_by_frequency(const Column<T>& x) {
  const bool single = sizeof(T) == 4;
  // Both branches of the conditional have the type double, but a float literal is widened exactly
  // and converted back without change. A float model therefore uses precisely the float constant
  // written here.
  const T c1 = single ? 0.980785251f : 0.9807852804032304;
  const T t1 = single ? 0.198912367f : 0.198912367379658;
  const T c3 = single ? 0.831469595f : 0.8314696123025452;
  const T t3 = single ? 0.668178618f : 0.6681786379192989;
  const T c2 = single ? 0.923879504f : 0.9238795325112867;
  const T t2 = single ? 0.414213568f : 0.41421356237309503;
  const T r = single ? 0.707106769f : 0.7071067811865476;
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {  // k a - b
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };
  // C[k] and S[k] are the cosine and sine sums of output k. S has no entry 16 and its entry 0
  // stays unset, since both are zero; the last loop starts at 1.
  Cx<T> a[16], b[16], e[8], f[8], g[4], h[4], C[17], S[16];
  // Each fold splits the outputs by parity: b carries the odd ones, f those that are 2 modulo 4, h
  // those that are 4 modulo 8, and g the multiples of 8.
  for (int n = 0; n < 16; ++n) a[n] = x[n] + x[n + 16], b[n] = x[n] - x[n + 16];
  for (int n = 0; n < 8; ++n) e[n] = a[n] + a[n + 8], f[n] = a[n] - a[n + 8];
  for (int n = 0; n < 4; ++n) g[n] = e[n] + e[n + 4], h[n] = e[n] - e[n + 4];
  C[0] = (g[0] + g[2]) + (g[1] + g[3]), C[16] = (g[0] + g[2]) - (g[1] + g[3]);
  C[8] = g[0] - g[2], S[8] = g[1] - g[3];
  const Cx<T> p = h[1] - h[3], q = h[1] + h[3];
  C[4] = fma_plus(h[0], r, p), C[12] = fma_minus(h[0], r, p);
  // Frequencies k and 16 - k use the same two values. The cosine sums differ in the sign of the
  // product, and the sine sum of 16 - k has the subtraction the other way round, hence `fms`.
  S[4] = fma_plus(h[2], r, q), S[12] = fms(r, q, h[2]);
  const Cx<T> u = f[2] - f[6], v = f[2] + f[6];
  const Cx<T> Fp = fma_plus(f[0], r, u), Fm = fma_minus(f[0], r, u);
  const Cx<T> Gp = fma_plus(f[4], r, v), Gm = fma_minus(f[4], r, v);
  const Cx<T> phi1 = fma_minus(f[1], t2, f[5]), psi1 = fma_plus(f[5], t2, f[1]);
  const Cx<T> phi3 = fms(t2, f[3], f[7]), psi3 = fma_plus(f[3], t2, f[7]);
  C[2] = fma_plus(Fp, c2, phi1 + phi3), C[14] = fma_minus(Fp, c2, phi1 + phi3);
  S[2] = fma_plus(Gp, c2, psi1 + psi3), S[14] = fms(c2, psi1 + psi3, Gp);
  // Here the cosine sums take psi values and the sine sums phi values. A quarter turn separates
  // frequencies 2 and 6 at the odd points, which exchanges the two kinds.
  C[6] = fma_plus(Fm, c2, psi1 - psi3), C[10] = fma_minus(Fm, c2, psi1 - psi3);
  S[6] = fms(c2, phi1 - phi3, Gm), S[10] = fma_plus(Gm, c2, phi1 - phi3);
  const Cx<T> s0 = b[4] - b[12], d0 = b[4] + b[12];
  const Cx<T> Ap = fma_plus(b[0], r, s0), Am = fma_minus(b[0], r, s0);
  const Cx<T> Bp = fma_plus(b[8], r, d0), Bm = fma_minus(b[8], r, d0);
  const Cx<T> al = fma_minus(b[2], t2, b[10]), be = fma_plus(b[10], t2, b[2]);
  const Cx<T> ga = fms(t2, b[6], b[14]), de = fma_plus(b[6], t2, b[14]);
  // E0 to E7 gather the even points of b, the letters from P to Z the odd ones. Each E serves two
  // frequencies, in the order E0 for C1 and C15, E1 for C7 and C9, and so on.
  const Cx<T> E0 = fma_plus(Ap, c2, al + ga), E1 = fma_minus(Ap, c2, al + ga);
  const Cx<T> E2 = fma_plus(Bp, c2, be + de), E3 = fma_minus(Bp, c2, be + de);
  const Cx<T> E4 = fma_plus(Am, c2, be - de), E5 = fma_minus(Am, c2, be - de);
  const Cx<T> E6 = fma_plus(Bm, c2, ga - al), E7 = fma_minus(Bm, c2, ga - al);
  const Cx<T> s1 = b[5] - b[13], d1 = b[5] + b[13];
  const Cx<T> Pp = fma_plus(b[1], r, s1), Pm = fma_minus(b[1], r, s1);
  const Cx<T> Qp = fma_plus(b[9], r, d1), Qm = fma_minus(b[9], r, d1);
  // Frequencies 1, 7, 9 and 15 use the values turned by t1, and 3, 5, 11 and 13 those turned by
  // t3. The matching cosines c1 and c3 are applied only in the final steps, so the two families
  // must not be mixed.
  const Cx<T> Ua = fma_minus(Pp, t1, Qp), Va = fma_plus(Qp, t1, Pp);
  const Cx<T> Ub = fma_plus(Pm, t3, Qm), Vb = fma_minus(Qm, t3, Pm);
  const Cx<T> s3 = b[3] - b[11], d3 = b[3] + b[11];
  const Cx<T> Kp = fms(r, s3, b[15]), Km = fma_plus(b[15], r, s3);
  const Cx<T> Lp = fma_plus(b[7], r, d3), Lm = fms(r, d3, b[7]);
  const Cx<T> Wa = fma_plus(Kp, t1, Lp), Za = fma_minus(Lp, t1, Kp);
  const Cx<T> Wb = fms(t3, Lm, Km), Zb = fma_plus(Lm, t3, Km);
  // The last step adds the odd points to the even ones. C[7] takes Va - Za instead of a U value
  // for the same quarter-turn reason as C[6].
  C[1] = fma_plus(E0, c1, Ua + Wa), C[15] = fma_minus(E0, c1, Ua + Wa);
  S[1] = fma_plus(E2, c1, Va + Za), S[15] = fms(c1, Va + Za, E2);
  C[7] = fma_plus(E1, c1, Va - Za), C[9] = fma_minus(E1, c1, Va - Za);
  S[7] = fms(c1, Ua - Wa, E3), S[9] = fma_plus(E3, c1, Ua - Wa);
  C[3] = fma_plus(E4, c3, Ub + Wb), C[13] = fma_minus(E4, c3, Ub + Wb);
  S[3] = fms(c3, Zb - Vb, E6), S[13] = fma_plus(E6, c3, Zb - Vb);
  C[5] = fma_minus(E5, c3, Vb + Zb), C[11] = fma_plus(E5, c3, Vb + Zb);
  S[5] = fma_plus(E7, c3, Ub - Wb), S[11] = fms(c3, Ub - Wb, E7);
  Column<T> y(32);
  y[0] = C[0], y[16] = C[16];
  for (int k = 1; k < 16; ++k) y[k] = minus_i(C[k], S[k]), y[32 - k] = plus_i(C[k], S[k]);
  return y;
}

// 9 inside single precision's twiddled 18: shared rotations rho, then alpha on the sums and beta
// on the differences.
template <class T>
inline Column<T> model9_by_rotations(const Column<T>& z, bool sums) {
  const T K[20] = {0.879385233f, 0.98480773f,  0.939692616f, 0.666666687f, 0.852868557f,
                   0.673648179f, 0.742227197f, 0.898197591f, 0.60506916f,  0.907603741f,
                   0.826351821f, 0.866025388f, 0.439692616f, 0.315207481f, 0.420276612f,
                   0.152703643f, 0.203604862f, 0.968908787f, 0.72668159f,  0.5f};
  Cx<T> sg[3], tau[3], de[3];
  for (int g = 0; g < 3; ++g) {
    const Cx<T> P = z[g + 3] + z[g + 6];
    // The centre and the difference of each residue class, as in model9_of_18_twiddled, with the
    // later input first in the difference. K[19] is one half.
    sg[g] = z[g] + P, tau[g] = fma_minus(z[g], K[19], P), de[g] = z[g + 6] - z[g + 3];
  }
  const Cx<T> Q = sg[1] + sg[2], E = times(K[11], sg[2] - sg[1]);
  const Cx<T> M = fma_minus(sg[0], K[19], Q);
  // r1 to r10 depend only on the centres and differences and are used by both branches where they
  // are needed; C1 is common as well. A change in these lines moves both halves of the 18.
  const Cx<T> r1 = fma_minus(de[1], K[17], tau[1]), r2 = fma_plus(tau[1], K[18], de[1]);
  const Cx<T> r3 = fma_minus(de[1], K[16], tau[1]), r4 = fma_plus(de[2], K[16], tau[2]);
  const Cx<T> r5 = fma_plus(tau[2], K[13], de[2]), r6 = fma_minus(tau[2], K[15], de[2]);
  const Cx<T> r7 = fma_plus(r4, K[7], r2), r8 = fma_minus(r4, K[7], r2);
  const Cx<T> r9 = fma_minus(r6, K[5], r1), r10 = fma_plus(r5, K[9], r3);
  const Cx<T> C1 = fma_plus(tau[0], K[4], r7);
  Cx<T> C2, C4, J1, J2, J4;
  if (sums) {
    const Cx<T> a1 = fma_plus(tau[2], K[12], de[1]), a2 = fma_minus(de[2], K[14], a1);
    const Cx<T> a3 = fma_minus(tau[1], K[10], a2), a4 = fma_minus(r5, K[9], r3);
    const Cx<T> a5 = fma_plus(a4, K[8], a3), a6 = fma_plus(a3, K[0], de[0]);
    const Cx<T> a7 = fma_minus(de[0], K[2], a5), a8 = fma_minus(r1, K[6], r7);
    const Cx<T> a9 = fma_plus(r6, K[5], a8), a10 = fma_plus(r8, K[3], r9);
    const Cx<T> a11 = fma_plus(de[0], K[4], a10);
    C2 = fma_minus(tau[0], K[2], r10), C4 = fma_plus(tau[0], K[4], a9);
    // The factors match the way de[0] enters: with factor 1 it takes K[11], with K[0] it takes
    // K[1], and 0.87939 * 0.98481 = 0.86603 = K[11].
    J1 = times(K[11], a7), J2 = times(K[1], a6), J4 = times(K[11], a11);
  } else {
    const Cx<T> b1 = fma_plus(tau[1], K[15], de[1]), b2 = fma_minus(de[2], K[14], tau[2]);
    const Cx<T> b3 = fma_plus(r6, K[5], r1), b4 = fma_plus(b3, K[19], r7);
    const Cx<T> b5 = fma_minus(r8, K[3], r9), b6 = fma_minus(de[0], K[4], b5);
    // Same outputs as above through other chains. Only b7 subtracts de[0] instead of adding to it,
    // which makes J1 the negated sine value.
    const Cx<T> b7 = fma_minus(r9, K[0], de[0]), b8 = fma_minus(b2, K[3], r10);
    const Cx<T> b9 = fma_plus(b1, K[10], b8), b10 = fma_minus(b1, K[10], b2);
    const Cx<T> b11 = fma_plus(r3, K[3], b10), b12 = fma_minus(r5, K[9], b11);
    const Cx<T> b13 = fma_plus(de[0], K[2], b12);
    C2 = fma_minus(tau[0], K[4], b4), C4 = fma_minus(tau[0], K[4], b9);
    J1 = times(K[1], b7), J2 = times(K[11], b6), J4 = times(K[11], b13);
  }
  Column<T> y(9);
  y[0] = sg[0] + Q, y[3] = plus_i(M, E), y[6] = minus_i(M, E);
  // The flag undoes the sign of J1 in the branch for the differences. Outputs 2, 4, 5 and 7 have
  // the same signs in both branches.
  y[1] = sums ? plus_i(C1, J1) : minus_i(C1, J1), y[8] = sums ? minus_i(C1, J1) : plus_i(C1, J1);
  y[2] = minus_i(C2, J2), y[7] = plus_i(C2, J2), y[4] = plus_i(C4, J4), y[5] = minus_i(C4, J4);
  return y;
}

// 27 = 3 x 9: the 9 of the column sums for the outputs 3 k, the chains of the 9 on group 0, the
// rotations and networks of groups 1 and 2 and their merge, line by line from the text's tables.
template <class T>
inline Column<T> model27(const Column<T>& x) {
  const T k[89] = {0,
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
  Column<T> s(9);
  Cx<T> t[9], d[9];
  for (int j = 0; j < 9; ++j) {
    // The 27 points are taken as nine columns j, j + 9, j + 18. Their sums s give the outputs that
    // are multiples of 3; the centres t and differences d give the other eighteen.
    const Cx<T> p = x[j + 9] + x[j + 18];
    s[j] = x[j] + p, t[j] = fma_minus(x[j], T(0.5), p), d[j] = x[j + 9] - x[j + 18];
  }
  const Column<T> nine = model9(s);
  // Group 0: the 9's m_r = t_3r, D0 = x18 - x9, D1 = x12 - x21, D2 = x24 - x15 and its chains.
  T g[17];
  for (int i = 0; i < 17; ++i) g[i] = T(nine_chain[i]);
  const Cx<T> m0 = t[0], m1 = t[3], m2 = t[6];
  // D0 is -d[0], D1 is d[3] and D2 is -d[6]. The signs are those of the differences in model9,
  // with x[3 i] in the place of t[i], so the chains of the 9 can be repeated here without change.
  const Cx<T> D0 = x[18] - x[9], D1 = x[12] - x[21], D2 = x[24] - x[15];
  const Cx<T> p1 = fma_minus(m1, g[1], D1), p2 = fma_plus(D2, g[2], m2);
  const Cx<T> u = fma_plus(p2, g[3], p1), a1 = fma_plus(m0, g[4], u);
  const Cx<T> q1 = fma_plus(D1, g[5], m1), q2 = fma_minus(m2, g[6], D2);
  // The three bhat values are the b values of model9 before their last factor. That factor is left
  // out so that the sums of groups 1 and 2 can be fused in first and one product at the end covers
  // all of them.
  const Cx<T> q3 = fma_plus(q2, g[7], q1), bhat1 = fma_minus(q3, g[8], D0);
  const Cx<T> a2 =
      fma_minus(m0, g[13], fma_minus(m2, g[12], fma_minus(D1, g[11], fma_minus(D2, g[10], m1))));
  const Cx<T> bhat2 =
      fma_plus(fma_minus(m1, g[16], fma_minus(D2, g[15], fma_minus(m2, g[14], D1))), g[8], D0);
  const Cx<T> a4 = fma_plus(m0, g[4], fma_minus(fma_minus(q2, g[7], q1), T(0.5), u));
  const Cx<T> bhat4 =
      fma_plus(D0, g[4], fma_plus(fma_minus(p2, g[3], p1), T(0.6666666666666666), q3));
  // Group 1 consists of columns 1, 4 and 7, group 2 of columns 2, 5 and 8. Each pair (t, d) is
  // rotated twice, by the angles of two output classes, and the larger of the two weights becomes
  // the addend with factor 1.
  const Cx<T> g1 = fma_minus(t[1], k[1], d[1]);
  const Cx<T> g2 = fma_plus(d[1], k[2], t[1]);
  const Cx<T> g3 = fma_plus(d[7], k[3], t[7]);
  const Cx<T> g4 = fma_plus(t[7], k[4], d[7]);
  const Cx<T> g5 = fma_minus(t[7], k[5], d[7]);
  const Cx<T> g6 = fma_minus(d[7], k[6], t[7]);
  const Cx<T> g7 = fma_plus(t[4], k[7], d[4]);
  const Cx<T> g8 = fma_minus(d[1], k[8], t[1]);
  const Cx<T> g9 = fma_plus(t[1], k[9], d[1]);
  const Cx<T> g10 = fma_minus(d[4], k[10], t[4]);
  const Cx<T> g11 = fma_plus(t[4], k[11], d[4]);
  const Cx<T> g12 = fma_minus(d[4], k[12], t[4]);
  const Cx<T> h1 = fma_minus(t[2], k[7], d[2]);
  const Cx<T> h2 = fma_plus(d[2], k[8], t[2]);
  const Cx<T> h3 = fma_minus(t[2], k[9], d[2]);
  const Cx<T> h4 = fma_plus(d[2], k[10], t[2]);
  const Cx<T> h5 = fma_plus(t[8], k[13], d[8]);
  const Cx<T> h6 = fma_plus(d[8], k[12], t[8]);
  const Cx<T> h7 = fma_minus(t[8], k[11], d[8]);
  const Cx<T> h8 = fma_minus(d[8], k[14], t[8]);
  const Cx<T> h9 = fma_plus(t[5], k[15], d[5]);
  const Cx<T> h10 = fma_plus(t[5], k[16], d[5]);
  const Cx<T> h11 = fma_minus(d[5], k[17], t[5]);
  const Cx<T> h12 = fma_minus(t[5], k[18], d[5]);
  // The rotated values of group 1 are combined here. The g values owe different factors, which the
  // constants of each step even out, so two of them can be added only with the constant given for
  // that step.
  const Cx<T> g13 = fma_minus(g4, k[19], g12);
  const Cx<T> g14 = fma_plus(g4, k[19], g12);
  const Cx<T> g15 = fma_plus(g9, k[20], g13);
  const Cx<T> g16 = fma_minus(g13, k[21], g9);
  const Cx<T> g17 = fma_plus(g3, k[22], g10);
  const Cx<T> g18 = fma_minus(g3, k[22], g10);
  const Cx<T> g19 = fma_plus(g1, k[23], g17);
  const Cx<T> g20 = fma_minus(g1, k[24], g17);
  const Cx<T> g21 = fma_plus(g5, k[22], g7);
  const Cx<T> g22 = fma_minus(g5, k[22], g7);
  const Cx<T> g23 = fma_plus(g21, k[25], g2);
  const Cx<T> g24 = fma_minus(g2, k[26], g21);
  const Cx<T> g25 = fma_plus(g11, k[27], g6);
  const Cx<T> g26 = fma_minus(g11, k[27], g6);
  const Cx<T> g27 = fma_plus(g8, k[28], g25);
  const Cx<T> g28 = fma_minus(g25, k[29], g8);
  const Cx<T> g29 = fma_plus(g14, k[21], g27);
  const Cx<T> g30 = fma_minus(g14, k[21], g27);
  const Cx<T> g31 = fma_plus(g15, k[30], g26);
  const Cx<T> g32 = fma_minus(g15, k[30], g26);
  const Cx<T> g33 = fma_plus(g24, k[24], g18);
  const Cx<T> g34 = fma_minus(g24, k[24], g18);
  const Cx<T> g35 = fma_minus(g19, k[24], g22);
  const Cx<T> g36 = fma_plus(g19, k[24], g22);
  const Cx<T> g37 = fma_minus(g36, k[31], g33);
  const Cx<T> g38 = fma_plus(g33, k[32], g36);
  // Group 2 goes through the same kind of network as group 1, with its own constants and signs.
  // The two groups do not meet before the r lines.
  const Cx<T> h13 = fma_plus(h5, k[33], h12);
  const Cx<T> h14 = fma_minus(h5, k[33], h12);
  const Cx<T> h15 = fma_plus(h4, k[34], h13);
  const Cx<T> h16 = fma_minus(h13, k[35], h4);
  const Cx<T> h17 = fma_plus(h6, k[36], h11);
  const Cx<T> h18 = fma_minus(h6, k[36], h11);
  const Cx<T> h19 = fma_plus(h3, k[37], h17);
  const Cx<T> h20 = fma_minus(h3, k[30], h17);
  const Cx<T> h21 = fma_plus(h7, k[36], h10);
  const Cx<T> h22 = fma_minus(h7, k[36], h10);
  const Cx<T> h23 = fma_minus(h2, k[28], h21);
  const Cx<T> h24 = fma_plus(h21, k[29], h2);
  const Cx<T> h25 = fma_plus(h9, k[38], h8);
  const Cx<T> h26 = fma_minus(h9, k[38], h8);
  const Cx<T> h27 = fma_minus(h1, k[39], h25);
  const Cx<T> h28 = fma_plus(h1, k[40], h25);
  const Cx<T> h29 = fma_minus(h15, k[40], h26);
  const Cx<T> h30 = fma_plus(h15, k[40], h26);
  const Cx<T> h31 = fma_plus(h27, k[41], h14);
  const Cx<T> h32 = fma_minus(h27, k[41], h14);
  const Cx<T> h33 = fma_minus(h19, k[30], h22);
  const Cx<T> h34 = fma_plus(h19, k[30], h22);
  const Cx<T> h35 = fma_plus(h23, k[30], h18);
  const Cx<T> h36 = fma_minus(h23, k[30], h18);
  const Cx<T> h37 = fma_minus(h35, k[42], h34);
  const Cx<T> h38 = fma_plus(h34, k[43], h35);
  // Here the groups meet and the row of group 0 is added. Row 1 (a1, bhat1) serves outputs 1, 10
  // and 19, row 2 serves 2, 11 and 20, and row 4 serves 4, 5 and 14, together with their partners.
  const Cx<T> r1 = fma_minus(g30, k[44], h29);
  const Cx<T> r2 = fma_minus(h30, k[45], g29);
  const Cx<T> r3 = fma_minus(h32, k[46], r2);
  const Cx<T> r4 = fma_minus(h32, k[47], g31);
  const Cx<T> r5 = fma_minus(g31, k[48], r3);
  const Cx<T> r6 = fma_plus(h30, k[49], r4);
  const Cx<T> r7 = fma_minus(bhat1, k[50], r5);
  const Cx<T> r8 = fma_minus(g29, k[51], r6);
  const Cx<T> r9 = fma_plus(a1, k[52], r8);
  const Cx<T> r10 = fma_minus(g32, k[53], r1);
  const Cx<T> r11 = fma_plus(g32, k[54], h31);
  const Cx<T> r12 = fma_plus(g30, k[55], r11);
  const Cx<T> r13 = times(k[56], r7);
  const Cx<T> r14 = fma_minus(g23, k[57], h24);
  const Cx<T> r15 = fma_plus(g23, k[57], h24);
  const Cx<T> r16 = fma_plus(r15, k[58], bhat1);
  // bhat1 is weighted by k[58] here and the result by k[59]: 0.98648 * 0.99831 = 0.98481, the same
  // as the single factor k[56] used for the other two outputs of this row.
  const Cx<T> r17 = times(k[59], r16);
  const Cx<T> r18 = fma_plus(g20, k[60], h20);
  const Cx<T> r19 = fma_minus(g20, k[60], h20);
  const Cx<T> r20 = fma_plus(r14, k[61], r18);
  const Cx<T> r21 = fma_minus(r19, k[26], r15);
  const Cx<T> r22 = fma_minus(a1, k[62], r20);
  const Cx<T> r23 = fma_plus(bhat1, k[63], r21);
  const Cx<T> r24 = fma_plus(a1, k[64], r18);
  const Cx<T> r25 = times(k[56], r23);
  const Cx<T> r26 = fma_plus(h33, k[65], g34);
  const Cx<T> r27 = fma_minus(h36, k[49], r26);
  const Cx<T> r28 = fma_minus(h36, k[66], g35);
  const Cx<T> r29 = fma_minus(g35, k[67], r27);
  const Cx<T> r30 = fma_plus(g34, k[68], r28);
  const Cx<T> r31 = fma_minus(bhat2, k[64], r29);
  const Cx<T> r32 = fma_plus(h33, k[69], r30);
  const Cx<T> r33 = times(k[56], r31);
  const Cx<T> r34 = fma_minus(a2, k[70], r32);
  const Cx<T> r35 = fma_plus(g16, k[71], h16);
  const Cx<T> r36 = fma_minus(g16, k[71], h16);
  const Cx<T> r37 = fma_minus(a2, k[72], r35);
  const Cx<T> r38 = fma_plus(g28, k[73], h28);
  const Cx<T> r39 = fma_minus(g28, k[73], h28);
  const Cx<T> r40 = fma_plus(r36, k[74], r38);
  const Cx<T> r41 = fma_minus(r39, k[75], r35);
  const Cx<T> r42 = fma_minus(a2, k[76], r41);
  const Cx<T> r43 = fma_plus(bhat2, k[77], r38);
  const Cx<T> r44 = fma_minus(bhat2, k[78], r40);
  const Cx<T> r45 = times(k[56], r43);
  const Cx<T> r46 = times(k[56], r44);
  const Cx<T> r47 = fma_minus(h37, k[79], g37);
  const Cx<T> r48 = fma_plus(h37, k[79], g37);
  const Cx<T> r49 = fma_plus(h38, k[80], g38);
  const Cx<T> r50 = fma_minus(h38, k[80], g38);
  const Cx<T> r51 = fma_minus(a4, k[81], r47);
  const Cx<T> r52 = fma_minus(r49, k[82], bhat4);
  // The same split as for r17: k[82] k[83] = 0.98406 * 0.88006 = 0.86603, which is k[88]. Since
  // r52 subtracts bhat4, this sine value has the opposite sign to bhat4.
  const Cx<T> r53 = times(k[83], r52);
  const Cx<T> r54 = fma_minus(r48, k[84], r49);
  const Cx<T> r55 = fma_plus(r50, T(0.5), r47);
  const Cx<T> r56 = fma_minus(h31, k[85], r10);
  const Cx<T> r57 = fma_plus(h29, k[86], r12);
  const Cx<T> r58 = fma_plus(a4, k[81], r55);
  const Cx<T> r59 = fma_minus(bhat4, k[81], r54);
  const Cx<T> r60 = fma_plus(bhat4, k[87], r57);
  const Cx<T> r61 = fma_minus(a4, k[87], r56);
  const Cx<T> r62 = times(k[88], r59);
  const Cx<T> r63 = times(k[88], r60);
  Column<T> y(27);
  for (int j = 0; j < 9; ++j) y[3 * j] = nine[j];
  // `a` is the index that takes u - i v. Entries 20, 19 and 14 stand for the pairs of outputs 7, 8
  // and 13, whose sine value has the other sign. The nine entries and their complements to 27
  // cover all outputs that are not multiples of 3.
  const struct {
    int a;
    Cx<T> u, v;
  } pairs[] = {{1, r24, r17}, {2, r37, r45},  {4, r51, r53},  {5, r61, r63}, {20, r34, r33},
               {19, r9, r13}, {10, r22, r25}, {11, r42, r46}, {14, r58, r62}};
  for (const auto& p : pairs) y[p.a] = minus_i(p.u, p.v), y[27 - p.a] = plus_i(p.u, p.v);
  return y;
}

// 25 = 5 x 5 in pair form: 5-point cores of the columns, the class values of columns 1 to 4 turned
// in tangent or cotangent form, and per class the pair values U, V, X, Y of the text's lead members
// and signed weights, their totals and the chains of the row transforms.
template <class T>
inline Column<T> model25(const Column<T>& x) {
  const T q = 0.25, root5 = 0.5590169943749475, phi = 0.6180339887498949, s = 0.9510565162951535;
  // a1 and a2 are the cosine rows and p1 and p2 the sine rows of a column's 5-point transform. The
  // factor s is missing from p1 and p2, and each later use has to supply it.
  struct Core {
    Cx<T> sum, a1, a2, p1, p2;
  } col[5];
  for (int r = 0; r < 5; ++r) {
    const Cx<T> a0 = x[r], a1 = x[r + 5], a2 = x[r + 10], a3 = x[r + 15], a4 = x[r + 20];
    const Cx<T> p = a1 + a4, d = a1 - a4, pp = a2 + a3, dd = a2 - a3, sum = p + pp, delta = p - pp;
    const Cx<T> m = fma_minus(a0, q, sum);
    // p1 and p2 are the brackets of b1 and b2 in model5. a1 goes with p1 and a2 with p2; a2 and p2
    // then belong to row frequencies 2 and 3.
    col[r] = {a0 + sum, fma_plus(m, root5, delta), fma_minus(m, root5, delta), fma_plus(d, phi, dd),
              fma_minus(dd, phi, d)};
  }
  // s tau and tau / s by m; the sign is that of s' tan or s' cot.
  const auto turn = [&](int qc, int r, int sign, bool tangent) {
    // Only the products r qc that occur have an entry: 1, 2, 3, 4, 6, 8, 9, 12 and 16. The zeros
    // are fillers. Entries 9 and 16 are equal because 9 + 16 = 25, and the difference in direction
    // is left to `sign`.
    const T st[17] = {0,
                      0.24418980962795328,
                      0.52284774433150971,
                      0.89310151536618165,
                      0.60355881829601499,
                      0,
                      0.059835404262124914,
                      0,
                      0.44753322598265688,
                      0.78678237496529513,
                      0,
                      0,
                      0.1201463785706877,
                      0,
                      0,
                      0,
                      0.78678237496529513};
    const T ts[17] = {0,
                      0.26996961375957207,
                      0.57804624937994498,
                      0.9873887510656213,
                      0.66727821814029664,
                      0,
                      0.066152395967733049,
                      0,
                      0.49478056577051543,
                      0.86984520036213886,
                      0,
                      0,
                      0.13283056924758271,
                      0,
                      0,
                      0,
                      0.86984520036213886};
    // Frequencies 1 and 4 use the same row of the core, as do 2 and 3. For 3 and 4 the opposite
    // sine sign is contained in the `sign` arguments and in the signs of the sums below.
    const bool first = qc == 1 || qc == 4;
    const Cx<T> a = first ? col[r].a1 : col[r].a2, p = first ? col[r].p1 : col[r].p2;
    const int m = r * qc;
    const T k1 = sign * st[m], k2 = sign * ts[m];
    // The true sine part is s p. In tangent form it turns into s (p + (tau / s) a), while the
    // cosine part becomes a - (s tau) p. So one rotation needs both tables, and s stays outside in
    // the second result.
    if (tangent) return std::array<Cx<T>, 2>{fma_minus(a, k1, p), fma_plus(p, k2, a)};
    // In cotangent form p leads the first value and a the second, which keeps the factors below 1
    // at steep angles. The first value then stands for the cosine part with its sign reversed, and
    // the callers subtract where they would otherwise add.
    return std::array<Cx<T>, 2>{fma_minus(p, k2, a), fma_plus(a, k1, p)};
  };
  const auto neg = [](Cx<T> v) { return Cx<T>{-v.re, -v.im}; };
  Column<T> y(25);
  {
    Column<T> sums(5);
    for (int r = 0; r < 5; ++r) sums[r] = col[r].sum;
    const Column<T> z = model5(sums);
    for (int k = 0; k < 5; ++k) y[5 * k] = z[k];
  }
  const auto pair = [&](int k, Cx<T> c, Cx<T> sn) {
    // Output k gets c - i sn and 25 - k the other sign. The four blocks call this for 1, 6, 11,
    // then 2, 7, 12, then 4, 9, then 3, 8, which with the multiples of 5 makes 25 outputs.
    y[k] = minus_i(c, sn), y[25 - k] = plus_i(c, sn);
  };
  {
    // Columns 1 to 3 use the tangent and column 4 the cotangent, since only for r = 4 does the
    // angle exceed 45 degrees. Column 0 is not turned and enters later as e0 and p0.
    const auto [c1, d1] = turn(1, 1, 1, true);
    const auto [c2, d2] = turn(1, 2, 1, true);
    const auto [c3, d3] = turn(1, 3, 1, true);
    const auto [c4, d4] = turn(1, 4, 1, false);
    // u and xr weigh the same column 4 but differ by s squared: 0.91657 * 0.90451 = 0.82905. The
    // cotangent form leaves the factor s in the cosine value and outside the sine value, so the
    // two sides need different constants.
    const T u = 0.829049696159253, v = 0.8318647387064572, xr = 0.9165748013834516;
    const T rho = 0.9047304508399223, om = 0.9685831611286311, qu = 0.24214579028215777;
    const Cx<T> up = fma_minus(c1, u, c4), um = fma_plus(c1, u, c4);
    const Cx<T> vp = fma_plus(c2, v, c3), vm = fma_minus(c2, v, c3);
    const Cx<T> xp = fma_plus(d1, xr, d4), xm = fma_minus(d1, xr, d4);
    const Cx<T> yp = fma_plus(d2, v, d3), ym = fma_minus(d2, v, d3);
    const Cx<T> tc = fma_plus(up, rho, vp), dc = fma_minus(up, rho, vp);
    const Cx<T> tsum = fma_plus(xp, rho, yp), ds = fma_minus(xp, rho, yp);
    const Cx<T> e0 = col[0].a1, p0 = col[0].p1;
    // mc and ms serve outputs 6 and 11. Output 1 takes e0 and the total tc directly, so it does
    // not depend on them.
    const Cx<T> mc = fma_minus(e0, qu, tc), ms = fma_minus(p0, qu, tsum);
    pair(1, fma_plus(e0, om, tc), times(s, fma_plus(p0, om, tsum)));
    pair(6, fma_minus(mc, T(0.8760916994735508), fma_minus(xm, phi, fma_minus(dc, rho, ym))),
         times(s, fma_plus(ms, om, fma_plus(fma_plus(um, T(0.5591541692760879), vm), root5, ds))));
    pair(11, fma_plus(mc, T(0.7926268382418195), fma_minus(ym, T(0.6831139464534792), xm + dc)),
         times(s, fma_minus(ms, T(0.8763066800438636),
                            fma_plus(fma_minus(vm, T(0.6831139464534792), um),
                                     T(0.6178823691144409), ds))));
  }
  {
    const auto [c1, d1] = turn(2, 1, -1, true);
    const auto [c2, d2] = turn(2, 2, -1, false);
    const auto [c3, d3] = turn(2, 3, -1, false);
    const auto [c4, d4] = turn(2, 4, 1, false);
    const T u = 0.9820097050097464, vy = 0.845997307939531, xr = 0.9210789797423606;
    const T rc = 0.9232251448464026, oc = 0.9491798235084412, rs = 0.9066160521481962;
    // The signs of up, vp, xp and yp follow from the forms chosen in the four turn calls above.
    // Changing tangent to cotangent for a column changes its sign and scale in all of these lines.
    const Cx<T> up = fma_plus(c1, u, c4), um = fma_minus(c1, u, c4);
    const Cx<T> vp = fma_plus(c3, vy, c2), vm = neg(fma_minus(c3, vy, c2));
    const Cx<T> xp = fma_minus(d4, xr, d1), xm = neg(fma_plus(d4, xr, d1));
    const Cx<T> yp = fma_plus(d3, vy, d2), ym = neg(fma_minus(d3, vy, d2));
    const Cx<T> tc = fma_plus(vp, rc, up), dc = neg(fma_minus(vp, rc, up));
    const Cx<T> tsum = fma_plus(yp, rs, xp), ds = neg(fma_minus(yp, rs, xp));
    // p0 is the negated sine row, so that it can be added to the totals, which have the opposite
    // sign to p2. Negation is exact and has no effect on rounding.
    const Cx<T> e0 = col[0].a2, p0 = neg(col[0].p2);
    const Cx<T> mc = fma_minus(e0, T(0.2372949558771103), tc);
    const Cx<T> ms = fma_minus(p0, T(0.2623468509306079), tsum);
    pair(2, fma_plus(e0, oc, tc),
         times(T(0.9980267284282716), fma_plus(tsum, T(0.9529369196283066), p0)));
    pair(7,
         fma_minus(mc, T(0.8605416643679447),
                   fma_plus(xm, T(0.6816931900615306), fma_minus(ym, T(0.9045084971874737), dc))),
         times(s, fma_plus(ms, T(0.8763066800438636),
                           fma_plus(fma_plus(um, T(0.6694293284794766), vm), T(0.6694293284794766),
                                    ds))));
    pair(12,
         fma_plus(mc, oc,
                  fma_minus(ym, T(0.5603195349738324), fma_plus(xm, T(0.9976753610795566), dc))),
         times(s, fma_minus(ms, oc, fma_plus(fma_minus(vm, T(0.5705845187836217), um), phi, ds))));
  }
  {
    // This class gives 4 and 9 and, as partners, 21 and 16. Those two are 1 modulo 5, which
    // completes the outputs 1, 6 and 11 of the first block.
    const auto [c1, d1] = turn(4, 1, -1, false);
    const auto [c2, d2] = turn(4, 2, 1, false);
    const auto [c3, d3] = turn(4, 3, 1, true);
    const auto [c4, d4] = turn(4, 4, -1, false);
    const T ux = 0.9125758126709624, v = 0.8673812243965252, yr = 0.9589530967299986;
    const T c72 = 0.9921147013144779, k1 = 0.44741747973222756, k2c = 0.6909830056250525;
    const T k3 = 0.999544308746293, k4 = 0.8030035754386604, k2s = 0.7639320225002103;
    const Cx<T> up = fma_minus(c1, ux, c4), um = fma_plus(c1, ux, c4);
    const Cx<T> vp = fma_minus(c3, v, c2), vm = neg(fma_plus(c3, v, c2));
    const Cx<T> xp = fma_minus(d1, ux, d4), xm = fma_plus(d1, ux, d4);
    const Cx<T> yp = fma_plus(d3, yr, d2), ym = neg(fma_minus(d3, yr, d2));
    const Cx<T> tc = neg(fma_minus(vp, T(0.8093858244160083), up));
    const Cx<T> tsum = fma_plus(yp, T(0.8948349594644551), xp);
    const Cx<T> e0 = col[0].a1, p0 = neg(col[0].p1);
    pair(4, fma_plus(e0, c72, tc), times(s, fma_plus(p0, c72, tsum)));
    const Cx<T> c = fma_minus(e0, k4, fma_minus(xm, k3, fma_minus(vp, k2c, fma_minus(ym, k1, up))));
    // c and t are single chains for output 9, from the innermost, lightest term outward. They use
    // up, vp and their relatives directly instead of a shared mc and ms, as only one output is
    // left in this class.
    const Cx<T> t = fma_minus(um, k3, fma_plus(yp, k2s, fma_minus(vm, k1, xp)));
    pair(9, c, times(s, fma_plus(p0, k4, t)));
  }
  {
    const auto [c1, d1] = turn(3, 1, 1, true);
    const auto [c2, d2] = turn(3, 2, 1, false);
    const auto [c3, d3] = turn(3, 3, -1, false);
    const auto [c4, d4] = turn(3, 4, -1, true);
    const T ux = 0.7347624487930504, vy = 0.7720366808103639, c72 = 0.9921147013144779;
    const T k1 = 0.5226168302057543, k3 = 0.855719849902059, k4 = 0.8973761775235577;
    const T k2c = 0.7639320225002103, k2s = 0.6909830056250525;
    const Cx<T> up = fma_minus(c4, ux, c1), um = neg(fma_plus(c4, ux, c1));
    const Cx<T> vp = fma_plus(c2, vy, c3), vm = fma_minus(c2, vy, c3);
    const Cx<T> xp = fma_minus(d4, ux, d1), xm = neg(fma_plus(d4, ux, d1));
    const Cx<T> yp = fma_plus(d2, vy, d3), ym = fma_minus(d2, vy, d3);
    const Cx<T> tc = neg(fma_plus(up, T(0.9567238770384603), vp));
    const Cx<T> tsum = fma_minus(yp, T(0.9454227273885759), xp);
    const Cx<T> e0 = col[0].a2, p0 = col[0].p2;
    // The total leads and p0 is the scaled term here, so the product outside is not s: 0.99803 *
    // 0.95294 = 0.95106, which restores s for p0.
    pair(3, fma_plus(e0, c72, tc),
         times(T(0.9980267284282716), fma_plus(tsum, T(0.9529369196283066), p0)));
    const Cx<T> c = fma_plus(e0, k4, fma_plus(xm, k3, fma_minus(vp, k2c, fma_plus(ym, k1, up))));
    const Cx<T> t = fma_plus(um, k3, fma_plus(yp, k2s, fma_plus(vm, k1, xp)));
    pair(8, c, times(s, fma_minus(p0, c72, t)));
  }
  return y;
}

// Single precision's twiddled 18 of AVX-512: 2-point butterflies on (j, j + 9), the differences
// signed (-1)^j, then 9-point networks over the classes (0; 3, 6), (4; 7, 1) and (2; 5, 8), one
// chain for the sums and another for the differences; output m of the sums lands in row 2 m.
template <class T>
inline Column<T> model18_by_classes(const Column<T>& v) {
  const T h = 0.866025388f, sn2 = 0.98480773f, kap = 0.852868557f, alp = 0.898197591f,
          bet = 0.72668159f, gam = 0.203604862f, mu = 0.879385233f, rho = 0.673648179f,
          sig = 0.968908787f, tau = 0.152703643f, ups = 0.315207481f, eta = 0.742227197f,
          chi = 0.60506916f, nu1 = 0.939692616f, nu2 = 0.907603741f, lam1 = 0.826351821f,
          lam2 = 0.420276612f, lam3 = 0.439692616f, tt = 0.666666687f;
  auto fma = [](T k, Cx<T> a, Cx<T> b) { return fma_plus(b, k, a); };    // k a + b
  auto fnma = [](T k, Cx<T> a, Cx<T> b) { return fma_minus(b, k, a); };  // b - k a
  Column<T> S(9), E(9);
  for (int j = 0; j < 9; ++j) {
    S[j] = v[j] + v[j + 9];
    // For an odd output 2 m + 9 the extra half turn per point gives point j the sign (-1)^j.
    // Putting it into E leaves a plain 9-point transform with output m.
    E[j] = j % 2 == 0 ? v[j] - v[j + 9] : v[j + 9] - v[j];
  }
  auto nine = [&](const Column<T>& X, bool s) {
    // Class r has centre[r] in the middle and a[r], b[r] at a third of a turn on either side. The
    // three classes are the residues 0, 1 and 2 modulo 3, each listed from the member chosen as
    // its centre.
    const int centre[3] = {0, 4, 2}, a[3] = {3, 7, 5}, b[3] = {6, 1, 8};
    Cx<T> Tt[3], U[3], M[3];
    for (int r = 0; r < 3; ++r) {
      const Cx<T> P = X[a[r]] + X[b[r]];
      Tt[r] = X[centre[r]] + P;
      U[r] = fma_minus(X[centre[r]], 0.5f, P);
    }
    M[0] = X[3] - X[6];
    M[1] = X[7] - X[1];
    // The third difference is reversed for the network of the sums. The signs of the F and G steps
    // assume this, those of the L and J steps the other order, so the flag has to match the branch
    // taken below.
    M[2] = s ? X[8] - X[5] : X[5] - X[8];
    Column<T> Y(9);
    Y[0] = Tt[0] + (Tt[1] + Tt[2]);
    const Cx<T> R = fma_minus(Tt[0], 0.5f, Tt[1] + Tt[2]), Q = times(h, Tt[1] - Tt[2]);
    Y[3] = minus_i(R, Q);
    Y[6] = plus_i(R, Q);
    // `m` is the index that takes A - i B. It may be the larger one of the pair: pair(7, ...) also
    // fills output 2, pair(5, ...) output 4.
    auto pair = [&](int m, Cx<T> A, Cx<T> B) {
      Y[m] = minus_i(A, B);
      Y[9 - m] = plus_i(A, B);
    };
    if (s) {
      // In these adapters the addend is the last argument: fma(sig, U[2], M[2]) is sig U2 + M2. F7
      // nests one step inside another, so its inner value is used nowhere else.
      const Cx<T> F1 = fnma(bet, M[2], U[2]), F2 = fma(sig, U[2], M[2]), F3 = fma(gam, U[2], M[2]);
      const Cx<T> F4 = fma(gam, U[1], M[1]), F5 = fma(ups, M[1], U[1]), F6 = fnma(tau, M[1], U[1]);
      const Cx<T> F7 = fnma(lam2, fnma(lam3, M[2], U[1]), M[1]), F8 = fnma(lam1, F7, U[2]);
      const Cx<T> G1 = fma(alp, F1, F4), G2 = fnma(alp, F1, F4), G3 = fma(nu2, F3, F5),
                  G4 = fnma(nu2, F3, F5);
      const Cx<T> G5 = fma(eta, G1, F2), G6 = fma(rho, F2, F6), G7 = fnma(rho, G5, F6),
                  G8 = fma(tt, G6, G2);
      const Cx<T> G9 = fma(chi, F8, G3);
      // M[0] is weighted by mu inside and sn2 outside, 0.87939 * 0.98481 = 0.86603 = h. The other
      // two rows give it the factor 1 and take h.
      pair(1, fnma(nu1, G4, U[0]), times(sn2, fma(mu, M[0], F8)));
      pair(4, fma(kap, G1, U[0]), times(h, fnma(nu1, G9, M[0])));
      pair(7, fma(kap, G7, U[0]), times(h, fma(kap, G8, M[0])));
    } else {
      const Cx<T> L1 = fma(bet, M[2], U[2]), L2 = fnma(sig, U[2], M[2]), L3 = fnma(gam, U[2], M[2]);
      const Cx<T> L4 = fma(tau, M[2], U[2]), L5 = fnma(tau, M[1], U[1]), L6 = fma(ups, M[1], U[1]);
      const Cx<T> L7 = fnma(lam2, U[1], M[1]), L8 = fma(gam, U[1], M[1]);
      const Cx<T> J1 = fma(nu2, L3, L6), J2 = fnma(tt, J1, L7), J3 = fma(lam1, J2, L4),
                  J4 = fnma(lam1, L7, L4);
      const Cx<T> J5 = fma(tt, J4, L3), J6 = fnma(nu2, J5, L6), J7 = fma(nu1, J6, M[0]);
      const Cx<T> J8 = fma(rho, L2, L5), J9 = fnma(rho, L2, L5), J10 = fnma(mu, M[0], J9);
      const Cx<T> J11 = fma(alp, L1, L8), J12 = fnma(alp, L1, L8), J13 = fma(0.5f, J11, J8);
      const Cx<T> J14 = fnma(tt, J9, J12), J15 = fnma(kap, J14, M[0]);
      pair(7, fnma(kap, J3, U[0]), times(h, J7));
      // J10 subtracts mu M[0], so this sine value is negated compared with the one of output 4
      // above. Naming output 5 as the first of the pair puts the sign right.
      pair(5, fma(kap, J11, U[0]), times(sn2, J10));
      pair(1, fnma(kap, J13, U[0]), times(h, J15));
    }
    return Y;
  };
  const Column<T> YS = nine(S, true), YE = nine(E, false);
  Column<T> y(18);
  for (int m = 0; m < 9; ++m) {
    y[2 * m] = YS[m];
    // For m = 5 the index is 19 mod 18 = 1. The differences fill the odd outputs in the order 9,
    // 11, 13, 15, 17, 1, 3, 5, 7.
    y[(9 + 2 * m) % 18] = YE[m];
  }
  return y;
}
// Single precision's backward 32 of AVX-512, itself rather than a mirror of a forward network:
// butterflies of span 16, the 8-point cosine and sine sums of the residues modulo 4, and a
// combination by the output groups k = +-h modulo 8 with the residues rotated in tangent form;
// y_k = C_k + i S_k.
template <class T>
inline Column<T> model32_backward_by_residues(const Column<T>& x) {
  const T c1 = 0.980785251f, t1 = 0.198912367f, c2 = 0.923879504f, t2 = 0.414213568f;
  const T c3 = 0.831469595f, t3 = 0.668178618f, c4 = 0.707106769f;
  auto fms = [](T k, Cx<T> a, Cx<T> b) {
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };  // k a - b
  // A and B are cosine and sine sums by residue and frequency. Only residues 0 and 1 get entries
  // for frequencies 1 and 3; residues 2 and 3 have theirs in P, Q, U and V, so those slots stay
  // unset and must not be read.
  Cx<T> s[16], d[16], A[4][5], B[4][4];
  for (int j = 0; j < 16; ++j) s[j] = x[j] + x[j + 16], d[j] = x[j] - x[j + 16];
  for (int m = 0; m < 4; ++m) {
    const Cx<T> e = s[m] + s[m + 8], f = s[m + 4] + s[m + 12];
    A[m][2] = s[m] - s[m + 8];
    B[m][2] = s[m + 4] - s[m + 12];
    A[m][0] = e + f;
    A[m][4] = e - f;
  }
  for (int m = 0; m < 2; ++m) {
    const Cx<T> p = d[m + 4] - d[m + 12], r = d[m + 4] + d[m + 12];
    A[m][1] = fma_plus(d[m], c4, p);
    A[m][3] = fma_minus(d[m], c4, p);
    B[m][1] = fma_plus(d[m + 8], c4, r);
    B[m][3] = fms(c4, r, d[m + 8]);
  }
  // Residue 2 is finished already turned by t2, as group 2 is in model32. Its cosine c2 is still
  // owed and is supplied through Kp.
  const Cx<T> z1 = fma_plus(d[10], t2, d[2]), z2 = fma_minus(d[2], t2, d[10]);
  const Cx<T> z3 = fms(t2, d[6], d[14]), z4 = fma_plus(d[6], t2, d[14]);
  const Cx<T> P1 = z2 + z3, Q1 = z1 + z4, P3 = z1 - z4, Q3 = z2 - z3;
  const Cx<T> de3 = d[3] - d[11], si3 = d[3] + d[11];
  // Residue 3 is centred on index -1 instead of 3. Since x31 - x15 = -d[15], that point enters U1
  // with a minus sign, and the rotation becomes the mirror of that of residue 1.
  const Cx<T> U1 = fms(c4, de3, d[15]), V1 = fma_plus(d[7], c4, si3);
  const Cx<T> U3 = fms(c4, si3, d[7]), V3 = fma_plus(d[15], c4, de3);
  Cx<T> C[17], S[16];
  {
    const Cx<T> a = A[0][0] + A[2][0], b = A[1][0] + A[3][0];
    C[0] = a + b;
    C[16] = a - b;
    C[8] = A[0][0] - A[2][0];
    S[8] = A[1][0] - A[3][0];
  }
  {
    const Cx<T> u = A[1][4] - A[3][4], w = A[1][4] + A[3][4];
    // For k = 4 and 12 the rotations reduce to the single factor c4. A[2][4] supplies the sine
    // side, because a quarter turn separates residue 2 from residue 0 at this frequency.
    C[4] = fma_plus(A[0][4], c4, u);
    C[12] = fma_minus(A[0][4], c4, u);
    S[4] = fma_plus(A[2][4], c4, w);
    S[12] = fms(c4, w, A[2][4]);
  }
  for (int h = 1; h <= 3; ++h) {
    Cx<T> P, Q, R3, I3;
    T Kp, t, K;
    // The three cases fill the same set: P and Q for residue 2, R3 and I3 for residue 3, t for the
    // rotation of residue 1, Kp and K for the cosines owed. K belongs to t, so the two have to be
    // changed together.
    if (h == 1) {
      P = P1;
      Q = Q1;
      Kp = c2;
      t = t1;
      K = c1;
      R3 = fma_plus(U1, t1, V1);
      I3 = fma_minus(V1, t1, U1);
    } else if (h == 2) {
      P = A[2][2] - B[2][2];
      Q = A[2][2] + B[2][2];
      Kp = c4;
      t = t2;
      K = c2;
      R3 = fms(t2, A[3][2], B[3][2]);
      I3 = fma_plus(A[3][2], t2, B[3][2]);
    } else {
      P = P3;
      Q = Q3;
      Kp = c2;
      t = t3;
      K = c3;
      R3 = fms(t3, U3, V3);
      I3 = fma_plus(U3, t3, V3);
    }
    const Cx<T> Ep = fma_plus(A[0][h], Kp, P), Em = fma_minus(A[0][h], Kp, P);
    const Cx<T> Fp = fma_plus(B[0][h], Kp, Q), Fm = fma_minus(B[0][h], Kp, Q);
    const Cx<T> R1 = fma_minus(A[1][h], t, B[1][h]), I1 = fma_plus(B[1][h], t, A[1][h]);
    const Cx<T> Rs = R1 + R3, Rd = R1 - R3, Is = I1 + I3, Id = I1 - I3;
    C[h] = fma_plus(Ep, K, Rs);
    C[16 - h] = fma_minus(Ep, K, Rs);
    S[h] = fma_plus(Fp, K, Is);
    S[16 - h] = fms(K, Is, Fp);
    C[8 - h] = fma_plus(Em, K, Id);
    C[8 + h] = fma_minus(Em, K, Id);
    S[8 - h] = fms(K, Rd, Fm);
    S[8 + h] = fma_plus(Fm, K, Rd);
  }
  Column<T> y(32);
  y[0] = C[0];
  y[16] = C[16];
  // The plus sign for the lower index makes this the backward transform directly, without the
  // index reversal that a mirrored forward network needs.
  for (int k = 1; k < 16; ++k) y[k] = plus_i(C[k], S[k]), y[32 - k] = minus_i(C[k], S[k]);
  return y;
}
// A held pair of vectors (cosine sum, sine sum) of one set of rows and frequency.
template <class T>
struct HeldPair {
  // Between the levels such a pair may still lack a common cosine. Both members owe the same
  // factor, so a rotation or a plain sum of two pairs with equal debts stays valid.
  Cx<T> a, b;
};

// Single precision's backward 64 of AVX-512, itself rather than a mirror of a forward network:
// radix 2 by decimation in time over the low bits of the row in six levels, residue classes
// modulo 8 in three forms, rotations as tangent steps whose cosines the later scaled butterflies
// take; y_k = C_k + i S_k.
template <class T>
inline Column<T> model64_backward_by_levels(const Column<T>& x) {
  using P2 = HeldPair<T>;
  T c[9], t[8];
  // Computed in long double and rounded once to T. Slot 0 of both arrays stays unset. The tangents
  // stop at 7, since an angle of 8 steps has the tangent 1 and goes through `eighth`.
  for (int m = 1; m <= 8; ++m) c[m] = T(std::cos(m * 3.14159265358979323846L / 32));
  for (int m = 1; m <= 7; ++m) t[m] = T(std::tan(m * 3.14159265358979323846L / 32));
  const auto neg = [](Cx<T> v) { return Cx<T>{-v.re, -v.im}; };
  const auto fms = [](T k, Cx<T> a, Cx<T> b) {
    return Cx<T>{std::fma(k, a.re, -b.re), std::fma(k, a.im, -b.im)};
  };  // k a - b
  // Rotates by m steps of pi / 32 but leaves out the factor c[m], which a later level has to
  // supply. `backward` is the same turn in the other direction and owes the same factor.
  const auto forward = [&](int m, P2 p) {
    return P2{fma_minus(p.a, t[m], p.b), fma_plus(p.b, t[m], p.a)};
  };
  const auto backward = [&](int m, P2 p) {
    return P2{fma_plus(p.a, t[m], p.b), fma_minus(p.b, t[m], p.a)};
  };
  // An eighth of a turn with both weights equal: the true rotation is c[8] times this pair. No
  // product and so no rounding of one is needed here.
  const auto eighth = [](P2 p) { return P2{p.a - p.b, p.a + p.b}; };
  Cx<T> s[32], d[32], a[16], b[16];
  for (int j = 0; j < 32; ++j) s[j] = x[j] + x[j + 32], d[j] = x[j] - x[j + 32];
  for (int j = 0; j < 16; ++j) a[j] = s[j] + s[j + 16], b[j] = s[j] - s[j + 16];
  Cx<T> g0[8], g4[8];
  P2 g[8][4];
  for (int r = 0; r < 8; ++r) {
    g0[r] = a[r] + a[r + 8];
    g4[r] = a[r] - a[r + 8];
    const Cx<T> d0 = d[r], d8 = d[r + 8], d16 = d[r + 16], d24 = d[r + 24];
    // Rows 0 to 2 leave this stage with nothing owed, rows 3 to 5 owe c[4] for frequencies 1 and 3
    // and c[8] for frequency 2, and rows 6 and 7 owe nothing. The merge at level 4 depends on
    // exactly this.
    if (r <= 2) {
      const P2 v{d8 - d24, d8 + d24};
      g[r][1] = {fma_plus(d0, c[8], v.a), fma_plus(d16, c[8], v.b)};
      g[r][3] = {fma_minus(d0, c[8], v.a), fms(c[8], v.b, d16)};
      g[r][2] = {b[r], b[r + 8]};
    } else if (r <= 5) {
      const P2 l = forward(4, {d0, d16});
      const P2 v = backward(4, {neg(d24), d8});
      g[r][1] = {l.a + v.a, l.b + v.b};
      g[r][3] = {l.b - v.b, l.a - v.a};
      g[r][2] = eighth({b[r], b[r + 8]});
    } else {
      const P2 w = eighth({d0, d16});
      g[r][1] = {fms(c[8], w.a, d24), fma_plus(d8, c[8], w.b)};
      g[r][3] = {neg(fma_plus(d24, c[8], w.a)), fms(c[8], w.b, d8)};
      g[r][2] = {neg(b[r + 8]), b[r]};
    }
  }
  // Only rows 2 and 6 are turned here, by equal angles in opposite directions. Both then owe c[2
  // K], so their merge needs no factor and passes the debt on to level 5.
  for (int K = 1; K <= 3; ++K)
    g[2][K] = forward(2 * K, g[2][K]), g[6][K] = backward(2 * K, g[6][K]);
  // Level 4: pairs r and r + 4.
  Cx<T> p0[4], h[4];
  P2 H[4][8];
  for (int r = 0; r < 4; ++r) {
    p0[r] = g0[r] + g0[r + 4];
    h[r] = g0[r] - g0[r + 4];
    for (int K = 1; K <= 3; ++K) {
      const P2 p = g[r][K], q = g[r + 4][K];
      const T cm = K == 2 ? c[8] : c[4];
      P2 sum, dif;
      // The factor goes to the member that owes it: to q = g[r + 4] for r = 0 and 1, to p = g[3]
      // for r = 3, and to neither for r = 2. Exchanging the roles would scale the wrong row.
      if (r <= 1) {
        sum = {fma_plus(p.a, cm, q.a), fma_plus(p.b, cm, q.b)};
        dif = {fma_minus(p.a, cm, q.a), fma_minus(p.b, cm, q.b)};
      } else if (r == 2) {
        sum = {p.a + q.a, p.b + q.b};
        dif = {p.a - q.a, p.b - q.b};
      } else {
        sum = {fma_plus(q.a, cm, p.a), fma_plus(q.b, cm, p.b)};
        dif = {fms(cm, p.a, q.a), fms(cm, p.b, q.b)};
      }
      H[r][K] = sum;
      // The difference belongs to frequency 8 - K. The form depends on the row, because rows 2 and
      // 3 are held relative to another angle, which exchanges or negates the two sums.
      H[r][8 - K] = r <= 1   ? P2{dif.a, neg(dif.b)}
                    : r == 2 ? P2{dif.b, dif.a}
                             : P2{neg(dif.a), dif.b};
    }
    const P2 f4{g4[r], g4[r + 4]};
    // Frequency 4 is turned at once: row 1 by the tangent of 4 steps, row 3 by the same angle
    // backward, row 2 by an eighth. This is why the loop below leaves out F = 4.
    H[r][4] = r == 0   ? f4
              : r == 1 ? forward(4, f4)
              : r == 2 ? eighth(f4)
                       : backward(4, P2{neg(f4.b), f4.a});
  }
  for (const int F : {1, 2, 3, 5, 6, 7})
    H[1][F] = forward(F, H[1][F]), H[3][F] = backward(F, H[3][F]);
  // Level 5.
  P2 E[17], O[17];
  Cx<T> E0, E16, O0, OQ16;
  for (int K = 1; K <= 7; ++K) {
    // Row 2 owes c[2 K] for K up to 4, and frequency 8 - K owes the same as K. For K = 5 the index
    // is 16 - 10 = 6, the one of K = 3.
    const T cm = c[K <= 4 ? 2 * K : 16 - 2 * K];
    const P2 p = H[0][K], q = H[2][K];
    E[K] = {fma_plus(p.a, cm, q.a), fma_plus(p.b, cm, q.b)};
    const P2 dif{fma_minus(p.a, cm, q.a), fma_minus(p.b, cm, q.b)};
    E[16 - K] = {dif.a, neg(dif.b)};
    const P2 u = H[1][K], v = H[3][K];
    // Rows 1 and 3 were turned by the same angle in opposite directions and owe the same cosine,
    // so they are added without a factor. O[K] then owes c[K], which level 6 applies.
    O[K] = {u.a + v.a, u.b + v.b};
    const P2 od{u.a - v.a, u.b - v.b};
    O[16 - K] = {od.b, od.a};
  }
  E0 = p0[0] + p0[2];
  E16 = p0[0] - p0[2];
  // Frequencies 0 and 16 have no sine or no cosine part on one side and are kept as single values.
  // E and O have no entries for them.
  E[8] = {h[0], h[2]};
  O0 = p0[1] + p0[3];
  OQ16 = p0[1] - p0[3];
  O[8] = eighth({h[1], h[3]});
  // Level 6.
  Cx<T> C[33], S[32];
  for (int K = 1; K <= 15; ++K) {
    // The last cosines: for K = 9 the index is 7, since O[16 - K] owes the same as O[K]. The index
    // runs from 1 to 8 and does not reach the unset slot 0.
    const T cm = c[K <= 8 ? K : 16 - K];
    C[K] = fma_plus(E[K].a, cm, O[K].a);
    S[K] = fma_plus(E[K].b, cm, O[K].b);
    C[32 - K] = fma_minus(E[K].a, cm, O[K].a);
    S[32 - K] = fms(cm, O[K].b, E[K].b);
  }
  C[0] = E0 + O0;
  C[32] = E0 - O0;
  // Frequency 16 is a quarter turn for the odd rows, so the even rows give only the cosine sum and
  // the odd rows only the sine sum. Nothing has to be multiplied.
  C[16] = E16;
  S[16] = OQ16;
  Column<T> y(64);
  y[0] = C[0];
  y[32] = C[32];
  for (int K = 1; K <= 31; ++K) y[K] = plus_i(C[K], S[K]), y[64 - K] = minus_i(C[K], S[K]);
  return y;
}
// Single precision's backward 27 of AVX-512, itself rather than a mirror of a forward network:
// 3 x 9 with the sums a_n, middles b_n and differences d_n of the triples, the 9 of the a_n for
// the outputs 3 l, and two columns of twiddled values (j = 1 + 3 q and 2 + 3 q) whose group sums
// meet group 0 per output class; every step takes the heavier value as its addend. The output of
// a pair that holds C + i M, M = c_j Q, is given first; y_k = C_k + i S_k.
template <class T>
inline Column<T> model27_backward_by_columns(const Column<T>& x) {
  using C = Cx<T>;
  C a[9], b[9], d[9];
  for (int n = 0; n < 9; ++n) {
    const C s = x[n + 9] + x[n + 18];
    a[n] = x[n] + s, b[n] = fma_minus(x[n], T(0.5), s);
    // From column 5 on the later input comes first. The steps of the twiddle stage and of `nine`
    // are written for these signs, which explains why neighbouring columns use plus and minus for
    // similar rotations.
    d[n] = n <= 4 ? x[n + 9] - x[n + 18] : x[n + 18] - x[n + 9];
  }
  // The 9 of cosine sums P_l and scaled sine sums Q_l, l = 1, 2, 4.
  struct Nine {
    C P1, Q1, P2, Q2, P4, Q4;
  };
  const auto nine = [](C h0, C e0, C h1, C e1, C h2, C e2) {
    Nine o;
    // The arguments are the centres h and differences e of three residue classes. Rows 1 and 4
    // share m9 to m16, row 2 has its own chain. The Q values lack their last factor, which the
    // caller passes to `pairing`.
    const C m1 = fma_minus(e2, T(0.586256802), h1), m2 = fma_minus(e1, T(0.347296357), m1);
    const C m3 = fma_minus(h2, T(0.907603741), m2);
    o.P2 = fma_minus(h0, T(0.939692616), m3);
    const C m5 = fma_minus(h2, T(0.439692616), e1), m6 = fma_minus(e2, T(0.420276612), m5);
    const C m7 = fma_minus(h1, T(0.826351821), m6);
    o.Q2 = fma_minus(m7, T(0.879385233), e0);
    const C m9 = fma_minus(h2, T(0.152703643), e2), m10 = fma_plus(e2, T(0.203604862), h2);
    const C m11 = fma_minus(h1, T(0.72668159), e1), m12 = fma_plus(e1, T(0.968908787), h1);
    const C m13 = fma_minus(m9, T(0.673648179), m12), m14 = fma_plus(m9, T(0.673648179), m12);
    const C m15 = fma_plus(m10, T(0.898197591), m11), m16 = fma_minus(m10, T(0.898197591), m11);
    const C m17 = fma_minus(m13, T(0.5), m15);
    o.P1 = fma_plus(h0, T(0.852868557), m15);
    const C m19 = fma_plus(m16, T(0.666666687), m14);
    o.P4 = fma_plus(h0, T(0.852868557), m17);
    o.Q1 = fma_plus(m14, T(0.879385233), e0);
    o.Q4 = fma_minus(e0, T(0.852868557), m19);
    return o;
  };
  Column<T> y(27);
  const auto pairing = [&](int first, int second, C c, C q, T multiplier) {
    // `first` takes c + i m and `second` c - i m. Where the sine value is negated, the caller
    // gives the larger index first instead of negating.
    const C m = times(multiplier, q);
    y[first] = plus_i(c, m), y[second] = minus_i(c, m);
  };
  C E[3], A[3], B[3];
  for (int p = 0; p < 3; ++p) {
    E[p] = a[p + 3] + a[p + 6], A[p] = a[p] + E[p], B[p] = fma_minus(a[p], T(0.5), E[p]);
  }
  const C G = A[1] + A[2];
  y[0] = A[0] + G;
  pairing(9, 18, fma_minus(A[0], T(0.5), G), A[1] - A[2], T(0.866025388));
  // The third difference is a8 - a5, reversed against the other two, to match the signs of d[0],
  // d[3] and d[6] in the second call of `nine`. With these multipliers 0.87939 * 0.98481 = 0.86603
  // gives the weight of the first difference.
  const Nine u = nine(B[0], a[3] - a[6], B[1], a[4] - a[7], B[2], a[8] - a[5]);
  pairing(3, 24, u.P1, u.Q1, T(0.98480773));
  pairing(6, 21, u.P2, u.Q2, T(0.98480773));
  pairing(12, 15, u.P4, u.Q4, T(0.866025388));

  // Group 0 of the outputs that are not multiples of 3. Its six values are used by the classes
  // below and stay without their final factor until the other groups have been fused in.
  const Nine z = nine(b[0], d[0], b[3], d[3], b[6], d[6]);
  // Twiddle stage: cp and sp of Z_n (column 1) and Z'_n (column 2).
  C p[2][9], q[2][9];
  // Columns 1, 2, 4, 5, 7 and 8 are turned once for each of the two values of j; slots 0, 3 and 6
  // stay unset. The first factor index is 0 for j = 1 and 1 for j = 2. In each line the operand
  // with the larger weight is the addend.
  p[0][1] = fma_minus(b[1], T(0.205251798), d[1]), q[0][1] = fma_plus(d[1], T(0.273669064), b[1]);
  p[0][2] = fma_minus(b[2], T(0.434934318), d[2]), q[0][2] = fma_plus(d[2], T(0.579912424), b[2]);
  p[0][4] = fma_minus(d[4], T(0.859642684), b[4]), q[0][4] = fma_plus(b[4], T(0.644731998), d[4]);
  p[0][5] = fma_plus(d[5], T(0.498089194), b[5]), q[0][5] = fma_minus(b[5], T(0.373566896), d[5]);
  p[0][7] = fma_minus(d[7], T(0.0672536492), b[7]);
  q[0][7] = fma_plus(b[7], T(0.0504402369), d[7]);
  p[0][8] = fma_minus(d[8], T(0.345694661), b[8]), q[0][8] = fma_plus(b[8], T(0.259270996), d[8]);
  p[1][1] = fma_plus(b[1], T(0.434934318), d[1]), q[1][1] = fma_minus(d[1], T(0.579912424), b[1]);
  p[1][2] = fma_plus(d[2], T(0.859642684), b[2]), q[1][2] = fma_minus(b[2], T(0.644731998), d[2]);
  p[1][4] = fma_minus(d[4], T(0.345694661), b[4]), q[1][4] = fma_plus(b[4], T(0.259270996), d[4]);
  p[1][5] = fma_plus(b[5], T(0.917933285), d[5]), q[1][5] = fma_minus(b[5], T(0.817052841), d[5]);
  p[1][7] = fma_minus(b[7], T(0.101223849), d[7]), q[1][7] = fma_plus(d[7], T(0.134965137), b[7]);
  p[1][8] = fma_minus(b[8], T(0.569593847), d[8]), q[1][8] = fma_plus(d[8], T(0.759458482), b[8]);

  // Group stage: Vc[col][g][h] and Vs[col][g][h] for g = 1, 2.
  C Vc[2][3][3], Vs[2][3][3];
  {  // column 1, group 1
    // Members 4 and 7 of the group are brought to one scale, then added to member 1 as a 3-point
    // butterfly. h = 0 is the plain sum, h = 1 and 2 the two rotated ones. The second group does
    // the same with 5, 8 and 2.
    const C ps = fma_minus(p[0][7], T(0.803482533), p[0][4]);
    const C pd = fma_plus(p[0][7], T(0.803482533), p[0][4]);
    const C qs = fma_plus(q[0][7], T(0.803482533), q[0][4]);
    const C qd = fma_minus(q[0][7], T(0.803482533), q[0][4]);
    Vc[0][1][0] = fma_plus(p[0][1], T(0.888510108), ps);
    const C pm = fma_minus(p[0][1], T(0.444255054), ps);
    Vs[0][1][0] = fma_plus(qs, T(0.844109654), q[0][1]);
    // The weight is half of that in the sum, on another scale: Vs[0][1][0] gives q[0][1] the
    // factor 0.84411, while here it has the factor 1, so qs gets 0.5 / 0.84411 = 0.59234.
    const C qm = fma_minus(q[0][1], T(0.592340112), qs);
    Vc[0][1][1] = fma_plus(pm, T(0.888510108), qd), Vc[0][1][2] = fma_minus(pm, T(0.888510108), qd);
    Vs[0][1][1] = fma_minus(qm, T(0.888510108), pd), Vs[0][1][2] = fma_plus(qm, T(0.888510108), pd);
  }
  {  // column 1, group 2
    const C ps = fma_plus(p[0][8], T(0.958482444), p[0][5]);
    const C pd = fma_minus(p[0][8], T(0.958482444), p[0][5]);
    const C qs = fma_plus(q[0][8], T(0.958482444), q[0][5]);
    const C qd = fma_minus(q[0][8], T(0.958482444), q[0][5]);
    Vc[0][2][0] = fma_plus(p[0][2], T(0.928394079), ps);
    const C pm = fma_minus(p[0][2], T(0.46419704), ps);
    Vs[0][2][0] = fma_plus(qs, T(0.807846606), q[0][2]);
    const C qm = fma_minus(q[0][2], T(0.618929386), qs);
    Vc[0][2][1] = fma_plus(pm, T(0.928394079), qd), Vc[0][2][2] = fma_minus(pm, T(0.928394079), qd);
    Vs[0][2][1] = fma_minus(qm, T(0.928394079), pd), Vs[0][2][2] = fma_plus(qm, T(0.928394079), pd);
  }
  {  // column 2, group 1
    const C ps = fma_minus(p[1][7], T(0.835291207), p[1][4]);
    const C pd = fma_plus(p[1][7], T(0.835291207), p[1][4]);
    const C qs = fma_minus(q[1][4], T(0.897890449), q[1][7]);
    const C qd = fma_plus(q[1][4], T(0.897890449), q[1][7]);
    // This sum comes out with the opposite sign to its members' cosine sum, since p[1][1] is
    // subtracted. The class of outputs 2 and 11 accounts for it by subtracting k1.
    Vc[1][1][0] = fma_minus(ps, T(0.899716198), p[1][1]);
    const C pm = fma_plus(p[1][1], T(0.55573082), ps);
    Vs[1][1][0] = fma_minus(qs, T(0.807846606), q[1][1]);
    const C qm = fma_plus(q[1][1], T(0.618929386), qs);
    Vc[1][1][1] = fma_minus(pm, T(0.928394079), qd), Vc[1][1][2] = fma_plus(pm, T(0.928394079), qd);
    Vs[1][1][1] = fma_minus(pd, T(0.899716198), qm), Vs[1][1][2] = fma_plus(pd, T(0.899716198), qm);
  }
  {  // column 2, group 2
    const C ps = fma_plus(p[1][8], T(0.821366429), p[1][5]);
    const C pd = fma_minus(p[1][8], T(0.821366429), p[1][5]);
    const C qs = fma_minus(q[1][5], T(0.994748294), q[1][8]);
    const C qd = fma_plus(q[1][5], T(0.994748294), q[1][8]);
    Vc[1][2][0] = fma_minus(ps, T(0.831441283), p[1][2]);
    const C pm = fma_plus(p[1][2], T(0.601365387), ps);
    Vs[1][2][0] = fma_plus(q[1][2], T(0.906810403), qs);
    const C qm = fma_minus(q[1][2], T(0.453405201), qs);
    Vc[1][2][1] = fma_minus(pm, T(0.906810403), qd), Vc[1][2][2] = fma_plus(pm, T(0.906810403), qd);
    Vs[1][2][1] = fma_plus(qm, T(0.902048051), pd), Vs[1][2][2] = fma_minus(qm, T(0.902048051), pd);
  }

  // Class h = 0 of column 1 (outputs 1, 10) and of column 2 (outputs 2, 11).
  {
    const C k1 = fma_plus(Vc[0][1][0], T(0.91838789), Vc[0][2][0]);
    const C k2 = fma_minus(Vc[0][1][0], T(0.91838789), Vc[0][2][0]);
    const C k3 = fma_plus(Vs[0][1][0], T(0.959613025), Vs[0][2][0]);
    const C k4 = fma_minus(Vs[0][1][0], T(0.959613025), Vs[0][2][0]);
    const C C1 = fma_plus(z.P1, T(0.973044872), k1), Q1 = fma_plus(k3, T(0.986476719), z.Q1);
    // Output 10 takes k1 with -1/2 of the weight it has in output 1: 0.86456 * 0.56274 = 0.48652,
    // half of 0.97304. The k4 and k2 terms supply the rotated part, so both outputs use the same
    // four values.
    const C k5 = fma_plus(k4, T(0.562739789), k1), C10 = fma_minus(z.P1, T(0.864560246), k5);
    const C k6 = fma_minus(k2, T(0.592340112), k3), Q10 = fma_plus(z.Q1, T(0.8556813), k6);
    pairing(1, 26, C1, Q1, T(0.998308182));
    pairing(10, 17, C10, Q10, T(0.98480773));
  }
  {
    const C k1 = fma_plus(Vc[1][1][0], T(0.841175556), Vc[1][2][0]);
    const C k2 = fma_minus(Vc[1][1][0], T(0.841175556), Vc[1][2][0]);
    const C k3 = fma_plus(Vs[1][1][0], T(0.837298512), Vs[1][2][0]);
    const C k4 = fma_minus(Vs[1][1][0], T(0.837298512), Vs[1][2][0]);
    const C C2 = fma_minus(z.P2, T(0.99323833), k1), Q2 = fma_plus(z.Q2, T(0.972768068), k3);
    const C k5 = fma_minus(k4, T(0.598593652), k1), C11 = fma_minus(z.P2, T(0.82964325), k5);
    const C k6 = fma_plus(k2, T(0.556860805), k3), Q11 = fma_minus(z.Q2, T(0.873439133), k6);
    pairing(2, 25, C2, Q2, T(0.98480773));
    pairing(11, 16, C11, Q11, T(0.98480773));
  }
  // Class h = 1 of column 1: outputs 4 and 13.
  {
    const C k1 = fma_plus(Vs[0][1][1], T(0.968908787), Vc[0][1][1]);
    const C k2 = fma_minus(Vc[0][1][1], T(0.72668159), Vs[0][1][1]);
    const C k3 = fma_plus(Vc[0][2][1], T(0.152703643), Vs[0][2][1]);
    const C k4 = fma_minus(Vs[0][2][1], T(0.203604862), Vc[0][2][1]);
    const C k5 = fma_plus(k3, T(0.733511567), k1), k6 = fma_minus(k3, T(0.733511567), k1);
    const C k7 = fma_minus(k4, T(0.978015482), k2), k8 = fma_plus(k4, T(0.978015482), k2);
    const C Q4 = fma_plus(k5, T(0.984056771), z.Q4), C4 = fma_minus(z.P4, T(0.762151182), k7);
    // k7 and k5 return with the factors 1/2 and 2/3, which gives output 13 from the steps of
    // output 4. Their rounding is therefore common to both outputs.
    const C k9 = fma_plus(k6, T(0.5), k7), k10 = fma_minus(k8, T(0.666666687), k5);
    const C Q13 = fma_plus(z.Q4, T(0.762151182), k10), C13 = fma_plus(z.P4, T(0.762151182), k9);
    pairing(4, 23, C4, Q4, T(0.880056381));
    pairing(13, 14, C13, Q13, T(0.866025388));
  }
  // The single-output classes 5, 7 and 8, whose sine vectors hold -S_j.
  const C C5 = fma_minus(z.P4, T(0.789937139),
                         fma_minus(Vs[1][2][1], T(0.866603553),
                                   fma_minus(Vc[1][1][1], T(0.807678699),
                                             fma_minus(Vs[1][1][1], T(0.218167633), Vc[1][2][1]))));
  const C Q5 = fma_minus(z.Q4, T(0.789937139),
                         fma_plus(Vc[1][2][1], T(0.963196576),
                                  fma_plus(Vs[1][1][1], T(0.871742964),
                                           fma_plus(Vc[1][1][1], T(0.242484942), Vs[1][2][1]))));
  const C C7 = fma_minus(z.P2, T(0.839739978),
                         fma_plus(Vc[0][2][2], T(0.988257527),
                                  fma_plus(Vs[0][1][2], T(0.318952769),
                                           fma_minus(Vs[0][2][2], T(0.638354242), Vc[0][1][2]))));
  const C Q7 = fma_minus(z.Q2, T(0.973044872),
                         fma_minus(Vc[0][1][2], T(0.75891149),
                                   fma_minus(Vs[0][2][2], T(0.420276612),
                                             fma_plus(Vc[0][2][2], T(0.478765696), Vs[0][1][2]))));
  const C C8 = fma_plus(z.P1, T(0.847101748),
                        fma_minus(Vs[1][1][2], T(0.770587504),
                                  fma_plus(Vc[1][2][2], T(0.420276612),
                                           fma_minus(Vs[1][2][2], T(0.565635264), Vc[1][1][2]))));
  const C Q8 = fma_minus(z.Q1, T(0.89363265),
                         fma_minus(Vc[1][1][2], T(0.856478393),
                                   fma_minus(Vs[1][2][2], T(0.315207481),
                                             fma_minus(Vc[1][2][2], T(0.628681898), Vs[1][1][2]))));
  // The larger index comes first because these sine values are negated. With these three pairs,
  // y[0] and the ten pairs above, all 27 outputs are written.
  pairing(22, 5, C5, Q5, T(0.866025388));
  pairing(20, 7, C7, Q7, T(0.98480773));
  pairing(19, 8, C8, Q8, T(0.98480773));
  return y;
}

// The forward network of a pass and a length; `backward` where the backward network is not its
// mirror alone.
template <class T>
inline Column<T> forward_model(bool twiddled, const Column<T>& x, bool backward) {
  // The length is taken from the column itself. Direction enters only for 11 and 22; for the other
  // lengths the caller gets the backward result by reading output (n - k) mod n.
  switch (x.size()) {
    case 4: return model4(x);
    case 5: return model5(x);
    // Both flags together or none: either way this is the forward transform, with the difference
    // taken in the order of the pass in question.
    case 6: return twiddled ? model6(x, true, true) : model6(x, false, false);
    case 7: return model7(x);
    case 8: return model8(x);
    case 9: return model9(x);
    case 10: return model10(x);
    case 11: return model11(x, backward);
    // `backward` is fixed to false, so the last argument has no effect on the result. The other
    // 12-point models, model18_by_classes and the three backward networks are not reached from
    // here and have to be called directly.
    case 12: return model12_first(x, false, true);
    // A type of four bytes stands for single precision. Lengths 13 and 14 have their own network
    // only in the first pass, while 32 has it only in the twiddled one.
    case 13: return sizeof(T) == 4 && !twiddled ? model13_by_generator(x) : model13(x);
    case 14: return sizeof(T) == 4 && !twiddled ? model14_by_folds(x) : model14(x);
    case 15: return model15(x);
    case 16: return model16(x);
    case 18: return model18(x, twiddled);
    case 22: return model22(x, backward);
    case 25: return model25(x);
    case 27: return model27(x);
    case 32: return sizeof(T) == 4 && twiddled ? model32_by_frequency(x) : model32(x);
    case 64: return model64(x);
  }
  // A length without a model gives an empty column instead of an error, so the caller has to check
  // the size before it indexes the result.
  return {};
}

}  // namespace zor::dft::test
