// Primes by Rader's scheme in halves, nested.
//
// With a generator g of the units mod p, h = (p - 1) / 2 odd and the inputs in the order
// a_n = y(g^n), the transform at the root w^rho has the cosine sums C(g^-m) = y_0 + the cyclic
// convolution of length h of the pair sums q_n = a_n + a_(n+h) with u_n = cos(2 pi rho g^-n / p),
// and the sine sums S(g^-m) = (-1)^m times that of the alternated differences
// r_n = (-1)^n (a_n - a_(n+h)) with v_n = (-1)^n sin(2 pi rho g^-n / p). Each convolution is
// the transform of h points of its sequence, its cosine and sine parts T_l and U_l, one product
// per bin by K_l = (2 - [l = 0]) / h sum kappa_n w_h^(nl), F_l = Re K T_l + Im K U_l and
// G_l = Im K T_l - Re K U_l, and the real inverse z_m = Z_0 + sum F_l cos - G_l sin of h points.
// The cosine kernel sums to -1/2, so Z_0 = y_0 - T_0 / (p - 1) carries y_0 into every cosine sum.
//
// Where h is a prime above 5 the inverse is Rader's scheme again, the transposed form: with a
// generator gamma, H = (h - 1) / 2 and the bins in the order l = gamma^k (folded into 1 ... H,
// G negated where folded), the cosine parts F make a cosine convolution and the alternated sine
// parts G a sine convolution of length H, each by a transform of H points and its products, and
// output t = rho' gamma^-j takes P_j - (-1)^j R_j, output h - t the sum. Where the inverse of H
// points is direct, the two convolutions may be joined before it: W- = WP - WR and W+ = WP + WR
// through one inverse each, which give the outputs at the even and at the odd powers.
//
// The transforms of h points are the symmetric pairs of the family's own schedule; every value
// is a real combination of the inputs.
#pragma once

#include <utility>

#include "butterflies/parts.h"
#include "butterflies/rader.h"

namespace zor::butterflies {
inline namespace ZOR_VARIANT {

namespace in_halves {

// The transform K_l of a kernel of length h: K_0 and Re K_l, Im K_l at l = 1 ... (h - 1) / 2.
struct KernelValues {
  double zero = 0;
  double re[12] = {};
  double im[12] = {};
};

// The cosine kernel u_n = cos(2 pi rho g^-n / p) of the prime p at the root w^rho, or the sine
// kernel v_n = (-1)^n sin(2 pi rho g^-n / p), n = 0 ... h - 1, from sums in long double.
constexpr KernelValues kernel_values(int p, int g, int rho, bool sine) {
  const int h = (p - 1) / 2;
  const int inverse = rader::power(g, p - 2, p);
  long double kappa[32] = {};
  for (int n = 0; n < h; ++n) {
    const Angle<long double> w =
        long_root_of_unity(static_cast<long long>(rho) * rader::power(inverse, n, p), p);
    kappa[n] = sine ? (n % 2 == 0 ? w.sine : -w.sine) : w.cosine;
  }
  KernelValues k;
  long double zero = 0;
  for (int n = 0; n < h; ++n) zero += kappa[n];
  k.zero = static_cast<double>(zero / h);
  for (int l = 1; 2 * l < h; ++l) {
    long double re = 0, im = 0;
    for (int n = 0; n < h; ++n) {
      const Angle<long double> w = long_root_of_unity(static_cast<long long>(n) * l, h);
      re += kappa[n] * w.cosine;
      im -= kappa[n] * w.sine;
    }
    k.re[l] = static_cast<double>(2 * re / h);
    k.im[l] = static_cast<double>(2 * im / h);
  }
  return k;
}

// A level of the scheme: the prime, its generator, the rotation of the root.
template <int P, int G, int Rho>
struct Level {
  static constexpr int prime = P, generator = G, rotation = Rho, half = (P - 1) / 2;
  static constexpr int inverse_generator = rader::power(G, P - 2, P);
  // The frequency whose sums position m holds: rho g^-m, or g^-m for the forward transform.
  static constexpr int position(int m, int rho = Rho) {
    return rho * rader::power(inverse_generator, m, P) % P;
  }
};

// The kernels as a family stores them: Kernels::template values<P, G, Rho, Sine>() gives K of
// that kernel, each value from its formula where `Stored` lists none. An entry names the prime,
// the rotation, the cosine or the sine kernel and the bin, and gives Re K and Im K there, or K_0
// as `re` at bin 0.
template <const auto& Stored>
struct StoredKernels {
  template <int P, int G, int Rho, bool Sine>
  static constexpr KernelValues values() {
    KernelValues k = kernel_values(P, G, Rho, Sine);
    for (const auto& m : Stored) {
      if (m.prime != P || m.rotation != Rho || m.sine != Sine) continue;
      if (m.bin == 0) {
        k.zero = m.re;
      } else {
        k.re[m.bin] = m.re, k.im[m.bin] = m.im;
      }
    }
    return k;
  }
};

// The bins of a convolution of h points: Z_0 at 0 and F_l, G_l at l = 1 ... (h - 1) / 2.
template <class V, int H>
struct Bins {
  Rows<V, H + 1> f, g;
};

// The products of a transform (T_l, U_l) with a kernel: Z_0 = start + K_0 T_0 where there is a
// start, K_0 T_0 where there is none.
template <KernelValues K, class V, int N>
ZOR_INLINE Bins<V, N / 2> products(const Halves<V, N>& t, const V* start = nullptr) {
  using T = typename V::Scalar;
  Bins<V, N / 2> w;
  const V zero = rounded(T(K.zero) * t.cosine[0]);
  w.f[0] = start ? *start + zero : zero;
  ZOR_UNROLL
  for (int l = 1; 2 * l < N; ++l) {
    w.f[l] = rounded(T(K.re[l]) * t.cosine[l]) + rounded(T(K.im[l]) * t.sine[l]);
    w.g[l] = rounded(T(K.im[l]) * t.cosine[l]) - rounded(T(K.re[l]) * t.sine[l]);
  }
  return w;
}

// The real inverse of an odd number h of points, directly: z_0 = (Z_0 + F_1) + F_2 ..., and
// z_m, z_(h-m) = A_m -+ B_m with A_m = Z_0 + sum F_l cos(2 pi lm / h), B_m = sum G_l sin.
template <class Roots>
struct DirectInverse {
  template <class V, int H>
  ZOR_INLINE static Rows<V, 2 * H + 1> inverse(const Bins<V, H>& w) {
    using T = typename V::Scalar;
    constexpr int h = 2 * H + 1;
    using Stored = typename Roots::template Prime<h>;
    Rows<V, h> z;
    V sum = w.f[0];
    ZOR_UNROLL
    for (int l = 1; l <= H; ++l) sum = sum + w.f[l];
    z[0] = sum;
    ZOR_UNROLL
    for (int m = 1; m <= H; ++m) {
      V a = w.f[0], b{};
      ZOR_UNROLL
      for (int l = 1; l <= H; ++l) {
        const int r = l * m % h;
        const bool folded = r > H;
        const T c = T(Stored::cosine[folded ? h - r : r]);
        const T s = folded ? T(0) - T(Stored::sine[h - r]) : T(Stored::sine[r]);
        a = a + rounded(c * w.f[l]);
        b = l == 1 ? rounded(s * w.g[l]) : b + rounded(s * w.g[l]);
      }
      z[m] = a - b, z[h - m] = a + b;
    }
    return z;
  }
};

// The transform of the odd number of points of `d` by the family's symmetric pairs.
template <class Roots, class V, std::size_t N>
ZOR_INLINE Halves<V, int{N}> transform(const Rows<V, N>& d) {
  return SymmetricPairs<int{N}, Roots>::template halves<V>(d);
}

// The real inverse of h points by Rader's scheme at `Level` (h, gamma, rho'), its two
// convolutions of H points transformed back by `Inner`; `Joined`: their products joined before
// the inverses.
template <class At, class Inner, bool Joined, class Kernels, class Roots>
struct RaderInverse {
  static constexpr int h = At::prime, H = At::half;
  static_assert(!Joined || H % 2 == 1);

  template <class V>
  ZOR_INLINE static Rows<V, h> inverse(const Bins<V, H>& w) {
    constexpr KernelValues cosine_kernel =
        Kernels::template values<h, At::generator, At::rotation, false>();
    constexpr KernelValues sine_kernel =
        Kernels::template values<h, At::generator, At::rotation, true>();
    // The bins in the order of the powers of gamma, the sine parts alternated.
    Rows<V, H> pc, ps;
    ZOR_UNROLL
    for (int k = 0; k < H; ++k) {
      const int l = rader::power(At::generator, k, h);
      const bool folded = l > H;
      pc[k] = w.f[folded ? h - l : l];
      const bool negated = folded != (k % 2 == 1);
      const V& g = w.g[folded ? h - l : l];
      ps[k] = negated ? -g : g;
    }
    const Halves<V, H> tc = transform<Roots>(pc), ts = transform<Roots>(ps);
    const Bins<V, H / 2> wp = products<cosine_kernel>(tc, &w.f[0]);
    const Bins<V, H / 2> wr = products<sine_kernel>(ts);
    Rows<V, h> z;
    z[0] = w.f[0] + tc.cosine[0];
    if constexpr (Joined) {
      Bins<V, H / 2> minus, plus;
      ZOR_UNROLL
      for (int l = 0; l <= H / 2; ++l) {
        minus.f[l] = wp.f[l] - wr.f[l], plus.f[l] = wp.f[l] + wr.f[l];
        if (l > 0) minus.g[l] = wp.g[l] - wr.g[l], plus.g[l] = wp.g[l] + wr.g[l];
      }
      const Rows<V, H> zm = Inner::inverse(minus), zp = Inner::inverse(plus);
      ZOR_UNROLL
      for (int j = 0; j < 2 * H; ++j) z[At::position(j)] = j % 2 == 0 ? zm[j % H] : zp[j % H];
    } else {
      const Rows<V, H> p = Inner::inverse(wp), r = Inner::inverse(wr);
      ZOR_UNROLL
      for (int j = 0; j < H; ++j) {
        const int t = At::position(j);
        z[t] = j % 2 == 0 ? p[j] - r[j] : p[j] + r[j];
        z[h - t] = j % 2 == 0 ? p[j] + r[j] : p[j] - r[j];
      }
    }
    return z;
  }
};

// The transforms of the pair sums and alternated differences of a prime's permuted inputs,
// each by its symmetric pairs.
struct PairsDirectly {
  template <class Roots, int P, int G, class V>
  ZOR_INLINE static std::pair<Halves<V, (P - 1) / 2>, Halves<V, (P - 1) / 2>> transforms(
      const Rows<V, P>& y) {
    constexpr int h = (P - 1) / 2;
    Rows<V, h> q, r;
    ZOR_UNROLL
    for (int n = 0; n < h; ++n) {
      const V& a = y[rader::power(G, n, P)];
      const V& b = y[P - rader::power(G, n, P)];
      q[n] = a + b;
      r[n] = n % 2 == 0 ? a - b : b - a;
    }
    return {transform<Roots>(q), transform<Roots>(r)};
  }
};

// The same transforms as the 2h-point transform of the permuted inputs by prime factors 2 x h,
// the h-point transforms first, each by `Block` at the root w_h^2 on the even and on the odd
// positions a_(2m) and a_(h + 2m): their sums give the transform of the pair sums and their
// differences that of the alternated differences.
template <class Block>
struct PairsByBlocks {
  template <class Roots, int P, int G, class V>
  ZOR_INLINE static std::pair<Halves<V, (P - 1) / 2>, Halves<V, (P - 1) / 2>> transforms(
      const Rows<V, P>& y) {
    constexpr int h = (P - 1) / 2;
    static_assert(Block::p == h);
    Rows<V, h> e, o;
    ZOR_UNROLL
    for (int m = 0; m < h; ++m) {
      e[m] = y[rader::power(G, 2 * m, P)];
      o[m] = y[rader::power(G, (h + 2 * m) % (2 * h), P)];
    }
    const Parts<V, h> ce = Block::parts(e), co = Block::parts(o);
    Halves<V, h> tq, tr;
    tq.cosine[0] = ce[0] + co[0], tr.cosine[0] = ce[0] - co[0];
    ZOR_UNROLL
    for (int l = 1; 2 * l < h; ++l) {
      tq.cosine[l] = ce[l] + co[l], tq.sine[l] = ce[h - l] + co[h - l];
      tr.cosine[l] = ce[l] - co[l], tr.sine[l] = ce[h - l] - co[h - l];
    }
    return {tq, tr};
  }
};

// The sums of a prime's transform: C_0, and the cosine and sine sums of the frequencies g^-m,
// m = 0 ... h - 1, the sine sums without the sign (-1)^m of their convolution.
template <class V, int H>
struct HalfSums {
  V zero;
  Rows<V, H> cosine, alternated_sine;
};

// The transform of a prime at `Level` (p, g, rho): the transforms of the pair sums and
// alternated differences by `Pairs`, the products, and both convolutions back by `Inverse`.
template <class At, class Inverse, class Kernels, class Roots, class Pairs = PairsDirectly>
struct ForwardBlock {
  static constexpr int p = At::prime, h = At::half;

  template <class V>
  ZOR_INLINE static HalfSums<V, h> sums(const Rows<V, p>& y) {
    constexpr KernelValues cosine_kernel =
        Kernels::template values<p, At::generator, At::rotation, false>();
    constexpr KernelValues sine_kernel =
        Kernels::template values<p, At::generator, At::rotation, true>();
    const auto [tq, tr] = Pairs::template transforms<Roots, p, At::generator>(y);
    HalfSums<V, h> x;
    x.zero = y[0] + tq.cosine[0];
    x.cosine = Inverse::inverse(products<cosine_kernel>(tq, &y[0]));
    x.alternated_sine = Inverse::inverse(products<sine_kernel>(tr));
    return x;
  }

  // The parts C_k, S_k of all p frequencies of the transform at the root w^rho.
  template <class V>
  ZOR_INLINE static Parts<V, p> parts(const Rows<V, p>& y) {
    const HalfSums<V, h> x = sums(y);
    Parts<V, p> parts;
    parts[0] = x.zero;
    ZOR_UNROLL
    for (int m = 0; m < h; ++m) {
      const int k = At::position(m, 1);
      const V& s = x.alternated_sine[m];
      // S_k = (-1)^m times the convolution, S_(p-k) = -S_k.
      const bool negated = (m % 2 == 1) != (k > h);
      parts[k <= h ? k : p - k] = x.cosine[m];
      parts[k <= h ? p - k : k] = negated ? -s : s;
    }
    return parts;
  }
};

// 2 x h by prime factors on the output map of the input map, e_m = x_(2m) and
// o_m = x_(h + 2m): both h-point transforms by `Block` at the root w_h^2, output 2k takes
// (C^e_k + C^o_k, S^e_k + S^o_k) and output h + 2k their differences.
template <class Block, class V, std::size_t N>
ZOR_INLINE Parts<V, N> two_by_blocks(const Rows<V, N>& x) {
  constexpr int n = int{N}, h = n / 2;
  static_assert(Block::p == h);
  Rows<V, h> e, o;
  ZOR_UNROLL
  for (int m = 0; m < h; ++m) e[m] = x[2 * m], o[m] = x[(h + 2 * m) % n];
  const Parts<V, h> ce = Block::parts(e), co = Block::parts(o);
  Parts<V, N> parts;
  parts[0] = ce[0] + co[0], parts[h] = ce[0] - co[0];
  ZOR_UNROLL
  for (int k = 1; 2 * k < h; ++k) {
    parts[2 * k] = ce[k] + co[k], parts[n - 2 * k] = ce[h - k] + co[h - k];
    // Output h + 2k, past n / 2: its partner h - 2k holds the cosine sum, it the negated sine.
    parts[h - 2 * k] = ce[k] - co[k], parts[h + 2 * k] = co[h - k] - ce[h - k];
  }
  return parts;
}

}  // namespace in_halves
}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
