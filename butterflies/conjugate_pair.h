// The conjugate-pair split radix, for lengths that are powers of two.
//
// X[k] = E[k] + W^k U[k] + W^-k V[k]: E the transform of the even points, U of the points 1 mod 4
// and V of the points -1 mod 4, read from the last point on. Each transform is kept as its half
// spectrum, a_k = sum s_m cos(2 pi m k / L) and b_k = sum s_m sin(2 pi m k / L), so that
// X[k] = a_k - i b_k and X[L - k] = a_k + i b_k, and i enters only at the very end. The rotations
// of U and V by W^k and W^-k take one of the two forms below.
#pragma once

#include <type_traits>
#include <utility>

#include "butterflies/roots.h"
#include "butterflies/rows.h"

namespace zor::butterflies {

// cos(2 pi k / 64), from OctantRoots, and tan(2 pi k / 64), k = 1 ... 8, each the nearest value of
// its precision; a step of length L takes entry 64 k / L.
template <class T>
struct TangentFactors;

template <>
struct TangentFactors<double> : OctantRoots<double> {
  static constexpr double tangent[8] = {0,
                                        0.09849140335716425,
                                        0.198912367379658,
                                        0.3033466836073424,
                                        0.41421356237309503,
                                        0.5345111359507917,
                                        0.6681786379192989,
                                        0.8206787908286604};
};

template <>
struct TangentFactors<float> : OctantRoots<float> {
  static constexpr float tangent[8] = {0,
                                       0.0984914005f,
                                       0.198912367f,
                                       0.303346694f,
                                       0.414213568f,
                                       0.534511149f,
                                       0.668178618f,
                                       0.820678771f};
};

inline namespace ZOR_VARIANT {

// a_0 ... a_(L/2) and b_1 ... b_(L/2 - 1); b_0 is unused.
template <int L, class V>
struct HalfSpectrum {
  V a[L / 2 + 1];
  V b[L / 2 > 1 ? L / 2 : 1];
};

// The two forms of the rotations. Tangent form: cos(theta) (1 -+ i tan(theta)), two fused steps
// with the tangent and the cosine in the fused step against E. Sine form, for the variants that do
// not fuse: four rounded products by the cosine and sine of theta, the sums against E plain.
struct TangentRotations {
  static constexpr bool turned_conjugate = false;
  static constexpr bool turned_eighth_of_eight = false;
  // c x at pi / 4, where the tangent is 1: left to the sum against E.
  template <class C, class V>
  static ZOR_INLINE auto eighth(V x) {
    return C::cosine[8] * x;
  }
  template <class C, class V>
  static ZOR_INLINE void rotate(int i, const V& ua, const V& ub, const V& va, const V& vb, V& p1,
                                V& p2, V& q1, V& q2) {
    const auto tangent = C::tangent[i];
    p1 = ua - tangent * ub;
    p2 = ub + tangent * ua;
    q1 = va + tangent * vb;
    q2 = vb - tangent * va;
  }
  template <class C, class V>
  static ZOR_INLINE auto outer(int i, V x) {
    return C::cosine[i] * x;
  }
};

//
// The sine form may turn two differences, which moves only the signs of exact zeros: with
// `TurnedConjugate` the sine part of W^-k V is formed as s a - c b and subtracted where it would be
// added, and with `TurnedEighthOfEight` each 8-point step takes its 45-degree sine part as
// b_1 = e_1 - t and b_3 = -(e_1 + t) from t = c (v - u).
template <bool TurnedConjugate = false, bool TurnedEighthOfEight = false>
struct SineRotationsOf {
  static constexpr bool turned_conjugate = TurnedConjugate;
  static constexpr bool turned_eighth_of_eight = TurnedEighthOfEight;
  template <class C, class V>
  static ZOR_INLINE V eighth(V x) {
    return rounded(C::cosine[8] * x);
  }
  template <class C, class V>
  static ZOR_INLINE void rotate(int i, const V& ua, const V& ub, const V& va, const V& vb, V& p1,
                                V& p2, V& q1, V& q2) {
    const auto c = C::cosine[i], s = C::sine[i];
    p1 = rounded(c * ua) - rounded(s * ub);
    p2 = rounded(c * ub) + rounded(s * ua);
    q1 = rounded(c * va) + rounded(s * vb);
    q2 = TurnedConjugate ? rounded(s * va) - rounded(c * vb) : rounded(c * vb) - rounded(s * va);
  }
  template <class C, class V>
  static ZOR_INLINE V outer(int, V x) {
    return x;
  }
};

using SineRotations = SineRotationsOf<>;

// The vector that a row source yields: Rows, or anything else whose x[j] forms row j when asked,
// so that a source that loads its rows reads each one where the network first needs it.
template <class X>
using RowOf = std::remove_cvref_t<decltype(std::declval<const X&>()[0])>;

// The half spectrum of L >= 4 points x[(first + step m) mod N], m = 0 ... L - 1, from those of its
// even points and of its points 1 and -1 mod 4, handed to `put` as each entry forms:
// put.real(k, a_k) for k = 0 and L / 2, put.pair(k, a_k, b_k) for the others.
template <int N, int L, int First, int Step, class C, class Form, class X, class Put>
ZOR_INLINE void merge_half_spectra(const X& x, Put& put);

// The half spectrum of the L points x[(first + step m) mod N], m = 0 ... L - 1.
template <int N, int L, int First, int Step, class C, class Form = TangentRotations, class X,
          class V = RowOf<X>>
ZOR_INLINE HalfSpectrum<L, V> half_spectrum(const X& x) {
  constexpr auto at = [](int m) { return ((First + Step * m) % N + N) % N; };
  HalfSpectrum<L, V> h;
  if constexpr (L == 1) {
    h.a[0] = x[at(0)];
  } else if constexpr (L == 2) {
    const V x0 = x[at(0)], x1 = x[at(1)];
    h.a[0] = x0 + x1;
    h.a[1] = x0 - x1;
  } else {
    struct {
      HalfSpectrum<L, V>& h;
      ZOR_INLINE void real(int k, V a) { h.a[k] = a; }
      ZOR_INLINE void pair(int k, V a, V b) {
        h.a[k] = a;
        h.b[k] = b;
      }
    } put{h};
    merge_half_spectra<N, L, First, Step, C, Form>(x, put);
  }
  return h;
}

template <int N, int L, int First, int Step, class C, class Form, class X, class Put>
ZOR_INLINE void merge_half_spectra(const X& x, Put& put) {
  using V = RowOf<X>;
  const auto e = half_spectrum<N, L / 2, First, 2 * Step, C, Form>(x);
  const auto u = half_spectrum<N, L / 4, First + Step, 4 * Step, C, Form>(x);
  const auto v = half_spectrum<N, L / 4, First - Step, 4 * Step, C, Form>(x);
  const V t = u.a[0] + v.a[0];
  put.real(0, e.a[0] + t);
  put.real(L / 2, e.a[0] - t);
  put.pair(L / 4, e.a[L / 4], u.a[0] - v.a[0]);
  if constexpr (L >= 8) {
    const V s = u.a[L / 8] + v.a[L / 8];
    const V a1 = e.a[L / 8] + Form::template eighth<C>(s);
    const V a3 = e.a[L / 8] - Form::template eighth<C>(s);
    if constexpr (L == 8 && Form::turned_eighth_of_eight) {
      const V t = Form::template eighth<C>(v.a[1] - u.a[1]);
      put.pair(1, a1, e.b[1] - t);
      put.pair(3, a3, -(e.b[1] + t));
    } else {
      const V d = u.a[L / 8] - v.a[L / 8];
      const V b1 = e.b[L / 8] + Form::template eighth<C>(d);
      const V b3 = Form::template eighth<C>(d) - e.b[L / 8];
      put.pair(L / 8, a1, b1);
      put.pair(3 * L / 8, a3, b3);
    }
  }
  ZOR_UNROLL
  for (int k = 1; k < L / 8; ++k) {
    const int i = 64 / L * k, j = L / 4 - k;
    V p1, p2, q1, q2;
    Form::template rotate<C>(i, u.a[k], u.b[k], v.a[k], v.b[k], p1, p2, q1, q2);
    const V s1 = p1 + q1, d1 = p1 - q1;
    const V s2 = Form::turned_conjugate ? p2 - q2 : p2 + q2;
    const V d2 = Form::turned_conjugate ? p2 + q2 : p2 - q2;
    const V ak = e.a[k] + Form::template outer<C>(i, s1);
    const V ah = e.a[k] - Form::template outer<C>(i, s1);
    const V bk = e.b[k] + Form::template outer<C>(i, s2);
    const V bh = Form::template outer<C>(i, s2) - e.b[k];
    put.pair(k, ak, bk);
    put.pair(L / 2 - k, ah, bh);
    const V aj = e.a[j] + Form::template outer<C>(i, d2);
    const V aq = e.a[j] - Form::template outer<C>(i, d2);
    const V bj = e.b[j] + Form::template outer<C>(i, d1);
    const V bq = Form::template outer<C>(i, d1) - e.b[j];
    put.pair(j, aj, bj);
    put.pair(L / 4 + k, aq, bq);
  }
}

// The transform of N = 2^n points, 8 <= N <= 64, from its half spectrum, output k handed to
// store(k, y_k) as it forms; every row is read before the first output.
template <int N, Sign S, class X, class V = RowOf<X>, class C = TangentFactors<typename V::Scalar>,
          class Form = TangentRotations, class Store>
ZOR_INLINE void conjugate_pair_split_radix_to(const X& x, Store&& store) {
  static_assert(N >= 8 && N <= 64 && (N & (N - 1)) == 0);
  struct {
    Store& store;
    ZOR_INLINE void real(int k, V a) { store(k, a); }
    ZOR_INLINE void pair(int k, V a, V b) {
      store(k, a + quarter_turn<S>(b));
      store(N - k, a - quarter_turn<S>(b));
    }
  } put{store};
  merge_half_spectra<N, N, 0, 1, C, Form>(x, put);
}

// The same transform as rows.
template <int N, Sign S, class X, class V = RowOf<X>, class C = TangentFactors<typename V::Scalar>>
ZOR_INLINE Rows<V, N> conjugate_pair_split_radix(const X& x) {
  Rows<V, N> y;
  conjugate_pair_split_radix_to<N, S, X, V, C>(x,
                                               [&](int k, V value) ZOR_INLINED { y[k] = value; });
  return y;
}

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
