// Analyses of Rader's permuted inputs that take the symmetric pairs first. With the L inputs
// a_q = x_(g^q) of a prime whose generator has g^(L/2) = -1, a_q and a_(q+L/2) are the partners
// x_j and x_(p-j): the even frequencies of the L-point transform are the (L/2)-point transform of
// the sums u_q = a_q + a_(q+L/2) and the odd frequencies the negacyclic transform of the
// differences v_q = a_q - a_(q+L/2), sum v_q w^(f q) over the odd f, w = exp(-2 pi i / L).
#pragma once

#include "butterflies/parts.h"
#include "butterflies/stored_roots.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

// L = 16: the sums by the network `Eight`; the differences split by the parity of q, each half the
// odd frequencies 1 and 3 of its four values (E from v_0, v_2, v_4, v_6 and O from the odd q),
// O turned by w^f and joined as E_f + w^f O_f at f and E_f - w^f O_f at f + 8.
template <class Roots, class Eight>
struct PairsInTime {
  static constexpr int length = 16;

  template <class V>
  ZOR_INLINE static Parts<V, 16> parts(const Rows<V, 16>& a) {
    using T = typename V::Scalar;
    constexpr T h = static_cast<T>(Roots::root(1, 8).cosine);
    constexpr T c = static_cast<T>(Roots::root(1, 16).cosine);
    constexpr T s = static_cast<T>(Roots::root(1, 16).sine);
    Rows<V, 8> u, v;
    ZOR_UNROLL
    for (int q = 0; q < 8; ++q) {
      u[q] = a[q] + a[q + 8];
      v[q] = a[q] - a[q + 8];
    }
    const Parts<V, 8> even = Eight::template parts<V>(u);
    Parts<V, 16> parts;
    parts[0] = even[0];
    parts[8] = even[4];
    ZOR_UNROLL
    for (int m = 1; m < 4; ++m) {
      parts[2 * m] = even[m];
      parts[16 - 2 * m] = even[8 - m];
    }

    // Frequencies 1 and 3 of four values b_0 .. b_3 at the odd eighth turns: cosines
    // b_0 +- h (b_1 - b_3), sines h (b_1 + b_3) +- b_2.
    struct OddFour {
      V cosine1, sine1, cosine3, sine3;
    };
    const auto odd_four = [](const V& b0, const V& b1, const V& b2, const V& b3) ZOR_INLINED {
      const V g = rounded(h * (b1 - b3)), q = rounded(h * (b1 + b3));
      return OddFour{b0 + g, q + b2, b0 - g, q - b2};
    };
    const OddFour e = odd_four(v[0], v[2], v[4], v[6]);
    const OddFour o = odd_four(v[1], v[3], v[5], v[7]);
    // w^1 O_1 and w^3 O_3: C - i S turned by cos t - i sin t is (c C - s S) - i (s C + c S), with
    // cos and sin of 3 pi / 8 the sine and cosine of pi / 8.
    const V p1 = c * o.cosine1 - rounded(s * o.sine1), q1 = s * o.cosine1 + rounded(c * o.sine1);
    const V p3 = s * o.cosine3 - rounded(c * o.sine3), q3 = c * o.cosine3 + rounded(s * o.sine3);
    // f = 9 and 11 are the partners of 7 and 5: their cosines, and their sines negated.
    parts[1] = e.cosine1 + p1;
    parts[15] = e.sine1 + q1;
    parts[7] = e.cosine1 - p1;
    parts[9] = q1 - e.sine1;
    parts[3] = e.cosine3 + p3;
    parts[13] = e.sine3 + q3;
    parts[5] = e.cosine3 - p3;
    parts[11] = q3 - e.sine3;
    return parts;
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
