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

#include "butterflies/parts.h"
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

// The same sums in the slots of parts.h, a flipped sine negated.
template <class V, int N>
ZOR_INLINE Parts<V, N> parts_of(const Halves<V, N>& halves) {
  Parts<V, N> parts;
  parts[0] = halves.cosine[0];
  if constexpr (N % 2 == 0) parts[N / 2] = halves.cosine[N / 2];
  ZOR_UNROLL
  for (int k = 1; 2 * k < N; ++k) {
    parts[k] = halves.cosine[k];
    parts[N - k] = halves.flipped[k] ? -halves.sine[k] : halves.sine[k];
  }
  return parts;
}

// A network of halves as one of parts.
template <class Network>
struct InParts : Network {
  template <class V>
  ZOR_INLINE static Parts<V, Network::length> parts(const Rows<V, Network::length>& x) {
    return parts_of(Network::template halves<V>(x));
  }
};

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
      if (2 * k == A) {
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

// Cooley-Tukey by decimation in time: column g holds x_(g + B i); T - i U of row k and column g
// turns by W_n^(g k) as P = c T - s U and Q = s T + c U (at an eighth of a turn from h T and h U
// alone), a flipped row, T + i U, keeping its flip as P = c T + s U and Q = c U - s T, and row k
// gives X_(k + A q). The rows past A / 2 are the mirrors of those before, and never formed. An
// even A takes B = 2, 4 or 8: row A / 2 holds values D_g with no sine; for B = 2 it is C = D_0,
// S = D_1, for B = 4 the D_g turn by the eighth roots of unity, whose 4-point transform is
// P = h D_1 - h D_3, Q = h D_1 + h D_3 and C = D_0 + P, S = D_2 + Q at A / 2 and C = D_0 - P,
// S = Q - D_2 at 3 A / 2; with `DifferenceFirst`, P = h (D_1 - D_3) and Q = h (D_1 + D_3).
template <int A, int B, class Roots, bool DifferenceFirst = false>
struct CooleyTukeyMap {
  static_assert(A % 2 == 1 || B == 2 || B == 4 || B == 8);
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
        u[g] = negative ? hu - ht : ht + hu;
        continue;
      }
      const V p = negative ? c * t[g] + rounded(s * u[g]) : c * t[g] - rounded(s * u[g]);
      const V q = negative ? c * u[g] - rounded(s * t[g]) : c * u[g] + rounded(s * t[g]);
      t[g] = p;
      u[g] = q;
    }
  }

  template <class V, class Place>
  ZOR_INLINE static void half_turn_row(const Rows<V, B>& d, const Place& place) {
    if constexpr (B == 2) {
      // D_1 turned by a quarter: the cosine D_0 and the sine D_1.
      place(A / 2, d[0], d[1], false);
    } else if constexpr (B == 4) {
      using T = typename V::Scalar;
      constexpr T h = static_cast<T>(Roots::cosine(1, 8));
      V p, q;
      if constexpr (DifferenceFirst) {
        p = rounded(h * (d[1] - d[3]));
        q = rounded(h * (d[1] + d[3]));
      } else {
        const V h1 = rounded(h * d[1]), h3 = rounded(h * d[3]);
        p = h1 - h3;
        q = h1 + h3;
      }
      place(A / 2, d[0] + p, d[2] + q, false);
      place(3 * A / 2, d[0] - p, q - d[2], false);
    } else if constexpr (B == 8) {
      // D_j and D_(j+4) as T - i U, turned by W_16^j: outputs A / 2 + 2 A q are the 4-point
      // transform of P - i Q, and the others their mirrors.
      Rows<V, 4> p, q;
      ZOR_UNROLL
      for (int j = 0; j < 4; ++j) {
        const Angle<double> w = Roots::root(j, 16);
        using T = typename V::Scalar;
        const T c = static_cast<T>(w.cosine), s = static_cast<T>(w.sine);
        if (j == 0) {
          p[j] = d[j];
          q[j] = d[j + 4];
        } else if (j == 2 && DifferenceFirst) {
          p[j] = rounded(c * (d[j] - d[j + 4]));
          q[j] = rounded(c * (d[j] + d[j + 4]));
        } else if (j == 2) {
          const V ht = rounded(c * d[j]), hu = rounded(c * d[j + 4]);
          p[j] = ht - hu;
          q[j] = ht + hu;
        } else {
          p[j] = c * d[j] - rounded(s * d[j + 4]);
          q[j] = c * d[j + 4] + rounded(s * d[j]);
        }
      }
      const Halves<V, 4> cp = FourPoint::halves(p), cq = FourPoint::halves(q);
      place(A / 2, cp.cosine[0], cq.cosine[0], false);
      place(A / 2 + 2 * A, cp.cosine[1] - cq.sine[1], cp.sine[1] + cq.cosine[1], false);
      place(A / 2 + 4 * A, cp.cosine[2], cq.cosine[2], false);
      place(A / 2 + 6 * A, cp.cosine[1] + cq.sine[1], cq.cosine[1] - cp.sine[1], false);
    }
  }
};

template <int A, int B, class First, class Second, class Roots, bool DifferenceFirst = false>
using CooleyTukey = TwoFactor<A, B, First, Second, CooleyTukeyMap<A, B, Roots, DifferenceFirst>>;

// 2 x 4, 4 x 4 and, by radix 2 in frequency, 2 x 8 in halves.
template <class Roots, bool DifferenceFirst = false>
using EightPoint = CooleyTukey<2, 4, TwoPoint, FourPoint, Roots, DifferenceFirst>;
template <class Roots, bool DifferenceFirst = false>
using SixteenPoint = CooleyTukey<4, 4, FourPoint, FourPoint, Roots, DifferenceFirst>;
template <class Roots, bool DifferenceFirst = false>
using SixteenByHalves =
    CooleyTukey<2, 8, TwoPoint, EightPoint<Roots, DifferenceFirst>, Roots, DifferenceFirst>;

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
