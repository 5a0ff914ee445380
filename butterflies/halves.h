// Transforms with their halves kept apart: the cosine sums C_k and the sine sums S_k of a length-n
// transform, real combinations of the inputs, from which output k is C_k - sign i S_k and output
// n - k is C_k + sign i S_k. A composite length combines the halves of its factors without ever
// forming a complex value, so that i is applied once per output pair, at the very end; for real
// input the pairs are then exactly conjugate.
//
// A network is a type with its length and halves(x). Some give an output pair the other way
// round, C_k + sign i S_k at k; `flipped` says where, and the levels that combine them choose
// their additions and subtractions by it, so that no value is ever negated.
#pragma once

#include "butterflies/prime_factor.h"
#include "butterflies/symmetric_pairs.h"

namespace zor::butterflies {

// Output k of a length-n transform has a sine sum of its own: 0 < k < n / 2.
constexpr bool has_sine(int k, int n) { return k > 0 && 2 * k < n; }

inline namespace ZOR_VARIANT {

template <class V, int N>
struct Halves {
  Rows<V, N / 2 + 1> cosine;  // C_0 ... C_(n/2)
  Rows<V, N / 2 + 1> sine;    // S_k where has_sine(k, n)
  std::array<bool, N / 2 + 1> flipped{};
};

// The outputs: X_k = C_k + sign i S_k forward reads X_k = C_k - i S_k (sign = -1).
template <Sign S, class V, int N>
ZOR_INLINE Rows<V, N> finish(const Halves<V, N>& halves) {
  Rows<V, N> x;
  x[0] = halves.cosine[0];
  if constexpr (N % 2 == 0) x[N / 2] = halves.cosine[N / 2];
  ZOR_UNROLL
  for (int k = 1; 2 * k < N; ++k) {
    const V turned = quarter_turn<S>(halves.sine[k]);
    if (halves.flipped[k]) {
      x[k] = halves.cosine[k] - turned;
      x[N - k] = halves.cosine[k] + turned;
    } else {
      x[k] = halves.cosine[k] + turned;
      x[N - k] = halves.cosine[k] - turned;
    }
  }
  return x;
}

// One sum and one difference.
struct TwoPoint {
  static constexpr int length = 2;
  template <class V>
  ZOR_INLINE static Halves<V, 2> halves(const Rows<V, 2>& x) {
    return {.cosine = {x[0] + x[1], x[0] - x[1]}, .sine = {}};
  }
};

// Two levels of sums and differences.
struct FourPoint {
  static constexpr int length = 4;
  template <class V>
  ZOR_INLINE static Halves<V, 4> halves(const Rows<V, 4>& x) {
    const V s0 = x[0] + x[2], d0 = x[0] - x[2], s1 = x[1] + x[3], d1 = x[1] - x[3];
    return {.cosine = {s0 + s1, d0, s0 - s1}, .sine = {V{}, d1, V{}}};
  }
};

// An odd prime by its symmetric pairs, in the order of `Schedule`.
template <int P, class Roots, class Schedule = FusedAscending>
struct SymmetricPairs {
  static constexpr int length = P;
  template <class V>
  ZOR_INLINE static Halves<V, P> halves(const Rows<V, P>& x) {
    using Stored = typename Roots::template Prime<P>;
    static_assert(!Schedule::lone_sine_unrounded);
    const auto spectrum = symmetric_pairs<WithPrimeRoots<Schedule, Stored>>(fold<P>(x));
    return {.cosine = spectrum.cosine, .sine = spectrum.sine};
  }
};

// Length 5 in its quarter form: the cosine sums from x_0 - s / 4 and (sqrt 5 / 4)(a_1 - a_2), two
// products where the pairs take four.
template <class Roots>
struct QuarterFive {
  static constexpr int length = 5;
  template <class V>
  ZOR_INLINE static Halves<V, 5> halves(const Rows<V, 5>& x) {
    using T = typename V::Scalar;
    constexpr T quarter = T(0.25);
    constexpr T root5_4 = static_cast<T>(Roots::root5_over_4);
    constexpr T s1 = static_cast<T>(Roots::sine(1, 5)), s2 = static_cast<T>(Roots::sine(2, 5));
    const V a1 = x[1] + x[4], a2 = x[2] + x[3], b1 = x[1] - x[4], b2 = x[2] - x[3];
    const V s = a1 + a2;
    const V m = x[0] - rounded(quarter * s);
    const V n = rounded(root5_4 * (a1 - a2));
    Halves<V, 5> y;
    y.cosine = {x[0] + s, m + n, m - n};
    y.sine = {V{}, s2 * b2 + rounded(s1 * b1), rounded(s2 * b1) - rounded(s1 * b2)};
    return y;
  }
};

// Two factors n = A B: B groups of A inputs take the first network; row k of their halves, for
// k <= A / 2, takes the second across the groups, and the halves of the two stages combine into
// the outputs. Map gives the inputs of group g, the twiddles between the stages and the output of
// row k and second-stage index q.
template <int A, int B, class First, class Second, class Map>
struct TwoFactor {
  static_assert(First::length == A && Second::length == B);
  static constexpr int length = A * B;

  template <class V>
  ZOR_INLINE static Halves<V, A * B> halves(const Rows<V, A * B>& x) {
    constexpr int n = A * B;
    Rows<Halves<V, A>, B> groups;
    ZOR_UNROLL
    for (int g = 0; g < B; ++g) {
      Rows<V, A> group;
      ZOR_UNROLL
      for (int i = 0; i < A; ++i) group[i] = x[Map::input(g, i)];
      groups[g] = First::halves(group);
    }
    Halves<V, n> y;
    // Places C - i S at output index `to`, or C + i S at its partner n - to.
    const auto place = [&y](int to, V cosine, V sine, bool flipped) ZOR_INLINED {
      const int at = 2 * to <= n ? to : n - to;
      y.cosine[at] = cosine;
      if (has_sine(at, n)) {
        y.sine[at] = sine;
        y.flipped[at] = flipped != (at != to);
      }
    };
    ZOR_UNROLL
    for (int k = 0; 2 * k <= A; ++k) {
      Rows<V, B> real_row, sine_row;
      ZOR_UNROLL
      for (int g = 0; g < B; ++g) {
        real_row[g] = groups[g].cosine[k];
        sine_row[g] = groups[g].sine[k];
      }
      if (2 * k == A && Map::twiddles) {
        Map::half_turn_row(real_row, place);
        continue;
      }
      if (!has_sine(k, A)) {
        // Row of values with no sine: its second-stage halves are the outputs.
        const Halves<V, B> r = Second::halves(real_row);
        ZOR_UNROLL
        for (int q = 0; 2 * q <= B; ++q) {
          place(Map::output(k, q), r.cosine[q], r.sine[q], r.flipped[q]);
        }
        continue;
      }
      // Z_g = T_g - i phi U_g, phi = -1 where the first stage flipped output k.
      const bool phi_negative = groups[0].flipped[k];
      Map::twiddle(k, real_row, sine_row, phi_negative);
      const Halves<V, B> t = Second::halves(real_row);
      const Halves<V, B> u = Second::halves(sine_row);
      ZOR_UNROLL
      for (int q = 0; 2 * q <= B; ++q) {
        if (!has_sine(q, B)) {
          // F(T)_q - i phi F(U)_q, both with no sine.
          place(Map::output(k, q), t.cosine[q], u.cosine[q], phi_negative);
          continue;
        }
        // With tau = -1 where the second stage flipped q, output (k, q) is
        // (CT - phi tau SU) - i (tau ST + phi CU) and output (k, B - q) is
        // (CT + phi tau SU) - i (phi CU - tau ST).
        const bool tau_negative = t.flipped[q];
        const bool product_negative = phi_negative != tau_negative;
        const V cosine_q = product_negative ? t.cosine[q] + u.sine[q] : t.cosine[q] - u.sine[q];
        const V cosine_mirror =
            product_negative ? t.cosine[q] - u.sine[q] : t.cosine[q] + u.sine[q];
        // tau ST + phi CU: a sum, negated as a whole where both signs are negative.
        if (!product_negative) {
          place(Map::output(k, q), cosine_q, t.sine[q] + u.cosine[q], tau_negative);
        } else if (tau_negative) {
          place(Map::output(k, q), cosine_q, u.cosine[q] - t.sine[q], false);
        } else {
          place(Map::output(k, q), cosine_q, t.sine[q] - u.cosine[q], false);
        }
        // phi CU - tau ST.
        if (product_negative) {
          place(Map::output(k, B - q), cosine_mirror, u.cosine[q] + t.sine[q], phi_negative);
        } else if (phi_negative) {
          place(Map::output(k, B - q), cosine_mirror, t.sine[q] - u.cosine[q], false);
        } else {
          place(Map::output(k, B - q), cosine_mirror, u.cosine[q] - t.sine[q], false);
        }
      }
    }
    return y;
  }
};

// Prime factor, A and B coprime: group g holds x_((A g + B i) mod n), no twiddles, and output
// (k, q) lands at the index congruent to k mod A and to q mod B.
template <int A, int B>
struct PrimeFactorMap {
  static constexpr bool twiddles = false;
  template <class V, class Place>
  ZOR_INLINE static void half_turn_row(const Rows<V, B>&, const Place&) {}
  static constexpr int input(int g, int i) { return (A * g + B * i) % (A * B); }
  static constexpr int output(int k, int q) { return crt_indices<A, B>[k % A][q % B]; }
  template <class V>
  ZOR_INLINE static void twiddle(int, Rows<V, B>&, Rows<V, B>&, bool) {}
};

// Cooley-Tukey by decimation in time: column g holds x_(g + B i); T - i U of row k and column g
// turns by W_n^(g k) as P = c T - s U and Q = s T + c U (at an eighth of a turn from h T and h U
// alone), and row k gives X_(k + A q). The rows past A / 2 are the mirrors of those before, and
// never formed. An even A takes B = 4: row A / 2 holds values D_g with no sine, turned by the
// eighth roots of unity, whose 4-point transform is P = h D_1 - h D_3, Q = h D_1 + h D_3 and
// C = D_0 + P, S = D_2 + Q at A / 2 and C = D_0 - P, S = Q - D_2 at 3 A / 2.
template <int A, int B, class Roots>
struct CooleyTukeyMap {
  static_assert(A % 2 == 1 || B == 4);
  static constexpr bool twiddles = true;
  static constexpr int input(int g, int i) { return g + B * i; }
  static constexpr int output(int k, int q) { return k + A * q; }

  template <class V>
  ZOR_INLINE static void twiddle(int k, Rows<V, B>& t, Rows<V, B>& u, bool negative) {
    using T = typename V::Scalar;
    ZOR_UNROLL
    for (int g = 1; g < B; ++g) {
      const Angle<double> w = Roots::root(g * k, A * B);
      const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
      if (8 * g * k == A * B) {
        const V ht = rounded(c * t[g]), hu = rounded(c * u[g]);
        t[g] = negative ? ht + hu : ht - hu;
        u[g] = negative ? ht - hu : ht + hu;
        continue;
      }
      const V p = negative ? c * t[g] + rounded(s * u[g]) : c * t[g] - rounded(s * u[g]);
      const V q = negative ? s * t[g] - rounded(c * u[g]) : c * u[g] + rounded(s * t[g]);
      t[g] = p;
      u[g] = q;
    }
  }

  template <class V, class Place>
  ZOR_INLINE static void half_turn_row(const Rows<V, B>& d, const Place& place) {
    if constexpr (B == 4) {
      using T = typename V::Scalar;
      constexpr T h = static_cast<T>(Roots::cosine(1, 8));
      const V h1 = rounded(h * d[1]), h3 = rounded(h * d[3]);
      const V p = h1 - h3, q = h1 + h3;
      place(A / 2, d[0] + p, d[2] + q, false);
      place(3 * A / 2, d[0] - p, q - d[2], false);
    }
  }
};

template <int A, int B, class First, class Second>
using PrimeFactor = TwoFactor<A, B, First, Second, PrimeFactorMap<A, B>>;

template <int A, int B, class First, class Second, class Roots>
using CooleyTukey = TwoFactor<A, B, First, Second, CooleyTukeyMap<A, B, Roots>>;

// 2 x 4 and 4 x 4 in halves.
template <class Roots>
using EightPoint = CooleyTukey<2, 4, TwoPoint, FourPoint, Roots>;
template <class Roots>
using SixteenPoint = CooleyTukey<4, 4, FourPoint, FourPoint, Roots>;

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
