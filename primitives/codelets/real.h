// The real transforms of powers of two up to 32, spectrum in the perm layout.
//
// Split radix by decimation in frequency: the first pass gives a_j = x_j + x_(j + n/2) and
// b_j = x_j - x_(j + n/2); the even bins are the real transform of a, the odd bins X_(4m+1) the
// complex transform of length n/4 of z_j = (b_j - i b_(j + n/4)) w^j. The backward transform runs
// the same scheme transposed. All of it is scalar code: one scalar per value.
#pragma once

#include "butterflies/split.h"
#include "primitives/codelets/complex.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::backward;
using butterflies::forward;
using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;

// Whether the backward transforms of 8 to 32 run by split radix on the spectrum side rather than
// by the transposed forward scheme.
template <class Traits>
inline constexpr bool backward_by_split_radix = [] {
  if constexpr (requires { Traits::backward_split_radix; }) {
    return Traits::backward_split_radix;
  } else {
    return false;
  }
}();

// Whether the forward transforms of 16 and 32 turn the value b_j - i b_(j + N/4) at j = N/8 by the
// difference and the sum of the two first-pass values, h (b_j - b_(j + N/4)) and
// -h (b_j + b_(j + N/4)), rather than by the sum and the difference of its parts.
template <class Traits>
inline constexpr bool eighth_by_differences = [] {
  if constexpr (requires { Traits::real_eighth_by_differences; }) {
    return Traits::real_eighth_by_differences;
  } else {
    return false;
  }
}();

// The scheme in either precision, one transform per lane of `Lanes`: a pack of several lanes runs
// several transforms side by side with the bits of each alone.
template <class T, class Lanes = simd::Lane<T>>
struct RealPowers {
  using Real = Lanes;
  using Bin = butterflies::Split<Real>;

  static constexpr T sqrt_half = butterflies::OctantRoots<T>::cosine[8];
  static constexpr T sqrt_two = sqrt_half + sqrt_half;  // exactly the nearest to sqrt(2)

  // w^j = exp(sign 2 pi i j / n) times u. At multiples of an eighth of a turn the sums come first
  // and one product by sqrt(1/2) follows, or none, or with `ProductsFirst` the two parts are
  // multiplied first, h re rounded and h im fused where the variant fuses; elsewhere it takes
  // four products.
  template <class Traits, Sign S, int N, bool ProductsFirst = false>
  static ZOR_INLINE Bin rotated(Bin u, int j) {
    if (j == 0) return u;
    if (8 * j % N == 0 && ProductsFirst && 8 * j / N != 2) {
      const Real h_re = rounded(sqrt_half * u.re);
      const Real plus = sqrt_half * u.im + h_re;   // h (re + im)
      const Real minus = sqrt_half * u.im - h_re;  // h (im - re)
      const Real back = h_re - sqrt_half * u.im;   // h (re - im)
      if (8 * j / N == 1) return S == forward ? Bin{plus, minus} : Bin{back, plus};
      return S == forward ? Bin{minus, -plus} : Bin{-plus, back};
    }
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
    } else if constexpr (Traits::eight_in_time) {
      // Radix 2 in time: the 4-point transforms of the even and of the odd values, the odd ones
      // turned by w^q, the eighths with the products first.
      const Rows<Bin, 4> even = butterflies::four_point<S>(z[0], z[2], z[4], z[6]);
      const Rows<Bin, 4> odd = butterflies::four_point<S>(z[1], z[3], z[5], z[7]);
      Rows<Bin, 8> result;
      ZOR_UNROLL
      for (int q = 0; q < 4; ++q) {
        const Bin turned = rotated<Traits, S, 8, true>(odd[q], q);
        result[q] = even[q] + turned;
        result[q + 4] = even[q] - turned;
      }
      return result;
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

  // Bins 3 and 7 of a level of 16 from its differences b_j as the complex transform of length 8
  // of T_j = b_j w^j, w = exp(-2 pi i / 16), by radix 2: the 4-point transform of
  // (T_j - T_(j + 4)) w8^j at its outputs 0 and 1, rather than as the conjugates of bins 13 and 9.
  template <class Traits>
  static ZOR_INLINE Rows<Bin, 2> bins_from_differences(const Rows<Real, 8>& b) {
    Rows<Bin, 4> d;
    d[0] = {b[0], b[4]};
    ZOR_UNROLL
    for (int j = 1; j < 4; ++j) {
      const butterflies::Angle<T> low = butterflies::root_of_64<T>(4 * j);
      const butterflies::Angle<T> high = butterflies::root_of_64<T>(4 * (j + 4));
      const Bin t = {rounded(low.cosine * b[j]), rounded((T(0) - low.sine) * b[j])};
      const Bin u = {rounded(high.cosine * b[j + 4]), rounded((T(0) - high.sine) * b[j + 4])};
      d[j] = rotated<Traits, forward, 8>(t - u, j);
    }
    const Rows<Bin, 4> y = butterflies::four_point<forward>(d[0], d[1], d[2], d[3]);
    return {y[0], y[1]};
  }

  // The perm spectrum of length N from the first pass, at `Depth` levels below the whole
  // transform.
  template <class Traits, int N, int Depth = 0>
  static ZOR_INLINE Rows<Real, N> forward_halves(const Rows<Real, N / 2>& a,
                                                 const Rows<Real, N / 2>& b) {
    constexpr int quarter = N / 4;
    Rows<Real, N> perm;
    const Rows<Real, N / 2> even = real_forward<Traits, N / 2, Depth + 1>(a);
    constexpr T minus_half = T(0) - sqrt_half;
    if constexpr (reversed<Traits, N, Depth>(1) && N == 4) {
      return {even[0], even[1], b[0], b[1]};  // b_1 = x_3 - x_1
    } else if constexpr (N == 4) {
      return {even[0], even[1], b[0], -b[1]};
    } else if constexpr (N == 8 && reversed<Traits, N, Depth>(3)) {
      const Real g = rounded(sqrt_half * (b[1] + b[3])), k = rounded(minus_half * (b[1] - b[3]));
      return {even[0], even[1], b[0] + g, k + b[2], even[2], even[3], b[0] - g, k - b[2]};
    } else if constexpr (N == 8 && Traits::real_eight == RealEight::sums &&
                         !Traits::real_products_first(Depth)) {
      const Real p = rounded(sqrt_half * (b[1] - b[3])), q = rounded(minus_half * (b[1] + b[3]));
      return {even[0], even[1], b[0] + p, q - b[2], even[2], even[3], b[0] - p, b[2] + q};
    }
    perm[0] = even[0];
    perm[1] = even[1];
    ZOR_UNROLL
    for (int k = 1; k < quarter; ++k) perm[4 * k] = even[2 * k], perm[4 * k + 1] = even[2 * k + 1];
    Rows<Bin, quarter> z;
    ZOR_UNROLL
    for (int j = 0; j < quarter; ++j) {
      const Real im = reversed<Traits, N, Depth>(j + quarter) ? b[j + quarter] : -b[j + quarter];
      if (8 * j == N && eighth_by_differences<Traits> && !Traits::real_products_first(Depth)) {
        z[j] = {rounded(sqrt_half * (b[j] - b[j + quarter])),
                rounded(minus_half * (b[j] + b[j + quarter]))};
      } else {
        z[j] = rotated<Traits, forward, N, Traits::real_products_first(Depth)>(Bin{b[j], im}, j);
      }
    }
    Rows<Bin, quarter> odd = radix_two<Traits, forward, quarter>(z);
    if constexpr (Traits::upper_bins_from_differences && Depth == 1 && quarter == 4) {
      const Rows<Bin, 2> upper = bins_from_differences<Traits>(b);
      odd[3] = {upper[0].re, -upper[0].im};
      odd[2] = {upper[1].re, -upper[1].im};
    }
    ZOR_UNROLL
    for (int m = 0; m < quarter; ++m) {
      const int bin = 4 * m + 1;
      if (bin < N / 2) {
        perm[2 * bin] = odd[m].re, perm[2 * bin + 1] = odd[m].im;
      } else {
        perm[2 * (N - bin)] = odd[m].re, perm[2 * (N - bin) + 1] = -odd[m].im;
      }
    }
    if constexpr (N == 8 && Depth >= 1 && Traits::real_eight == RealEight::negated) {
      // Below the whole transform the upper odd bin is output 1 of the 4-point transform of b_0,
      // b_1 (h, -h), -i b_2 and b_3 (-h, -h), (c_0 - c_2) - i (c_1 - c_3), rather than the
      // conjugate of the second 2-point output.
      const Real h_re = rounded(sqrt_half * b[1]);
      const Real minus_re = rounded(minus_half * b[1]), minus_three = rounded(minus_half * b[3]);
      perm[6] = b[0] + (minus_re - minus_three);
      perm[7] = b[2] - (h_re - minus_three);
    }
    return perm;
  }

  // Whether the first pass at `Depth` forms the difference j the other way round,
  // x_(j + N/2) - x_j: the upper differences of 8 where its form says so, and that of 4, which is
  // Im X1 as it stands. In the same form the whole 16 and 32 take their upper differences as the
  // imaginary parts of the values that the odd bins rotate, rather than their negations.
  template <class Traits, int N, int Depth>
  static constexpr bool reversed(int j) {
    if (N == 4) return j == 1 && (Depth == 0 || Traits::real_eight != RealEight::negated);
    if (N >= 16) {
      return Depth == 0 && j >= N / 4 && Traits::real_eight == RealEight::reversed_differences;
    }
    return N == 8 && j >= 2 && Traits::real_eight == RealEight::reversed_differences &&
           !Traits::real_products_first(Depth);
  }

  template <class Traits, int N, int Depth>
  static ZOR_INLINE Real difference(const Rows<Real, N>& x, int j) {
    return reversed<Traits, N, Depth>(j) ? x[j + N / 2] - x[j] : x[j] - x[j + N / 2];
  }

  template <class Traits, int N, int Depth>
  static ZOR_INLINE Rows<Real, N> real_forward(const Rows<Real, N>& x) {
    if constexpr (N == 1) {
      return x;
    } else if constexpr (N == 2) {
      return {x[0] + x[1], x[0] - x[1]};
    } else {
      Rows<Real, N / 2> a, b;
      ZOR_UNROLL
      for (int j = 0; j < N / 2; ++j)
        a[j] = x[j] + x[j + N / 2], b[j] = difference<Traits, N, Depth>(x, j);
      return forward_halves<Traits, N, Depth>(a, b);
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

  // The odd bins of a backward 32 by their pairs: bins g and 16 - g with 8 + g and 8 - g, for
  // g = 1 and 3, give eight values each, which turn by g r pi / 16 at r = 0 ... 3; x_j is the
  // backward 16 of the even bins at j, plus or minus the odd bins' part.
  template <class Traits>
  static ZOR_INLINE Rows<Real, 32> backward_by_pairs(const FirstPass<32>& first,
                                                     const Rows<Real, 16>& even) {
    Rows<Rows<Bin, 4>, 2> turned;  // (a_r, b_r) for g = 1, (c_r, d_r) for g = 3
    ZOR_UNROLL
    for (int group = 0; group < 2; ++group) {
      const int g = 2 * group + 1;
      const Real e = first.sums[g].re, f = first.differences[g].re;
      const Real k = first.differences[g].im, h = first.sums[g].im;
      const Real e2 = first.sums[8 - g].re, f2 = -first.differences[8 - g].re;
      const Real k2 = first.differences[8 - g].im, h2 = -first.sums[8 - g].im;
      const Rows<Bin, 4> values = {Bin{e + e2, h + h2}, Bin{f - k2, k + f2}, Bin{e - e2, h - h2},
                                   Bin{k2 + f, k - f2}};
      ZOR_UNROLL
      for (int r = 0; r < 4; ++r) {
        turned[group][r] = r == 0 ? values[0] : turned_back<Traits, 32>(values[r], g * r);
      }
    }
    Rows<Real, 32> x;
    ZOR_UNROLL
    for (int r = 0; r < 4; ++r) {
      const Bin one = turned[0][r], three = turned[1][r];
      const Real sum = one.re + three.re, difference = one.im - three.im;
      const Real plus = rounded(sqrt_two * ((one.re - three.re) - (one.im + three.im)));
      const Real minus = rounded(sqrt_two * ((one.im + three.im) + (one.re - three.re)));
      x[r] = plus_twice(even[r], sum, false);
      x[r + 16] = minus_twice(even[r], sum, false);
      x[r + 8] = minus_twice(even[r + 8], difference, false);
      x[r + 24] = plus_twice(even[r + 8], difference, false);
      x[r + 4] = even[r + 4] + plus;
      x[r + 20] = even[r + 4] - plus;
      x[r + 12] = even[r + 12] - minus;
      x[r + 28] = even[r + 12] + minus;
    }
    return x;
  }

  // Level L of the transposed scheme: bin k of the level is bin (N/L) k of the whole.
  template <class Traits, int N, int L>
  static ZOR_INLINE Rows<Real, L> backward_level(const FirstPass<N>& first) {
    Rows<Real, L> y;
    if constexpr (L == 32 && Traits::backward_odd_by_pairs) {
      return backward_by_pairs<Traits>(first, backward_level<Traits, N, 16>(first));
    } else if constexpr (L == 16 && N == 32 && Traits::upper_bins_from_differences) {
      // The bins 2 mod 4 as the backward complex transform of length 8 of bins 2 + 4 k, k < 8,
      // by radix 2 (the sums and differences of bins k and k + 16 are the first pass), whose
      // outputs j turned by exp(i pi j / 8) are real.
      const Rows<Real, 8> even = backward_level<Traits, N, 8>(first);
      Rows<Bin, 4> sums, differences;
      ZOR_UNROLL
      for (int k = 0; k < 4; ++k) {
        sums[k] = first.sum(2 + 4 * k);
        differences[k] = rotated<Traits, backward, 8>(first.difference(2 + 4 * k), k);
      }
      const Rows<Bin, 4> evens =
          butterflies::four_point<backward>(sums[0], sums[1], sums[2], sums[3]);
      const Rows<Bin, 4> odds = butterflies::four_point<backward>(differences[0], differences[1],
                                                                  differences[2], differences[3]);
      ZOR_UNROLL
      for (int j = 0; j < 8; ++j) {
        const Bin z = j % 2 == 0 ? evens[j / 2] : odds[j / 2];
        Real v;
        if (j == 0) {
          v = z.re;
        } else if (j == 4) {
          v = -z.im;
        } else if (j == 2) {
          v = rounded(sqrt_half * (z.re - z.im));
        } else if (j == 6) {
          v = -rounded(sqrt_half * (z.re + z.im));
        } else {
          const butterflies::Angle<T> angle = butterflies::root_of_64<T>(4 * j);
          v = rounded(angle.cosine * z.re) - rounded(angle.sine * z.im);
        }
        y[j] = even[j] + v;
        y[j + 8] = even[j] - v;
      }
    } else if constexpr (L == 4) {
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
        // Length 32 turns its upper half by j - 4 and then by an eighth of a turn, where the
        // traits say so.
        const Bin v =
            L == 32 && j >= 4 && Traits::backward_turns_in_two
                ? rotated<Traits, backward, 8>(rotated<Traits, backward, L>(z[j], j - 4), 1)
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

  // The backward transform by split radix in frequency, on the spectrum side. A Hermitian
  // sequence h_0 ... h_(L/2) of length L, whose first and last values are real (their imaginary
  // parts are not read), first folds into the sums A_k = h_k + conj(h_(L/2-k)), k <= L/4, and the
  // differences d_k = h_k - conj(h_(L/2-k)), k < L/4, with 2 Im h_(L/4): the L values that a
  // scaled transform multiplies by its scale.
  template <int L>
  struct Folded {
    Rows<Bin, L / 4 + 1> sums;     // A_0 and A_(L/4) = 2 Re h_(L/4) real
    Rows<Bin, L / 4> differences;  // d_0 real
    Real doubled_middle;           // 2 Im h_(L/4)
  };

  template <int L, class Scale>
  static ZOR_INLINE Folded<L> fold(const Rows<Bin, L / 2 + 1>& h, Scale scale) {
    constexpr int half = L / 2;
    constexpr int quarter = L / 4;
    Folded<L> folded;
    folded.sums[0] = {real_times(h[0].re + h[half].re, scale), Real{}};
    folded.differences[0] = {real_times(h[0].re - h[half].re, scale), Real{}};
    folded.sums[quarter] = {real_times(h[quarter].re + h[quarter].re, scale), Real{}};
    folded.doubled_middle = real_times(h[quarter].im + h[quarter].im, scale);
    ZOR_UNROLL
    for (int k = 1; k < quarter; ++k) {
      const Bin low = h[k], high = h[half - k];
      folded.sums[k] = {real_times(low.re + high.re, scale), real_times(low.im - high.im, scale)};
      folded.differences[k] = {real_times(low.re - high.re, scale),
                               real_times(low.im + high.im, scale)};
    }
    return folded;
  }

  // z (cos + i sin) of the angle 2 pi e / L.
  template <class Traits, int L>
  static ZOR_INLINE Bin turned_back(Bin z, int e) {
    const butterflies::Angle<T> angle = butterflies::root_of_64<T>(64 / L * e);
    return butterflies::twiddle<Traits::twiddles, backward>(z, angle.cosine, angle.sine);
  }

  // x_(2m) is the transform of length L/2 of the sums. The odd outputs x_(4m+1) and x_(4m+3) are
  // those of length L/4 of G_k = (d_k + i e_k) W^k and H_k = (d_k - i e_k) W^(3k), k <= L/8,
  // W = exp(2 pi i / L) and e_k = h_(k+L/4) - conj(h_(L/4-k)) = -conj(d_(L/4-k)); both are
  // Hermitian. At length 32 the even half takes one radix-2 step instead: the transforms of 8 of
  // A_k + conj(A_(8-k)) and of (A_k - conj(A_(8-k))) W16^k give x_(4m) and x_(4m+2).
  template <class Traits, int L, bool Whole = false, class Scale = Unscaled>
  static ZOR_INLINE Rows<Real, L> hermitian_backward(const Rows<Bin, L / 2 + 1>& h,
                                                     Scale scale = {}) {
    if constexpr (L == 2) {
      return {h[0].re + h[1].re, h[0].re - h[1].re};
    } else {
      constexpr int quarter = L / 4;
      constexpr int eighth = L / 8;
      const Folded<L> folded = fold<L>(h, scale);
      const Real d0 = folded.differences[0].re;
      if constexpr (L == 4) {
        const Real a0 = folded.sums[0].re, a1 = folded.sums[1].re;
        return {a0 + a1, d0 - folded.doubled_middle, a0 - a1, d0 + folded.doubled_middle};
      } else {
        Rows<Real, L> x;
        if constexpr (Whole && L == 32) {
          const Folded<16> even = fold<16>(folded.sums, Unscaled{});
          const Bin d2 = even.differences[2];
          const Rows<Bin, 5> rotated = {
              even.differences[0], turned_back<Traits, 16>(even.differences[1], 1),
              Bin{rounded(sqrt_half * (d2.re - d2.im)), rounded(sqrt_half * (d2.re + d2.im))},
              turned_back<Traits, 16>(even.differences[3], 3), Bin{-even.doubled_middle, Real{}}};
          const Rows<Real, 8> zero = hermitian_backward<Traits, 8>(even.sums);
          const Rows<Real, 8> two = hermitian_backward<Traits, 8>(rotated);
          ZOR_UNROLL
          for (int m = 0; m < 8; ++m) x[4 * m] = zero[m], x[4 * m + 2] = two[m];
        } else {
          const Rows<Real, L / 2> even = hermitian_backward<Traits, L / 2>(folded.sums);
          ZOR_UNROLL
          for (int m = 0; m < L / 2; ++m) x[2 * m] = even[m];
        }
        Rows<Bin, eighth + 1> g, hh;
        g[0] = {d0 - folded.doubled_middle, Real{}};
        hh[0] = {d0 + folded.doubled_middle, Real{}};
        ZOR_UNROLL
        for (int k = 1; k < eighth; ++k) {
          const Bin d = folded.differences[k], partner = folded.differences[quarter - k];
          g[k] = turned_back<Traits, L>(Bin{d.re - partner.im, d.im - partner.re}, k);
          hh[k] = turned_back<Traits, L>(Bin{d.re + partner.im, d.im + partner.re}, 3 * k);
        }
        const Bin middle = folded.differences[eighth];
        g[eighth] = {rounded(sqrt_two * (middle.re - middle.im)), Real{}};
        hh[eighth] = {-rounded(sqrt_two * (middle.re + middle.im)), Real{}};
        const Rows<Real, L / 4> one = hermitian_backward<Traits, L / 4>(g);
        const Rows<Real, L / 4> three = hermitian_backward<Traits, L / 4>(hh);
        ZOR_UNROLL
        for (int m = 0; m < L / 4; ++m) x[4 * m + 1] = one[m], x[4 * m + 3] = three[m];
        return x;
      }
    }
  }

  // Radix 2 by frequency, 4 to 16 points: the even bins from the sums s_j = x_j + x_(j + N/2),
  // the odd bins straight from the differences d_j, whose rotations by pi/8 round the product of
  // the later difference and fuse the other. These are the values that a scaled transform
  // multiplies by its scale.
  template <int N, class Scale>
  static ZOR_INLINE Rows<Real, N> halving_forward(const Rows<Real, N>& x, Scale scale) {
    constexpr T h = sqrt_half;
    constexpr T c = butterflies::OctantRoots<T>::cosine[4];
    constexpr T s = butterflies::OctantRoots<T>::sine[4];
    Rows<Real, N / 2> a, d;
    ZOR_UNROLL
    for (int j = 0; j < N / 2; ++j) {
      a[j] = real_times(x[j] + x[j + N / 2], scale);
      d[j] = real_times(N == 4 && j % 2 ? x[j + N / 2] - x[j] : x[j] - x[j + N / 2], scale);
    }
    if constexpr (N == 4) {
      return {a[0] + a[1], a[0] - a[1], d[0], d[1]};  // d_1 = x_3 - x_1
    } else if constexpr (N == 8) {
      const Real u = rounded(h * (d[1] - d[3])), v = rounded((-h) * (d[1] + d[3]));
      const Real e = a[0] + a[2], f = a[1] + a[3];
      return {e + f, e - f, d[0] + u, v - d[2], a[0] - a[2], a[3] - a[1], d[0] - u, d[2] + v};
    } else {
      const Real p = a[0] + a[4], q = a[2] + a[6], e = a[1] + a[5], f = a[3] + a[7];
      const Real low = a[0] - a[4], high = a[2] - a[6];
      const Real t = rounded((-h) * (a[3] - a[7]));
      const Real sum = h * (a[1] - a[5]) + t, difference = t - h * (a[1] - a[5]);
      const Real g = rounded(h * (d[2] - d[6])), k = rounded(h * (d[2] + d[6]));
      const Real plus = d[0] + g, minus = d[0] - g, up = -d[4] - k, down = -d[4] + k;
      const Real r1 = c * d[1] + rounded((-s) * d[5]), r2 = s * d[3] + rounded((-c) * d[7]);
      const Real r3 = (-s) * d[1] + rounded((-c) * d[5]);
      const Real r4 = (-c) * d[3] + rounded((-s) * d[7]);
      const Real r12 = r1 + r2, r34 = r3 + r4, r43 = r3 - r4, r21 = r2 - r1;
      return {(p + q) + (e + f),
              (p + q) - (e + f),
              plus + r12,
              up + r34,
              low + sum,
              difference - high,
              minus - r43,
              r21 - down,
              p - q,
              f - e,
              minus + r43,
              r21 + down,
              low - sum,
              high + difference,
              plus - r12,
              r34 - up};
    }
  }

  // Radix 2 by time backward, 4 to 16 points: E from the even bins as the transform of half the
  // length, O_m the real part of the odd bins' sum, x_m = E_m + 2 O_m fused and
  // x_(m + N/2) = E_m - (O_m + O_m). The sums and differences of pairs of values, and the bins
  // whose doubling feeds an output directly, doubled, are what a scaled transform multiplies by its
  // scale; a doubled value then enters as it is.
  template <int N, class Scale>
  static ZOR_INLINE Rows<Real, N> halving_backward(const Rows<Real, N>& x, Scale scale) {
    constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
    constexpr T h = sqrt_half;
    constexpr T c = butterflies::OctantRoots<T>::cosine[4];
    constexpr T s = butterflies::OctantRoots<T>::sine[4];
    Rows<Real, N> y;
    if constexpr (N == 4) {
      const Real p = real_times(x[0] + x[1], scale), q = real_times(x[0] - x[1], scale);
      const Real re = scaled ? real_times(x[2] + x[2], scale) : x[2];
      const Real im = scaled ? real_times(x[3] + x[3], scale) : x[3];
      return {plus_twice(p, re, scaled), minus_twice(q, im, scaled), minus_twice(p, re, scaled),
              plus_twice(q, im, scaled)};
    } else {
      Rows<Real, N / 2> even, odd;
      even[0] = x[0], even[1] = x[1];
      ZOR_UNROLL
      for (int k = 1; k < N / 4; ++k) {
        even[2 * k] = x[4 * k], even[2 * k + 1] = x[4 * k + 1];
        odd[2 * k - 2] = x[4 * k - 2], odd[2 * k - 1] = x[4 * k - 1];
      }
      odd[N / 2 - 2] = x[N - 2], odd[N / 2 - 1] = x[N - 1];
      const Rows<Real, N / 2> e = halving_backward<N / 2>(even, scale);
      // odd holds re X_1, im X_1, re X_3, im X_3, ...
      const auto bin = [&](int k, int part) ZOR_INLINED { return odd[k - 1 + part]; };
      const auto pair = [&](Real v, Real w) ZOR_INLINED { return real_times(v + w, scale); };
      const auto apart = [&](Real v, Real w) ZOR_INLINED { return real_times(v - w, scale); };
      // O_m; 2 O_m where `doubled`, and -O_m where `negated`, whose output x_m then takes the
      // doubling apart and x_(m + N/2) the fused one.
      Rows<Real, N / 2> o;
      Rows<bool, N / 2> doubled{}, negated{};
      if constexpr (N == 8) {
        const Real a = pair(bin(1, 0), bin(3, 0)), b = apart(bin(1, 0), bin(3, 0));
        const Real p = pair(bin(1, 1), bin(3, 1)), q = apart(bin(1, 1), bin(3, 1));
        o = {a, rounded((b - p) * sqrt_two), q, rounded((b + p) * (-sqrt_two))};
        doubled = {false, true, false, true};
        negated = {false, false, true, false};
      } else {
        const Real g1 = pair(bin(1, 0), bin(7, 0)), g2 = pair(bin(3, 0), bin(5, 0));
        const Real g3 = apart(bin(1, 0), bin(7, 0)), g4 = apart(bin(5, 0), bin(3, 0));
        const Real g5 = pair(bin(1, 1), bin(7, 1)), g6 = pair(bin(3, 1), bin(5, 1));
        const Real g7 = apart(bin(1, 1), bin(7, 1)), g8 = apart(bin(5, 1), bin(3, 1));
        const Real y1 = g3 - g6, y2 = g5 + g4, y3 = g6 + g3, y4 = g5 - g4, y5 = g1 - g2,
                   y6 = g7 - g8;
        o = {g1 + g2,
             c * y1 - rounded(s * y2),
             rounded(h * (y5 - y6)),
             s * y3 - rounded(c * y4),
             -(g7 + g8),
             -(c * y2 + rounded(s * y1)),
             rounded((-h) * (y5 + y6)),
             -(s * y4 + rounded(c * y3))};
      }
      ZOR_UNROLL
      for (int m = 0; m < N / 2; ++m) {
        if (doubled[m]) {
          y[m] = e[m] + o[m], y[m + N / 2] = e[m] - o[m];
        } else if (negated[m]) {
          y[m] = minus_twice(e[m], o[m], false), y[m + N / 2] = plus_twice(e[m], o[m], false);
        } else {
          y[m] = plus_twice(e[m], o[m], false), y[m + N / 2] = minus_twice(e[m], o[m], false);
        }
      }
    }
    return y;
  }

  // The real 32 by the complex 16 of z_j = x_(2j) + i x_(2j+1), whose values Z pass through
  // dst between the two steps. Forward, X_k = conj(Z_(16-k)) + G_k and X_(16-k) = conj(Z_k - G_k)
  // with D_k = Z_k - conj(Z_(16-k)) and G_k = P_k D_k - i Q_k D_k, P_k = (1 - sin t) / 2 and
  // Q_k = cos t / 2 at t = 2 pi k / 32; backward, Z_k = S_k + E_k and Z_(16-k) = conj(S_k - E_k)
  // with S_k and D_k the sum and difference of X_k and conj(X_(16-k)) and E_k = i e^(i t) D_k.
  // Bins 1 to 8 go four to a register, each against its partner 16 - k; bin 8 is written last,
  // from the second formula.
  struct HalfComplex {
    using W = simd::Pack<T, 8 * sizeof(T)>;  // four complex values
    static constexpr int lanes = W::lanes;

    // Per complex lane of the bins k = 4 g + 1 ... 4 g + 4: (P, P), (Q, -Q), (c, c) and (-s, -s).
    static constexpr auto parts(int g, int which) {
      std::array<T, lanes> parts{};
      for (int lane = 0; lane < lanes; ++lane) {
        const butterflies::Angle<T> angle = butterflies::root_of_64<T>(2 * (4 * g + lane / 2 + 1));
        const T half_cosine = T(0.5) * angle.cosine;
        const T values[] = {T(0.5) * (T(1) - angle.sine), lane % 2 ? -half_cosine : half_cosine,
                            angle.cosine, -angle.sine};
        parts[lane] = values[which];
      }
      return parts;
    }
    template <int G, int Which>
    static constexpr std::array<T, lanes> constants = parts(G, Which);
    template <int G, int Which>
    static ZOR_INLINE W constant() {
      return W::load(constants<G, Which>.data());
    }

    static ZOR_INLINE W conjugate(W z) { return simd::flip_imaginary(z); }
    static ZOR_INLINE W partners(const T* values, int g) {  // values 15 - 4 g down to 12 - 4 g
      return simd::reverse<2>(W::load(values + 2 * (12 - 4 * g)));
    }
    static ZOR_INLINE void store_pairs(T* dst, int g, W low, W high) {
      simd::store(dst + 2 * (4 * g + 1), low);
      simd::store(dst + 2 * (12 - 4 * g), simd::reverse<2>(high));
    }

    template <class Traits, class Scale>
    static ZOR_INLINE void forward(const T* src, T* dst, Scale scale) {
      complex_transform<Traits, butterflies::forward, 16>(src, dst, Unscaled{}, scale);
      const T re = dst[0], im = dst[1];
      W low[2], high[2];
      unrolled<2>([&](auto g) ZOR_INLINED {
        const W z = W::load(dst + 2 * (4 * g + 1));
        const W partner = conjugate(partners(dst, g));
        const W d = z - partner;
        const W turned = rounded(simd::swap(d) * constant<g, 1>());  // -i Q D
        const W gk = constant<g, 0>() * d + turned;
        low[g] = partner + gk;
        high[g] = conjugate(z - gk);
      });
      store(dst, Real{re + im});
      store(dst + 1, Real{re - im});
      unrolled<2>([&](auto g) ZOR_INLINED { store_pairs(dst, g, low[g], high[g]); });
    }

    // r0 and r16 come from `head`.
    template <class Traits, class Scale>
    static ZOR_INLINE void backward(const T* src, const T* head, T* dst, Scale scale) {
      const T r0 = head[0], r16 = head[1];
      W low[2], high[2];
      unrolled<2>([&](auto g) ZOR_INLINED {
        const W x = W::load(src + 2 * (4 * g + 1));
        const W partner = conjugate(partners(src, g));
        const W sum = x + partner, d = x - partner;
        const W turned = rounded(constant<g, 2>() * simd::swap(d));  // c (Im D, Re D)
        const W e = simd::subtract_add(constant<g, 3>() * d, turned);
        low[g] = sum + e;
        high[g] = conjugate(sum - e);
      });
      store(dst, Real{r0 + r16});
      store(dst + 1, Real{r0 - r16});
      unrolled<2>([&](auto g) ZOR_INLINED { store_pairs(dst, g, low[g], high[g]); });
      complex_transform<Traits, butterflies::backward, 16>(dst, dst, Unscaled{}, scale);
    }
  };

  // A whole transform; `scale` is a scalar or Unscaled. x_0 and x_1 come from `head`, the rest
  // from src.
  template <class Traits, Sign S, int N, class Scale>
  static ZOR_INLINE void transform(const T* src, T* dst, Scale scale, const T* head) {
    if constexpr (N == 32 && Traits::real_by_half_complex) {
      if constexpr (S == forward) {
        HalfComplex::template forward<Traits>(src, dst, scale);
      } else {
        HalfComplex::template backward<Traits>(src, head, dst, scale);
      }
      return;
    }
    Rows<Real, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = Real::load((j < 2 ? head : src) + j);
    const Rows<Real, N> y = network<Traits, S, N>(x, scale);
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) store(dst + j, y[j]);
  }

  // The transform of the values x, but for a single 32 by halves of complex values.
  template <class Traits, Sign S, int N, class Scale>
  static ZOR_INLINE Rows<Real, N> network(const Rows<Real, N>& x, Scale scale) {
    Rows<Real, N> y;
    if constexpr (N == 1) {
      y = {real_times(x[0], scale)};
    } else if constexpr (N == 2) {
      y = {real_times(x[0] + x[1], scale), real_times(x[0] - x[1], scale)};
    } else if constexpr (N <= 16 && Traits::real_by_halving) {
      y = S == forward ? halving_forward<N>(x, scale) : halving_backward<N>(x, scale);
    } else if constexpr (S == forward) {
      Rows<Real, N / 2> a, b;
      ZOR_UNROLL
      for (int j = 0; j < N / 2; ++j) {
        a[j] = real_times(x[j] + x[j + N / 2], scale);
        b[j] = real_times(difference<Traits, N, 0>(x, j), scale);
      }
      y = forward_halves<Traits, N>(a, b);
    } else if constexpr (N >= 8 && backward_by_split_radix<Traits>) {
      Rows<Bin, N / 2 + 1> h;
      h[0] = {x[0], Real{}};
      h[N / 2] = {x[1], Real{}};
      ZOR_UNROLL
      for (int k = 1; k < N / 2; ++k) h[k] = {x[2 * k], x[2 * k + 1]};
      y = hermitian_backward<Traits, N, true>(h, scale);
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
    return y;
  }
};

// Where the traits say so, a backward 32 reads X_0 and X_16 from dst[0] and dst[1], where its
// caller has put them, unless `whole_source`.
template <class Traits, Sign S, int N, bool WholeSource = false, class T, class Scale>
ZOR_INLINE void real_transform(const T* src, T* dst, Scale scale) {
  constexpr bool from_destination =
      N == 32 && S == backward && !WholeSource && Traits::real_by_half_complex;
  RealPowers<T>::template transform<Traits, S, N>(src, dst, scale, from_destination ? dst : src);
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
