// The real transforms of powers of two up to 32, spectrum in the perm layout.
//
// Split radix by decimation in frequency: the first pass gives a_j = x_j + x_(j + n/2) and
// b_j = x_j - x_(j + n/2); the even bins are the real transform of a, the odd bins X_(4m+1) the
// complex transform of length n/4 of z_j = (b_j - i b_(j + n/4)) w^j. The backward transform runs
// the same scheme transposed. All of it is scalar code: one scalar per value.
#pragma once

#include "butterflies/split.h"
#include "primitives/codelets/complex_traits.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::backward;
using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;

// The scheme in either precision.
template <class T>
struct RealPowers {
  using Real = simd::Lane<T>;
  using Bin = butterflies::Split<Real>;

  static constexpr T sqrt_half = butterflies::OctantRoots<T>::cosine[8];

  // w^j = exp(sign 2 pi i j / n) times u. At multiples of an eighth of a turn the sums come first
  // and one product by sqrt(1/2) follows, or none; elsewhere it takes four products.
  template <class Traits, Sign S, int N>
  static ZOR_INLINE Bin rotated(Bin u, int j) {
    if (j == 0) return u;
    if (8 * j % N == 0) {
      const Real sum = u.re + u.im;
      const Real difference = u.im - u.re;  // im - re
      switch (8 * j / N) {
        case 1:  // (1 - i) or (1 + i), times sqrt(1/2)
          return S == forward ? Bin{rounded(sqrt_half * sum), rounded(sqrt_half * difference)}
                              : Bin{rounded(sqrt_half * (u.re - u.im)), rounded(sqrt_half * sum)};
        case 2: return butterflies::quarter_turn<S>(u);
        default:  // -(1 + i) or -(1 - i), times sqrt(1/2)
          return S == forward ? Bin{rounded(sqrt_half * difference), -rounded(sqrt_half * sum)}
                              : Bin{-rounded(sqrt_half * sum), rounded(sqrt_half * (u.re - u.im))};
      }
    }
    const butterflies::Angle<T> angle = butterflies::root_of_64<T>(64 / N * j);
    return butterflies::twiddle<Traits::twiddles, S>(u, angle.cosine, angle.sine);
  }

  // The complex transform of length 1 to 8 by radix 2, decimation in frequency.
  template <class Traits, Sign S, int Q>
  static ZOR_INLINE Rows<Bin, Q> radix_two(const Rows<Bin, Q>& z) {
    if constexpr (Q == 1) {
      return z;
    } else if constexpr (Q == 2) {
      return butterflies::two_point(z[0], z[1]);
    } else if constexpr (Q == 4) {
      return butterflies::four_point<S>(z[0], z[1], z[2], z[3]);
    } else if constexpr (Traits::split_radix_eight) {
      // Split radix: the odd outputs turn the sums t_1 -+ i t_3 by w and w^3, once each.
      Rows<Bin, 4> sums;
      Rows<Bin, 4> t;
      ZOR_UNROLL
      for (int j = 0; j < 4; ++j) sums[j] = z[j] + z[j + 4], t[j] = z[j] - z[j + 4];
      const Rows<Bin, 4> even = butterflies::four_point<S>(sums[0], sums[1], sums[2], sums[3]);
      const Bin p0 = t[0] + butterflies::quarter_turn<S>(t[2]);
      const Bin q0 = t[0] - butterflies::quarter_turn<S>(t[2]);
      const Bin p1 = rotated<Traits, S, 8>(t[1] + butterflies::quarter_turn<S>(t[3]), 1);
      const Bin q1 = rotated<Traits, S, 8>(t[1] - butterflies::quarter_turn<S>(t[3]), 3);
      return {even[0], p0 + p1, even[1], q0 + q1, even[2], p0 - p1, even[3], q0 - q1};
    } else {
      Rows<Bin, 4> sums, differences;
      ZOR_UNROLL
      for (int j = 0; j < 4; ++j) {
        sums[j] = z[j] + z[j + 4];
        differences[j] = rotated<Traits, S, 8>(z[j] - z[j + 4], j);
      }
      const Rows<Bin, 4> even = butterflies::four_point<S>(sums[0], sums[1], sums[2], sums[3]);
      const Rows<Bin, 4> odd = butterflies::four_point<S>(differences[0], differences[1],
                                                          differences[2], differences[3]);
      Rows<Bin, 8> result;
      ZOR_UNROLL
      for (int m = 0; m < 4; ++m) result[2 * m] = even[m], result[2 * m + 1] = odd[m];
      return result;
    }
  }

  // The perm spectrum of length N from the first pass.
  template <class Traits, int N>
  static ZOR_INLINE Rows<Real, N> forward_halves(const Rows<Real, N / 2>& a,
                                                 const Rows<Real, N / 2>& b) {
    constexpr int quarter = N / 4;
    Rows<Real, N> perm;
    const Rows<Real, N / 2> even = real_forward<Traits, N / 2>(a);
    perm[0] = even[0];
    perm[1] = even[1];
    ZOR_UNROLL
    for (int k = 1; k < quarter; ++k) perm[4 * k] = even[2 * k], perm[4 * k + 1] = even[2 * k + 1];
    Rows<Bin, quarter> z;
    ZOR_UNROLL
    for (int j = 0; j < quarter; ++j) {
      z[j] = rotated<Traits, forward, N>(Bin{b[j], -b[j + quarter]}, j);
    }
    const Rows<Bin, quarter> odd = radix_two<Traits, forward, quarter>(z);
    ZOR_UNROLL
    for (int m = 0; m < quarter; ++m) {
      const int bin = 4 * m + 1;
      if (bin < N / 2) {
        perm[2 * bin] = odd[m].re, perm[2 * bin + 1] = odd[m].im;
      } else {
        perm[2 * (N - bin)] = odd[m].re, perm[2 * (N - bin) + 1] = -odd[m].im;
      }
    }
    return perm;
  }

  template <class Traits, int N>
  static ZOR_INLINE Rows<Real, N> real_forward(const Rows<Real, N>& x) {
    if constexpr (N == 1) {
      return x;
    } else if constexpr (N == 2) {
      return {x[0] + x[1], x[0] - x[1]};
    } else {
      Rows<Real, N / 2> a, b;
      ZOR_UNROLL
      for (int j = 0; j < N / 2; ++j) a[j] = x[j] + x[j + N / 2], b[j] = x[j] - x[j + N / 2];
      return forward_halves<Traits, N>(a, b);
    }
  }

  // The first pass of a backward transform of length N: the n values from which the rest follows,
  // times the scale where there is one. Bin k and its partner N/2 - k give the real and imaginary
  // parts of X_k + conj(X_(N/2-k)) and X_k - conj(X_(N/2-k)), one pair of bins stored once.
  template <int N>
  struct FirstPass {
    Real p;                        // X_0 + X_(N/2)
    Real q;                        // X_0 - X_(N/2)
    Bin middle;                    // X_(N/4), doubled where scaled
    Rows<Bin, N / 4> sums;         // at k < N/4: (re X_k + re X_k', im X_k - im X_k')
    Rows<Bin, N / 4> differences;  // at k < N/4: (re X_k - re X_k', im X_k + im X_k')
    bool scaled;

    // The same for a bin above N/4, whose partner is below: the differences change sign.
    ZOR_INLINE Bin sum(int k) const {
      return k < N / 4 ? sums[k] : Bin{sums[N / 2 - k].re, -sums[N / 2 - k].im};
    }
    ZOR_INLINE Bin difference(int k) const {
      return k < N / 4 ? differences[k]
                       : Bin{-differences[N / 2 - k].re, differences[N / 2 - k].im};
    }
  };

  // w + 2 v, and w - 2 v: one fused step where the variant fuses, the doubling exact elsewhere;
  // scaled values come doubled.
  static ZOR_INLINE Real plus_twice(Real w, Real v, bool doubled) {
    return doubled ? w + v : T(2) * v + w;
  }
  static ZOR_INLINE Real minus_twice(Real w, Real v, bool doubled) {
    return doubled ? w - v : w - (v + v);
  }

  // Level L of the transposed scheme: bin k of the level is bin (N/L) k of the whole.
  template <class Traits, int N, int L>
  static ZOR_INLINE Rows<Real, L> backward_level(const FirstPass<N>& first) {
    Rows<Real, L> y;
    if constexpr (L == 4) {
      y[0] = plus_twice(first.p, first.middle.re, first.scaled);
      y[2] = minus_twice(first.p, first.middle.re, first.scaled);
      y[1] = minus_twice(first.q, first.middle.im, first.scaled);
      y[3] = plus_twice(first.q, first.middle.im, first.scaled);
    } else {
      constexpr int quarter = L / 4;
      constexpr int step = N / L;
      const Rows<Real, L / 2> even = backward_level<Traits, N, L / 2>(first);
      // c_m = X_(4m+1); the first butterflies c_m +- c_(m + L/8) are the first pass.
      Rows<Bin, quarter> z;
      if constexpr (quarter == 2) {
        z = {first.sum(step), first.difference(step)};
      } else {
        Rows<Bin, quarter / 2> sums, differences;
        ZOR_UNROLL
        for (int m = 0; m < quarter / 2; ++m) {
          sums[m] = first.sum(step * (4 * m + 1));
          differences[m] = first.difference(step * (4 * m + 1));
        }
        if constexpr (quarter == 4) {
          const Bin turned = butterflies::quarter_turn<backward>(differences[1]);
          z = {sums[0] + sums[1], differences[0] + turned, sums[0] - sums[1],
               differences[0] - turned};
        } else {
          Rows<Bin, 4> rotated_differences;
          ZOR_UNROLL
          for (int j = 0; j < 4; ++j) {
            rotated_differences[j] = rotated<Traits, backward, 8>(differences[j], j);
          }
          const Rows<Bin, 4> evens =
              butterflies::four_point<backward>(sums[0], sums[1], sums[2], sums[3]);
          const Rows<Bin, 4> odds =
              butterflies::four_point<backward>(rotated_differences[0], rotated_differences[1],
                                                rotated_differences[2], rotated_differences[3]);
          ZOR_UNROLL
          for (int m = 0; m < 4; ++m) z[2 * m] = evens[m], z[2 * m + 1] = odds[m];
        }
      }
      ZOR_UNROLL
      for (int j = 0; j < quarter; ++j) {
        // Length 32 turns its upper half by j - 4 and then by an eighth of a turn.
        const Bin v = L == 32 && j >= 4 ? rotated<Traits, backward, 8>(
                                              rotated<Traits, backward, L>(z[j], j - 4), 1)
                                        : rotated<Traits, backward, L>(z[j], j);
        y[j] = plus_twice(even[j], v.re, false);
        y[j + L / 2] = minus_twice(even[j], v.re, false);
        y[j + quarter] = minus_twice(even[j + quarter], v.im, false);
        y[j + quarter + L / 2] = plus_twice(even[j + quarter], v.im, false);
      }
    }
    return y;
  }

  template <class Scale>
  static ZOR_INLINE Real real_times(Real value, Scale scale) {
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      return value;
    } else {
      return rounded(Real::broadcast(scale) * value);
    }
  }

  // A whole transform; `scale` is a scalar or Unscaled.
  template <class Traits, Sign S, int N, class Scale>
  static ZOR_INLINE void transform(const T* src, T* dst, Scale scale) {
    Rows<Real, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = Real::load(src + j);
    Rows<Real, N> y;
    if constexpr (N == 1) {
      y = {real_times(x[0], scale)};
    } else if constexpr (N == 2) {
      y = {real_times(x[0] + x[1], scale), real_times(x[0] - x[1], scale)};
    } else if constexpr (S == forward) {
      Rows<Real, N / 2> a, b;
      ZOR_UNROLL
      for (int j = 0; j < N / 2; ++j) {
        a[j] = real_times(x[j] + x[j + N / 2], scale);
        b[j] = real_times(x[j] - x[j + N / 2], scale);
      }
      y = forward_halves<Traits, N>(a, b);
    } else {
      constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
      const auto bin = [&](int k) ZOR_INLINED { return Bin{x[2 * k], x[2 * k + 1]}; };
      FirstPass<N> first;
      first.scaled = scaled;
      first.p = real_times(x[0] + x[1], scale);
      first.q = real_times(x[0] - x[1], scale);
      const Bin middle = N == 4 ? Bin{x[2], x[3]} : bin(N / 4);
      first.middle = scaled ? Bin{real_times(middle.re + middle.re, scale),
                                  real_times(middle.im + middle.im, scale)}
                            : middle;
      ZOR_UNROLL
      for (int k = 1; k < N / 4; ++k) {
        const Bin low = bin(k), high = bin(N / 2 - k);
        first.sums[k] = {real_times(low.re + high.re, scale), real_times(low.im - high.im, scale)};
        first.differences[k] = {real_times(low.re - high.re, scale),
                                real_times(low.im + high.im, scale)};
      }
      y = backward_level<Traits, N, N>(first);
    }
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) store(dst + j, y[j]);
  }
};

template <class Traits, Sign S, int N, class T, class Scale>
ZOR_INLINE void real_transform(const T* src, T* dst, Scale scale) {
  RealPowers<T>::template transform<Traits, S, N>(src, dst, scale);
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
