// Primes by Rader's scheme, on parts.
//
// With a generator g of the units mod p and L = p - 1, the inputs taken in the order
// a_m = x_(g^m) make the cosine sums C_k = x_0 + sum a_m cos(2 pi g^m k / p) and the sine sums
// S_k of k = g^-q two cyclic correlations of length L, of a with cos and with sin of
// theta_t = 2 pi g^-t / p. By the convolution theorem each is the L-point transform of a,
// A_f = U_f - j V_f (its parts: j is a formal unit, apart from the i of the data), times the
// kernel's transform K_f, transformed back. The cosine kernel repeats after L / 2 steps and has
// only even frequencies, the sine kernel changes sign and has only odd ones, so the two never
// meet: the even frequencies give the cosine sums and the odd ones the sine sums, and every value
// stays a real combination of the inputs up to the turn by i of the output pairs.
//
// A conjugate pair of frequencies is one product by 2 K_f: (a U + b V, b U - a V) for
// 2 K_f = a + j b; frequency 0 of the cosine kernel is -1 / L, so that D = x_0 - U_0 / L carries
// x_0 into every cosine sum, and frequency L / 2 is the real Gauss sum sqrt(p) / L of the cosine
// kernel where L / 2 is even and of the sine kernel where it is odd. A recipe names the
// generator, the network of the L permuted inputs and how each half is transformed back.
#pragma once

#include "butterflies/parts.h"
#include "butterflies/stored_roots.h"

namespace zor::butterflies {

namespace rader {

constexpr int power(int g, int e, int p) {
  int value = 1;
  for (int step = 0; step < e; ++step) value = value * g % p;
  return value;
}

// Which kernel a frequency takes: the cosine kernel, the sine kernel, or the cosine kernel at the
// even frequencies and the sine kernel at the odd ones.
enum class KernelPart { cosine, sine, by_parity };

// The multipliers of a kernel over `length` steps of the generator g, kappa_t = exp(i theta_t)
// with theta_t = 2 pi r g^-t / p for the root exp(2 pi i r / p): 2 Re K_f and 2 Im K_f at
// 0 < f < length / 2, the real K_0 and K_(length/2), from sums in long double.
struct Kernel {
  double re[64] = {};
  double im[64] = {};
  double zero = 0;
  double middle = 0;
  // Where a factored inverse takes a frequency's second product times a constant, the stored
  // multipliers that already hold it, in place of those of re and im; 0 where none is stored.
  double folded_re[64] = {};
  double folded_im[64] = {};
};

constexpr Kernel kernel(int p, int g, int length, KernelPart part, int r = 1) {
  const auto value = [&](int t, int f) {
    const Angle<long double> kappa =
        long_root_of_unity(static_cast<long long>(r) * power(g, (length - t) % length, p), p);
    const bool sine = part == KernelPart::sine || (part == KernelPart::by_parity && f % 2 == 1);
    return sine ? kappa.sine : kappa.cosine;
  };
  Kernel k;
  for (int f = 1; 2 * f < length; ++f) {
    long double re = 0, im = 0;
    for (int t = 0; t < length; ++t) {
      const Angle<long double> w = long_root_of_unity(static_cast<long long>(t) * f, length);
      re += value(t, f) * w.cosine;
      im -= value(t, f) * w.sine;
    }
    k.re[f] = static_cast<double>(2 * re / length);
    k.im[f] = static_cast<double>(2 * im / length);
  }
  long double zero = 0, middle = 0;
  for (int t = 0; t < length; ++t) {
    zero += value(t, 0);
    middle += t % 2 == 0 ? value(t, length / 2) : -value(t, length / 2);
  }
  k.zero = static_cast<double>(zero / length);
  k.middle = static_cast<double>(middle / length);
  return k;
}

// The same kernel with the magnitudes that a codelet stores in place of some of its multipliers,
// the signs the formula's: `Stored::magnitudes` lists frequencies f with 2 |Re K_f| and
// 2 |Im K_f|, K_f the kernel's spectrum toward exp(-2 pi i g^-t / p), and `Stored::middle` is
// |K_(L/2)|. By parity the multipliers are (2 Re K_f, 2 Im K_f) at even f and
// (-2 Im K_f, 2 Re K_f) at odd f. `Stored::folded`, where it has one, lists frequencies f with the
// magnitudes of the multipliers re and im that a factored inverse takes times its constant.
template <class Stored>
constexpr Kernel with_stored_magnitudes(Kernel k) {
  const auto signed_as = [](double magnitude, double value) {
    return value < 0 ? -magnitude : magnitude;
  };
  for (const auto& m : Stored::magnitudes) {
    const bool odd = m.frequency % 2 == 1;
    const double re = odd ? m.imaginary : m.real, im = odd ? m.real : m.imaginary;
    k.re[m.frequency] = signed_as(re, k.re[m.frequency]);
    k.im[m.frequency] = signed_as(im, k.im[m.frequency]);
  }
  k.middle = signed_as(Stored::middle, k.middle);
  if constexpr (requires { Stored::folded; }) {
    for (const auto& m : Stored::folded) {
      k.folded_re[m.frequency] = signed_as(m.re, k.re[m.frequency]);
      k.folded_im[m.frequency] = signed_as(m.im, k.im[m.frequency]);
    }
  }
  return k;
}

// A recipe's `kernel` where a variant stores its own magnitudes: the kernel of p with generator g
// over all the units, `Stored`'s magnitudes in place of the formula's.
template <bool Taken, int P, int G, class Stored>
struct StoredKernelWhere {};
template <int P, int G, class Stored>
struct StoredKernelWhere<true, P, G, Stored> {
  static constexpr Kernel kernel =
      with_stored_magnitudes<Stored>(rader::kernel(P, G, P - 1, KernelPart::by_parity));
};

// Whether a kernel with stored multipliers stays within `bound` of the formula's: the middle, both
// multipliers of every pair 0 < f < length / 2, and those stored with a factored inverse's
// constant within it of `factor` times the formula's.
constexpr bool near_the_formula(const Kernel& stored, const Kernel& formula, int length,
                                double bound, double factor = 1.0) {
  const auto near = [bound](double a, double b) { return a - b < bound && b - a < bound; };
  bool close = near(stored.middle, formula.middle);
  for (int f = 1; 2 * f < length; ++f) {
    close = close && near(stored.re[f], formula.re[f]) && near(stored.im[f], formula.im[f]);
    if (stored.folded_re[f] != 0) {
      close = close && near(stored.folded_re[f], factor * formula.re[f]) &&
              near(stored.folded_im[f], factor * formula.im[f]);
    }
  }
  return close;
}

}  // namespace rader

inline namespace ZOR_VARIANT {

namespace rader_steps {

// sum + c v for a constant c: nothing for 0, a sum or a difference for 1 and -1.
template <auto C, class V>
ZOR_INLINE V accumulate(const V& sum, const V& v) {
  using T = typename V::Scalar;
  if constexpr (C == 0) {
    return sum;
  } else if constexpr (C == 1) {
    return sum + v;
  } else if constexpr (C == -1) {
    return sum - v;
  } else {
    return sum + static_cast<T>(C) * v;
  }
}

// The frequencies that an inverse transform sums.
enum class Frequencies { even, odd, all };

// A sum that may have no terms.
template <class V>
struct Term {
  V value{};
  bool present = false;
};

// One half of output q of an inverse transform of length M: the cosine terms
// Re_j Z_f cos(2 pi q f / M) or the sine terms Im_j Z_f sin(2 pi q f / M), over its frequencies
// 0 < f < Count, onto `start` where there is one. Outputs q and M - q share both halves.
template <int M, int Count, Frequencies Which, int Q, bool Sine, class Roots, class V>
ZOR_INLINE Term<V> synthesised(const V* start, const Rows<V, Count>& values) {
  using T = typename V::Scalar;
  Term<V> sum{start ? *start : V{}, start != nullptr};
  unrolled<Count>([&](auto f) ZOR_INLINED {
    constexpr bool taken = Which == Frequencies::all || (f % 2 == 1) == (Which == Frequencies::odd);
    if constexpr (f > 0 && taken) {
      constexpr Angle<double> w = Roots::root(Q * f, M);
      constexpr double c = Sine ? w.sine : w.cosine;
      if constexpr (c != 0) {
        if (sum.present) {
          sum.value = accumulate<c>(sum.value, values[f]);
        } else if constexpr (c == 1) {
          sum.value = values[f];
        } else if constexpr (c == -1) {
          sum.value = -values[f];
        } else {
          sum.value = rounded(static_cast<T>(c) * values[f]);
        }
        sum.present = true;
      }
    }
  });
  return sum;
}

// a x + b y for signs a and b, either term possibly without terms.
template <int A, int B, class V>
ZOR_INLINE V signed_sum(const Term<V>& x, const Term<V>& y) {
  if (!y.present) return A > 0 ? x.value : -x.value;
  if (!x.present) return B > 0 ? y.value : -y.value;
  if constexpr (A > 0) {
    return B > 0 ? x.value + y.value : x.value - y.value;
  } else {
    return B > 0 ? y.value - x.value : -(x.value + y.value);
  }
}

// Outputs q and h - q of an inverse transform of period h from its two halves: the cosine half
// alpha and the sine half beta give y_q = alpha - beta and y_(h-q) = mirror (alpha + beta), with
// mirror 1 for a cyclic transform and -1 for one of odd frequencies. place(output, y, -y) takes
// each, output q of the correlations being output g^-q of the prime, as a constant, and y and -y
// as functions that form them, so that only the one it takes is formed.
template <int P, int G, int H, int Q, int Mirror, class V, class Place>
ZOR_INLINE void place_pair(const Term<V>& alpha, const Term<V>& beta, const Place& place) {
  constexpr int order = P - 1;
  place(
      Constant<rader::power(G, (order - Q) % order, P)>{},
      [&]() ZOR_INLINED { return signed_sum<1, -1>(alpha, beta); },
      [&]() ZOR_INLINED { return signed_sum<-1, 1>(alpha, beta); });
  if constexpr (Q != 0 && 2 * Q != H) {
    place(
        Constant<rader::power(G, (order - (H - Q)) % order, P)>{},
        [&]() ZOR_INLINED { return signed_sum<Mirror, Mirror>(alpha, beta); },
        [&]() ZOR_INLINED { return signed_sum<-Mirror, -Mirror>(alpha, beta); });
  }
}

// The kernel's product of a conjugate pair of frequencies, A_f = U - j V times a + j b:
// a U + b V and b U - a V, the second times `ImScale` where an inverse takes it so, by that factor
// multiplied into the kernel's two constants.
template <const rader::Kernel& K, int F, double ImScale = 1.0, class V>
ZOR_INLINE void kernel_product(const V& u, const V& v, V& re, V& im) {
  using T = typename V::Scalar;
  constexpr T a = static_cast<T>(K.re[F]), b = static_cast<T>(K.im[F]);
  re = a * u + rounded(b * v);
  if constexpr (ImScale == 1.0) {
    im = b * u - rounded(a * v);
  } else {
    constexpr bool stored = K.folded_re[F] != 0;
    constexpr T scaled_a = static_cast<T>(stored ? K.folded_re[F] : ImScale * K.re[F]);
    constexpr T scaled_b = static_cast<T>(stored ? K.folded_im[F] : ImScale * K.im[F]);
    im = scaled_b * u - rounded(scaled_a * v);
  }
}

// The factor by which a recipe's factored inverse takes Im_j Z_f, 1 where it names none.
template <class Recipe, class Roots, int F>
constexpr double kernel_im_scale() {
  if constexpr (requires { Recipe::Inverse::template im_scale<Roots>(F); }) {
    return Recipe::Inverse::template im_scale<Roots>(F);
  } else {
    return 1.0;
  }
}

}  // namespace rader_steps

// The root of unity exp(-2 pi i r / p) by which a recipe transforms: its `rotation` r, 1 where it
// names none.
template <class Recipe>
constexpr int rotation_of() {
  if constexpr (requires { Recipe::rotation; }) {
    return Recipe::rotation;
  } else {
    return 1;
  }
}

// The multipliers of a recipe's kernel: its stored `kernel` where it names one, else the kernel's
// formula; a recipe turned to another root takes the formula, since the stored values are those of
// the plain root.
template <class Recipe, int P>
constexpr rader::Kernel kernel_of() {
  if constexpr (requires { Recipe::kernel; } && rotation_of<Recipe>() == 1) {
    return Recipe::kernel;
  } else {
    return rader::kernel(P, Recipe::generator, P - 1, rader::KernelPart::by_parity,
                         rotation_of<Recipe>());
  }
}

// Recipe: `generator`, `Analysis`, the network of the L permuted inputs (parts(a)), and where it
// has one, `Inverse`, the network of both halves of the inverse (rader_inverses.h), `kernel`, the
// multipliers that it stores, and `rotation`, r where it transforms by the root w^r: its kernel
// takes the angles r theta_t, and its output k is output r k of the plain transform, placed
// there.
template <int P, class Recipe, class Roots>
struct Rader {
  static constexpr int length = P;
  static constexpr int generator = Recipe::generator;

  template <class V>
  ZOR_INLINE static Parts<V, P> parts(const Rows<V, P>& x) {
    constexpr int r = rotation_of<Recipe>();
    if constexpr (r == 1) {
      return rotated_parts<V>(x);
    } else {
      // Output k of the rotated transform is output r k of the plain one: C_k moves to the slot of
      // r k, S_k with it, negated where r k lies past the half.
      const Parts<V, P> rotated = rotated_parts<V>(x);
      Parts<V, P> parts;
      parts[0] = rotated[0];
      unrolled<P / 2>([&](auto at) ZOR_INLINED {
        constexpr int k = at + 1, plain = r * k % P;
        if constexpr (2 * plain < P) {
          parts[plain] = rotated[k];
          parts[P - plain] = rotated[P - k];
        } else {
          parts[P - plain] = rotated[k];
          parts[plain] = -rotated[P - k];
        }
      });
      return parts;
    }
  }

 private:
  template <class V>
  ZOR_INLINE static Parts<V, P> rotated_parts(const Rows<V, P>& x) {
    using T = typename V::Scalar;
    constexpr int L = P - 1, half = L / 2, g = Recipe::generator;
    static constexpr rader::Kernel k = kernel_of<Recipe, P>();
    Rows<V, L> a;
    ZOR_UNROLL
    for (int m = 0; m < L; ++m) a[m] = x[rader::power(g, m, P)];
    const Parts<V, L> A = Recipe::Analysis::template parts<V>(a);

    // The kernel: D for frequency 0, the middle frequency alone, the pairs rotated.
    const V d = x[0] - static_cast<T>(1.0 / L) * A[0];
    const V middle = rounded(static_cast<T>(k.middle) * A[half]);
    Rows<V, half> re{}, im{};
    unrolled<half>([&](auto f) ZOR_INLINED {
      if constexpr (f > 0) {
        rader_steps::kernel_product<k, f, rader_steps::kernel_im_scale<Recipe, Roots, f>()>(
            A[f], A[L - f], re[f], im[f]);
      }
    });

    Parts<V, P> parts;
    parts[0] = x[0] + A[0];
    if constexpr (requires { typename Recipe::Inverse; }) {
      Recipe::Inverse::template sums<P, g, Roots>(d, middle, re, im, parts);
      return parts;
    }
    // Output q of the correlations is output g^-q of the transform; past P / 2 its partner
    // takes the cosine sum and the negated sine sum. Both halves repeat after L / 2 outputs, the
    // sine half negated, and outputs q and L / 2 - q share their sums.
    using rader_steps::Frequencies;
    unrolled<half / 2 + 1>([&](auto q) ZOR_INLINED {
      constexpr bool alternate = q % 2 == 1;
      const V cosine_start = half % 2 == 0 ? (alternate ? d - middle : d + middle) : d;
      const auto cosine_alpha =
          rader_steps::synthesised<L, half, Frequencies::even, q, false, Roots>(&cosine_start, re);
      const auto cosine_beta = rader_steps::synthesised<L, half, Frequencies::even, q, true, Roots>(
          static_cast<const V*>(nullptr), im);
      const V sine_start = alternate ? -middle : middle;
      const auto sine_alpha = rader_steps::synthesised<L, half, Frequencies::odd, q, false, Roots>(
          half % 2 == 1 ? &sine_start : static_cast<const V*>(nullptr), re);
      const auto sine_beta = rader_steps::synthesised<L, half, Frequencies::odd, q, true, Roots>(
          static_cast<const V*>(nullptr), im);
      V cosines[2];
      int cosine_at = 0;
      rader_steps::place_pair<P, g, half, q, 1>(
          cosine_alpha, cosine_beta, [&](auto, const auto& value, const auto&) ZOR_INLINED {
            cosines[cosine_at++] = value();
          });
      int at = 0;
      rader_steps::place_pair<P, g, half, q, -1>(
          sine_alpha, sine_beta, [&](auto to, const auto& value, const auto& negated) ZOR_INLINED {
            if constexpr (2 * to < P) {
              parts[to] = cosines[at++];
              parts[P - to] = value();
            } else {
              parts[P - to] = cosines[at++];
              parts[to] = negated();
            }
          });
    });
    return parts;
  }
};

// The same over the quadratic residues, for a prime p = 3 mod 4 and a generator r of order
// h = (p - 1) / 2: the pairs u_t = x_(r^t) + x_(-r^t) and the differences v_t take one h-point
// network each, `Half`, and both correlations are cyclic: the cosine sums by the cosine kernel,
// with D = x_0 - U_0 / (p - 1), and the sine sums by the sine kernel, whose frequency 0 is the
// Gauss sum sqrt(p) / h.
template <int P, class Recipe, class Roots>
struct RaderByResidues {
  static constexpr int length = P;

  template <class V>
  ZOR_INLINE static Parts<V, P> parts(const Rows<V, P>& x) {
    using T = typename V::Scalar;
    constexpr int h = (P - 1) / 2, r = Recipe::generator;
    static_assert(h % 2 == 1 && rader::power(r, h, P) == 1);
    static constexpr rader::Kernel kc = rader::kernel(P, r, h, rader::KernelPart::cosine);
    static constexpr rader::Kernel ks = rader::kernel(P, r, h, rader::KernelPart::sine);
    Rows<V, h> u, v;
    ZOR_UNROLL
    for (int t = 0; t < h; ++t) {
      const int j = rader::power(r, t, P);
      u[t] = x[j] + x[P - j];
      v[t] = x[j] - x[P - j];
    }
    Parts<V, h> U, W;
    if constexpr (detail::side_by_side<Lanes::two, V, h>()) {
      // The two h-point transforms side by side, where a vector holds two.
      using Both = detail::Doubled<V>;
      Rows<Both, h> uv;
      ZOR_UNROLL
      for (int t = 0; t < h; ++t) uv[t] = simd::join(u[t], v[t]);
      const Parts<Both, h> both = Recipe::Half::template parts<Both>(uv);
      ZOR_UNROLL
      for (int f = 0; f < h; ++f) {
        U[f] = simd::low_half(both[f]);
        W[f] = simd::high_half(both[f]);
      }
    } else {
      U = Recipe::Half::template parts<V>(u);
      W = Recipe::Half::template parts<V>(v);
    }

    const V d = x[0] - static_cast<T>(1.0 / (P - 1)) * U[0];
    const V gauss = rounded(static_cast<T>(ks.zero) * W[0]);
    constexpr int count = (h + 1) / 2;
    Rows<V, count> cre{}, cim{}, sre{}, sim{};
    unrolled<count>([&](auto f) ZOR_INLINED {
      if constexpr (f > 0) {
        rader_steps::kernel_product<kc, f>(U[f], U[h - f], cre[f], cim[f]);
        rader_steps::kernel_product<ks, f>(W[f], W[h - f], sre[f], sim[f]);
      }
    });

    Parts<V, P> parts;
    parts[0] = x[0] + U[0];
    if constexpr (requires { typename Recipe::HalfInverse; }) {
      // Both correlations by the recipe's network, side by side where a vector holds two; output
      // q of the correlations is output r^-q of the prime.
      Rows<V, h> cosines, sines;
      using Inverse = typename Recipe::HalfInverse;
      if constexpr (detail::side_by_side<Lanes::two, V, h>()) {
        using Both = detail::Doubled<V>;
        Rows<Both, count> re{}, im{};
        ZOR_UNROLL
        for (int f = 1; f < count; ++f) {
          re[f] = simd::join(cre[f], sre[f]);
          im[f] = simd::join(cim[f], sim[f]);
        }
        const Rows<Both, h> both = Inverse::template outputs<Roots>(simd::join(d, gauss), re, im);
        ZOR_UNROLL
        for (int q = 0; q < h; ++q) {
          cosines[q] = simd::low_half(both[q]);
          sines[q] = simd::high_half(both[q]);
        }
      } else {
        cosines = Inverse::template outputs<Roots>(d, cre, cim);
        sines = Inverse::template outputs<Roots>(gauss, sre, sim);
      }
      ZOR_UNROLL
      for (int q = 0; q < h; ++q) {
        const int to = rader::power(r, (P - 1 - q) % (P - 1), P);
        const bool low = 2 * to < P;
        parts[low ? to : P - to] = cosines[q];
        parts[low ? P - to : to] = low ? sines[q] : -sines[q];
      }
      return parts;
    }
    using rader_steps::Frequencies;
    // The cosine and the sine sums take the same steps on their kernels' products: where a vector
    // holds two, they go side by side.
    const auto halves = [&](auto q) ZOR_INLINED {
      using rader_steps::Term;
      if constexpr (detail::side_by_side<Lanes::two, V, h>()) {
        using Both = detail::Doubled<V>;
        const Both start = simd::join(d, gauss);
        Rows<Both, count> re{}, im{};
        ZOR_UNROLL
        for (int f = 1; f < count; ++f) {
          re[f] = simd::join(cre[f], sre[f]);
          im[f] = simd::join(cim[f], sim[f]);
        }
        const auto alpha =
            rader_steps::synthesised<h, count, Frequencies::all, q, false, Roots>(&start, re);
        const auto beta = rader_steps::synthesised<h, count, Frequencies::all, q, true, Roots>(
            static_cast<const Both*>(nullptr), im);
        return Rows<Term<V>, 4>{Term<V>{simd::low_half(alpha.value), alpha.present},
                                Term<V>{simd::low_half(beta.value), beta.present},
                                Term<V>{simd::high_half(alpha.value), alpha.present},
                                Term<V>{simd::high_half(beta.value), beta.present}};
      } else {
        return Rows<Term<V>, 4>{
            rader_steps::synthesised<h, count, Frequencies::all, q, false, Roots>(&d, cre),
            rader_steps::synthesised<h, count, Frequencies::all, q, true, Roots>(
                static_cast<const V*>(nullptr), cim),
            rader_steps::synthesised<h, count, Frequencies::all, q, false, Roots>(&gauss, sre),
            rader_steps::synthesised<h, count, Frequencies::all, q, true, Roots>(
                static_cast<const V*>(nullptr), sim)};
      }
    };
    unrolled<h / 2 + 1>([&](auto q) ZOR_INLINED {
      const auto [cosine_alpha, cosine_beta, sine_alpha, sine_beta] = halves(q);
      V cosines[2];
      int cosine_at = 0;
      rader_steps::place_pair<P, r, h, q, 1>(cosine_alpha, cosine_beta,
                                             [&](auto, const auto& value, const auto&)
                                                 ZOR_INLINED { cosines[cosine_at++] = value(); });
      int at = 0;
      rader_steps::place_pair<P, r, h, q, 1>(
          sine_alpha, sine_beta, [&](auto to, const auto& value, const auto& negated) ZOR_INLINED {
            if constexpr (2 * to < P) {
              parts[to] = cosines[at++];
              parts[P - to] = value();
            } else {
              parts[P - to] = cosines[at++];
              parts[to] = negated();
            }
          });
    });
    return parts;
  }
};

}  // namespace ZOR_VARIANT
}  // namespace zor::butterflies
