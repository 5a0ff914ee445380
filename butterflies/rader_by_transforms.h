// Primes by Rader's scheme through two transforms of length L = p - 1, on complex values.
//
// With a generator g, a_n = x_(g^n) (n = 0 ... L - 1) and A its forward L-point transform, the
// outputs are X_0 = x_0 + A_0 and X_(g^m) = Z_m, where Z is the forward L-point transform of
// Y_k = B_k A_k with x_0 added to Y_0, and
//   B_k = (1 / L) sum_q W_p^(g^q) exp(+2 pi i q k / L),
// each part rounded to single. A recipe names the generator and the two L-point networks, which
// differ between primes even where L agrees; the multipliers follow from the definition. A real
// B_k is one plain product, an imaginary one a turn and a plain product, any other a twiddle
// product. Backward, the networks mirror and every multiplier is conjugated.
#pragma once

#include "butterflies/node_radices.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {
namespace node {

constexpr int power_mod(int g, int e, int p) {
  int value = 1;
  for (int step = 0; step < e; ++step) value = value * g % p;
  return value;
}

enum class MultiplierKind { real, imaginary, complex };

struct Multiplier {
  MultiplierKind kind;
  float re;
  float im;
};

// B_k from sums in long double; a part that vanishes exactly in theory is below 1e-15 here.
constexpr Multiplier rader_multiplier(int p, int g, int k) {
  const int length = p - 1;
  long double re = 0, im = 0;
  for (int q = 0; q < length; ++q) {
    const Angle<long double> w = long_root_of_unity(-power_mod(g, q, p), p);
    const Angle<long double> e = long_root_of_unity(static_cast<long long>(q) * k, length);
    re += w.cosine * e.cosine - w.sine * e.sine;
    im += w.cosine * e.sine + w.sine * e.cosine;
  }
  re /= length;
  im /= length;
  const auto tiny = [](long double v) { return v < 1e-15L && v > -1e-15L; };
  const MultiplierKind kind = tiny(im)   ? MultiplierKind::real
                              : tiny(re) ? MultiplierKind::imaginary
                                         : MultiplierKind::complex;
  return {kind, tiny(re) ? 0.0f : static_cast<float>(re), tiny(im) ? 0.0f : static_cast<float>(im)};
}

template <Sign S, simd::IsPack V>
ZOR_INLINE V multiply(V a, Multiplier b) {
  switch (b.kind) {
    case MultiplierKind::real: return scale(b.re, a);
    // i b a forward, -i b a backward.
    case MultiplierKind::imaginary: return scale(b.im, quarter_turn<opposite(S)>(a));
    default: return rotate<S>(a, Root{b.re, 0.0f - b.im});
  }
}

template <class Recipe, Sign S, class V>
ZOR_INLINE Rows<V, Recipe::prime> rader_by_transforms(const Rows<V, Recipe::prime>& x) {
  constexpr int p = Recipe::prime;
  constexpr int length = p - 1;
  constexpr int g = Recipe::generator;
  Rows<V, length> a;
  for (int n = 0; n < length; ++n) a[n] = x[power_mod(g, n, p)];
  const Rows<V, length> spectrum = Recipe::template first<S>(a);
  Rows<V, length> y;
  unrolled<length>([&](auto k) ZOR_INLINED {
    constexpr Multiplier b = rader_multiplier(p, g, k);
    y[k] = multiply<S>(spectrum[k], b);
  });
  y[0] = x[0] + y[0];
  const Rows<V, length> z = Recipe::template second<S>(y);
  Rows<V, p> out;
  out[0] = x[0] + spectrum[0];
  for (int m = 0; m < length; ++m) out[power_mod(g, m, p)] = z[m];
  return out;
}

// The recipes of the engine's primes.
template <int P>
struct RaderRecipe;

template <>
struct RaderRecipe<5> {
  static constexpr int prime = 5;
  static constexpr int generator = 2;
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 4> first(const Rows<V, 4>& a) {
    return four<S>(a[0], a[1], a[2], a[3]);
  }
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 4> second(const Rows<V, 4>& a) {
    return first<S>(a);
  }
};

template <>
struct RaderRecipe<7> {
  static constexpr int prime = 7;
  static constexpr int generator = 3;
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 6> first(const Rows<V, 6>& a) {
    return six_by_pairs<S>(a);
  }
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 6> second(const Rows<V, 6>& a) {
    return six_by_triples<S>(a);
  }
};

template <>
struct RaderRecipe<11> {
  static constexpr int prime = 11;
  static constexpr int generator = 2;
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 10> first(const Rows<V, 10>& a) {
    return ten<S>(a);
  }
  // The 5-point stage first, on the even and the odd inputs, then the 2-point stage.
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 10> second(const Rows<V, 10>& y) {
    const Rows<V, 5> low = five<S>(y[0], y[6], y[2], y[8], y[4]);
    const Rows<V, 5> high = five<S>(y[5], y[1], y[7], y[3], y[9]);
    Rows<V, 10> z;
    for (int k = 0; k < 5; ++k) {
      z[2 * k % 10] = low[k] + high[k];
      z[(5 + 2 * k) % 10] = low[k] - high[k];
    }
    return z;
  }
};

template <>
struct RaderRecipe<13> {
  static constexpr int prime = 13;
  static constexpr int generator = 2;
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 12> first(const Rows<V, 12>& a) {
    return twelve<S>(a);
  }
  // Decimation in frequency: the halves' sums and their differences times W12^k, each by triples.
  template <Sign S, class V>
  static ZOR_INLINE Rows<V, 12> second(const Rows<V, 12>& y) {
    Rows<V, 6> s, d;
    unrolled<6>([&](auto k) ZOR_INLINED {
      s[k] = y[k] + y[k + 6];
      d[k] = y[k] - y[k + 6];
      if constexpr (k == 3) {
        d[k] = quarter_turn<S>(d[k]);
      } else if constexpr (k != 0) {
        d[k] = rotate<S, k, 12>(d[k]);
      }
    });
    const Rows<V, 6> even = six_by_triples<S>(s);
    const Rows<V, 6> odd = six_by_triples<S>(d);
    Rows<V, 12> z;
    for (int m = 0; m < 6; ++m) {
      z[2 * m] = even[m];
      z[2 * m + 1] = odd[m];
    }
    return z;
  }
};

template <Sign S, int P, class V>
ZOR_INLINE Rows<V, P> rader(const Rows<V, P>& x) {
  return rader_by_transforms<RaderRecipe<P>, S>(x);
}

}  // namespace node
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
