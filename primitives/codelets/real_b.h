// The real transforms of lengths 3 to 15 that are not powers of two, spectrum in the perm layout.
//
// The schemes of the split transforms on real data: a real prime gives its cosine sums as the
// real parts of X_1 ... X_m and its sine sums as the imaginary parts; the prime-factor lengths
// and 9 combine the half spectra of their groups. The way back runs the same schemes on the
// spectrum, the doubled real and imaginary parts of each bin taking the place of the pairs.
#pragma once

#include "primitives/codelets/family_b.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::backward;
using butterflies::forward;

// The AVX-512 and AVX2 orders of the real transforms, their sines those of the imaginary parts of
// the split transforms; the AVX and SSE ones are those of the split transforms.
template <bool Scaled, bool Backward>
struct RealFused : SplitFused<Scaled, true, true> {
  using Split = SplitFused<Scaled, true, true>;
  static constexpr Order centre(int p) { return Split::fused_centre(p, scaled_order); }
  static constexpr Order scaled_order(int p) {
    Chain sum = butterflies::chain({1, Split::s_x0});
    for (int j = 2; j <= (p - 1) / 2; ++j) sum.terms[sum.length++] = j;
    return butterflies::order({sum});
  }
  static constexpr Order cosine(int p, int k) {
    if (p != 13) return split_orders::from_centre_ascending(p);
    // Forward: one order for every k; backward: that of the real parts of the split transforms.
    if (Backward) return split_orders::thirteen(true, false, k);
    return butterflies::order({butterflies::chain({0, 6, 4, 2}), butterflies::chain({5, 3, 1})});
  }
};

// The fusing single-precision orders: those of split data but at 13, the centre of X_0 and the
// cosine sums each in the order of a first group or a later one.
template <bool Scaled, bool FirstCentre, bool FirstCosines, bool Backward>
struct RealFusedSingle {
  static constexpr Order centre(int p) { return SplitFused<Scaled, FirstCentre>::centre(p); }
  static constexpr Order cosine(int p, int k) {
    return p == 13 ? RealFused<Scaled, Backward>::cosine(p, k)
                   : SplitFused<Scaled, FirstCosines>::cosine(p, k);
  }
  static constexpr Order sine(int p, int k) { return RealFused<Scaled, Backward>::sine(p, k); }
  static constexpr bool lone_sine_unrounded = false;
};

template <class Family, bool Scaled, bool FirstCosines, bool Backward = false,
          bool FirstCentre = FirstCosines>
using RealSchedule = std::conditional_t<
    !Family::fuses, SplitChains<Scaled, FirstCosines>,
    std::conditional_t<Family::real_as_split,
                       RealFusedSingle<Scaled, FirstCentre, FirstCosines, Backward>,
                       RealFused<Scaled, Backward>>>;

// X_0 ... X_m of a real prime: (A_0, 0), then A_k - i B_k; with NegatedSines the imaginary parts
// are the sums of the negated sines, in the same order.
template <class Family, bool FirstGroup, int P, bool FirstCentre = FirstGroup,
          bool NegatedSines = false, class Scalar, class Scale>
ZOR_INLINE Rows<butterflies::Split<Scalar>, P / 2 + 1> real_prime(const Rows<Scalar, P>& x,
                                                                  Scale scale) {
  using Bin = butterflies::Split<Scalar>;
  constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
  const auto folded = [&]() ZOR_INLINED {
    if constexpr (scaled) {
      return butterflies::fold<P>(x, Scalar::broadcast(scale));
    } else {
      return butterflies::fold<P>(x);
    }
  }();
  using Schedule = RealSchedule<Family, scaled, FirstGroup, false, FirstCentre>;
  using Sums = std::conditional_t<NegatedSines, butterflies::NegatedSines<Schedule>, Schedule>;
  const auto spectrum = butterflies::symmetric_pairs<Sums>(folded);
  Rows<Bin, P / 2 + 1> half;
  half[0] = {spectrum.cosine[0], Scalar{}};
  ZOR_UNROLL
  for (int k = 1; k <= P / 2; ++k)
    half[k] = {spectrum.cosine[k], NegatedSines ? spectrum.sine[k] : -spectrum.sine[k]};
  return half;
}

// Stores bins 0 ... n/2 in the perm layout.
template <int N, class T, class Bin>
ZOR_INLINE void store_perm(T* dst, const Rows<Bin, N / 2 + 1>& bins) {
  store(dst, bins[0].re);
  if constexpr (N % 2 == 0) store(dst + 1, bins[N / 2].re);
  ZOR_UNROLL
  for (int k = 1; k < (N + 1) / 2; ++k) {
    store(dst + 2 * k - N % 2, bins[k].re);
    store(dst + 2 * k + 1 - N % 2, bins[k].im);
  }
}

template <class Traits, int N, class T, class Scale>
ZOR_INLINE void real_small_forward(const T* src, T* dst, Scale scale) {
  using Scalar = simd::Lane<T>;
  using Bin = butterflies::Split<Scalar>;
  constexpr bool fuses = simd::fuses;
  Rows<Scalar, N> x;
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) x[j] = Scalar::load(src + j);
  Rows<Bin, N / 2 + 1> bins;
  if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    bins = real_prime<Traits, true, N, true, true>(x, scale);
  } else if constexpr (N == 9) {
    Rows<Rows<Bin, 2>, 3> p;  // p[l][k], k = 0, 1
    ZOR_UNROLL
    for (int l = 0; l < 3; ++l)
      p[l] = real_prime<Traits, true, 3>(Rows<Scalar, 3>{x[l], x[l + 3], x[l + 6]}, scale);
    using butterflies::TwiddleOrder;
    using Roots = butterflies::NinthRoots<T>;
    constexpr bool plain_t2 = fuses && std::is_same_v<Scale, Unscaled> && Traits::real_nine_spread;
    const Bin t1 = butterflies::twiddle<TwiddleOrder::mixed, forward>(p[1][1], Roots::cosine[1],
                                                                      Roots::sine[1]);
    const Bin t2 =
        butterflies::twiddle<plain_t2 ? TwiddleOrder::sine_fused : TwiddleOrder::mixed, forward>(
            p[2][1], Roots::cosine[2], Roots::sine[2]);
    // Row 0 is a real transform of 3.
    const Rows<Bin, 2> even = real_prime<Traits, true, 3>(
        Rows<Scalar, 3>{p[0][0].re, p[1][0].re, p[2][0].re}, Unscaled{});
    // Row 1 with its sine term v = -sin(2 pi / 3) (t1 - t2) and half-sum m: X1, X4 = m + i v
    // turned back and X7 = (m.re + v.im, m.im - v.re), whose conjugate X2 takes v.re - m.im
    // where the variant forms the difference the other way round.
    using OddSchedule = butterflies::NegatedSines<SplitSchedule<fuses, false, true>>;
    const auto row = butterflies::symmetric_pairs<OddSchedule>(
        butterflies::fold<3>(Rows<Bin, 3>{p[0][1], t1, t2}));
    const Rows<Bin, 3> odd = butterflies::finish<backward>(row);
    const Scalar x2_im = Traits::mirrors_swapped ? row.sine[1].re - row.cosine[1].im : -odd[2].im;
    bins = {even[0], odd[0], Bin{odd[2].re, x2_im}, even[1], odd[1]};
  } else if constexpr (N == 6 || N == 10 || N == 14) {
    // Two groups U and V of the odd length p; where V is reversed it holds x_p and its pairs the
    // other way round, and its spectrum is the conjugate of that of V.
    constexpr int p = N / 2;
    constexpr int half = p / 2 + 1;
    constexpr bool reversed = N == 6 && Traits::real_six_odd_reversed;
    Rows<Scalar, p> even, odd;
    ZOR_UNROLL
    for (int i = 0; i < p; ++i) {
      even[i] = x[2 * i];
      odd[i] = x[(p + 2 * (reversed ? p - i : i)) % N];
    }
    const Rows<Bin, half> u = real_prime<Traits, true, p, true, true>(even, scale);
    const Rows<Bin, half> v = real_prime < Traits, p == 3, p, p == 3, true > (odd, scale);
    // X_K is U_k + V_k for even K and U_k - V_k for odd K, k = K mod p; a bin past the middle of
    // the groups is stored as the conjugate of its mirror: the negated sum of the imaginary parts
    // where they add, their difference the other way round where they subtract.
    ZOR_UNROLL
    for (int bin = 0; bin <= N / 2; ++bin) {
      const bool mirrored = bin % p >= half;
      const int k = mirrored ? p - bin % p : bin % p;
      const bool adds = (mirrored ? N - bin : bin) % 2 == 0;
      const bool adds_im = adds != reversed;
      bins[bin].re = adds ? u[k].re + v[k].re : u[k].re - v[k].re;
      if (!mirrored) {
        bins[bin].im = adds_im ? u[k].im + v[k].im : u[k].im - v[k].im;
      } else {
        bins[bin].im = adds_im                   ? -(u[k].im + v[k].im)
                       : Traits::mirrors_swapped ? v[k].im - u[k].im
                                                 : -(u[k].im - v[k].im);
      }
    }
  } else {
    constexpr int first = N == 12 ? 3 : 5;
    constexpr int second = N / first;
    constexpr int half = first / 2 + 1;
    Rows<Rows<Bin, half>, second> stage;
    unrolled<second>([&](auto g) ZOR_INLINED {
      Rows<Scalar, first> group;
      ZOR_UNROLL
      for (int i = 0; i < first; ++i) group[i] = x[(first * g + second * i) % N];
      // The fusing single 15 sums the centre of group 1 as that of a first group.
      constexpr bool first_centre =
          g == 0 || first == 3 || (g == 1 && second == 3 && Traits::real_as_split);
      constexpr bool first_group = g == 0 || first == 3;
      stage[g] = real_prime<Traits, first_group, first, first_centre, true>(group, scale);
    });
    Rows<Rows<Bin, second>, half> z;  // z[k][q]
    // Column 0 of 12 and 15 holds real values, and its outputs past the middle are conjugates.
    if constexpr (second == 4) {
      const Scalar e = stage[0][0].re + stage[2][0].re, f = stage[0][0].re - stage[2][0].re;
      const Scalar g = stage[1][0].re + stage[3][0].re, h = stage[1][0].re - stage[3][0].re;
      z[0] = {Bin{e + g, Scalar{}}, Bin{f, -h}, Bin{e - g, Scalar{}}, Bin{f, h}};
    } else if constexpr (second == 3) {
      // SSE double and the single transforms but SSE single's form the sine term of output 2 on
      // the difference of groups 2 and 1; the others negate that of output 1.
      constexpr bool reversed = Traits::sse_forms && !(Traits::single && Traits::sums_sines);
      const Rows<Bin, 2> three =
          real_prime<Traits, true, 3>(Rows<Scalar, 3>{stage[0][0].re, stage[reversed ? 2 : 1][0].re,
                                                      stage[reversed ? 1 : 2][0].re},
                                      Unscaled{});
      const Bin conjugate{three[1].re, -three[1].im};
      z[0] = {three[0], reversed ? conjugate : three[1], reversed ? three[1] : conjugate};
    }
    // Output 2 of each later column is a difference, of its half-sum and its sine term (15) or of
    // the sums of its even and odd groups (12); `swapped` holds it the other way round.
    Rows<Scalar, half> swapped;
    ZOR_UNROLL
    for (int k = 1; k < half; ++k) {
      Rows<Bin, second> column;
      ZOR_UNROLL
      for (int g = 0; g < second; ++g) column[g] = stage[g][k];
      if constexpr (second == 3) {
        // The 3-point transform with its sine term e = -sin(2 pi / 3) (f_1 - f_2): outputs
        // 1 and 2 are m -+ i e turned back, (m.re - e.im, m.im + e.re) and (m.re + e.im,
        // m.im - e.re).
        using Schedule = butterflies::NegatedSines<SplitSchedule<fuses, false, true>>;
        const auto spectrum = butterflies::symmetric_pairs<Schedule>(butterflies::fold<3>(column));
        z[k] = butterflies::finish<backward>(spectrum);
        swapped[k] = spectrum.sine[1].re - spectrum.cosine[1].im;
      } else {
        z[k] = butterflies::four_point<forward>(column[0], column[1], column[2], column[3]);
        swapped[k] = (column[1].im + column[3].im) - (column[0].im + column[2].im);
      }
    }
    // X_K from z[K mod a][K mod b], or the conjugate of the bin n - K; where the variant says, the
    // imaginary part of a later output 2 is the swapped difference, negated unless conjugated.
    ZOR_UNROLL
    for (int bin = 0; bin <= N / 2; ++bin) {
      const int k = bin % first;
      const bool mirrored = k >= half;
      const int column = mirrored ? first - k : k;
      const int q = (mirrored ? N - bin : bin) % second;
      const Bin value = z[column][q];
      bins[bin] = {value.re, mirrored ? -value.im : value.im};
      if (Traits::mirrors_swapped && column > 0 && q == 2) {
        bins[bin].im = mirrored ? swapped[column] : -swapped[column];
      }
    }
  }
  store_perm<N>(dst, bins);
}

// A prime step on complex values with one order for the real parts and one for the imaginary
// parts; the spectrum too, for the length 9 that reads into it. A pair `Reversed` takes its
// difference the other way round, negated.
template <class ScheduleRe, class ScheduleIm, int P, int Reversed = 0, class Bin, class Scale>
ZOR_INLINE auto complex_spectrum(const Rows<Bin, P>& x, Scale scale) {
  using Scalar = typename Bin::Part;
  auto folded = [&]() ZOR_INLINED {
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      return butterflies::fold<P>(x);
    } else {
      return butterflies::fold<P>(x, Scalar::broadcast(scale));
    }
  }();
  if constexpr (Reversed > 0) {
    Bin difference = x[P - Reversed] - x[Reversed];
    if constexpr (!std::is_same_v<Scale, Unscaled>) {
      difference = rounded(Scalar::broadcast(scale) * difference);
    }
    folded.differences[Reversed - 1] = -difference;
  }
  auto spectrum = butterflies::symmetric_pairs<ScheduleRe>(folded);
  if constexpr (!std::is_same_v<ScheduleRe, ScheduleIm>) {
    const auto imaginary = butterflies::symmetric_pairs<ScheduleIm>(folded);
    ZOR_UNROLL
    for (int k = 0; k <= P / 2; ++k) {
      spectrum.cosine[k].im = imaginary.cosine[k].im;
      spectrum.sine[k].im = imaginary.sine[k].im;
    }
  }
  return spectrum;
}

// The real backward prime step: y_k = E_k - B_k and y_(p-k) = E_k + B_k from the cosine sums
// E_k over the doubled real parts and the sine sums B_k over the doubled imaginary parts; for the
// k in the mask NegatedSines, y_k = E_k + B'_k and y_(p-k) = E_k - B'_k, B'_k the sums of the
// negated sines.
inline constexpr unsigned all_negated = ~0u;

template <class Family, bool FirstGroup, int P, unsigned NegatedSines = 0, class Scalar,
          class Scale>
ZOR_INLINE Rows<Scalar, P> real_backward_prime(Scalar centre,
                                               const Rows<butterflies::Split<Scalar>, P / 2>& bins,
                                               Scale scale) {
  using T = typename Scalar::Scalar;
  constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
  butterflies::Folded<Scalar, P> folded{centre, {}, {}};
  ZOR_UNROLL
  for (int j = 0; j < P / 2; ++j) {
    folded.sums[j] = bins[j].re + bins[j].re;
    folded.differences[j] = bins[j].im + bins[j].im;
  }
  if constexpr (scaled) {
    const Scalar factor = Scalar::broadcast(scale);
    folded.scale = factor;
    folded.unscaled_centre = centre;
    folded.centre = rounded(factor * centre);
    ZOR_UNROLL
    for (int j = 0; j < P / 2; ++j) {
      folded.sums[j] = rounded(factor * folded.sums[j]);
      folded.differences[j] = rounded(factor * folded.differences[j]);
    }
  }
  using Schedule = RealSchedule<Family, scaled, FirstGroup, true>;
  constexpr unsigned outputs = ((1u << (P / 2 + 1)) - 1) & ~1u;
  constexpr bool some = (NegatedSines & outputs) != 0, all = (NegatedSines & outputs) == outputs;
  // The sums of the sines where some output takes them, and of the negated sines.
  const auto spectrum = [&]() ZOR_INLINED {
    if constexpr (all) {
      return butterflies::symmetric_pairs<butterflies::NegatedSines<Schedule>>(folded);
    } else {
      return butterflies::symmetric_pairs<Schedule>(folded);
    }
  }();
  const auto negated = [&]() ZOR_INLINED {
    if constexpr (some && !all) {
      return butterflies::symmetric_pairs<butterflies::NegatedSines<Schedule>>(folded);
    } else {
      return spectrum;
    }
  }();
  Rows<Scalar, P> y;
  if constexpr (P == 3 && !scaled && Family::fused_doubling) {
    y[0] = T(2) * bins[0].re + centre;
  } else {
    y[0] = spectrum.cosine[0];
  }
  ZOR_UNROLL
  for (int k = 1; k <= P / 2; ++k) {
    if (NegatedSines >> k & 1) {
      y[P - k] = negated.cosine[k] - negated.sine[k];
      y[k] = negated.cosine[k] + negated.sine[k];
    } else {
      y[k] = spectrum.cosine[k] - spectrum.sine[k];
      y[P - k] = spectrum.cosine[k] + spectrum.sine[k];
    }
  }
  return y;
}

// The outputs k of a real backward group whose sine sums are negated.
template <class Traits, int P, int Stride, bool OddGroup>
constexpr unsigned negated_sines_of_group() {
  unsigned mask = 0;
  for (int k = 1; k <= P / 2; ++k)
    if (Traits::real_backward_negated(P, Stride, k, OddGroup)) mask |= 1u << k;
  return mask;
}

template <class Traits, int N, class T, class Scale>
ZOR_INLINE void real_small_backward(const T* src, T* dst, Scale scale) {
  using Scalar = simd::Lane<T>;
  using Bin = butterflies::Split<Scalar>;
  constexpr bool fuses = simd::fuses;
  constexpr bool scaled = !std::is_same_v<Scale, Unscaled>;
  // Bin K of the Hermitian spectrum, K < n, from the perm layout.
  const auto bin = [&](int k) ZOR_INLINED {
    if (k == 0) return Bin{Scalar::load(src), Scalar{}};
    if (N % 2 == 0 && k == N / 2) return Bin{Scalar::load(src + 1), Scalar{}};
    const int at = k < (N + 1) / 2 ? k : N - k;
    const Bin value{Scalar::load(src + 2 * at - N % 2), Scalar::load(src + 2 * at + 1 - N % 2)};
    return k == at ? value : Bin{value.re, -value.im};
  };
  Rows<Scalar, N> y;
  if constexpr (N == 3 && scaled) {
    // The doubled real part is scaled as one half added twice.
    const Scalar factor = Scalar::broadcast(scale);
    const Bin x1 = bin(1);
    const Scalar centre = Scalar::load(src);
    const Scalar h = rounded(factor * x1.re);
    const Scalar odd =
        rounded(butterflies::PrimeRoots<T, 3>::sine[1] * rounded(factor * (x1.im + x1.im)));
    Scalar even;
    if constexpr (fuses) {
      y[0] = (factor * centre + h) + h;
      even = factor * centre - h;
    } else {
      const Scalar scaled_centre = rounded(factor * centre);
      y[0] = scaled_centre + (h + h);
      even = scaled_centre - h;
    }
    y[1] = even - odd;
    y[2] = even + odd;
  } else if constexpr (N == 3 && Traits::sse_forms) {
    // The cosine sum x_0 - x_1 takes no product by -1/2, so that it stays finite where the
    // doubled x_1 overflows.
    const Bin x1 = bin(1);
    const Scalar centre = Scalar::load(src);
    const Scalar even = centre - x1.re;
    const Scalar odd = rounded(butterflies::PrimeRoots<T, 3>::sine[1] * (x1.im + x1.im));
    if constexpr (Traits::fused_doubling) {
      y[0] = T(2) * x1.re + centre;
    } else {
      y[0] = (x1.re + x1.re) + centre;
    }
    y[1] = even - odd;
    y[2] = even + odd;
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    Rows<Bin, N / 2> bins;
    ZOR_UNROLL
    for (int j = 0; j < N / 2; ++j) bins[j] = bin(j + 1);
    y = real_backward_prime<Traits, true, N, all_negated>(Scalar::load(src), bins, scale);
  } else if constexpr (N == 9) {
    // Group 0 is (X0, X3, conj X3); group 1 (X1, X4, conj X2); group 2 the conjugate of group 1.
    const Rows<Scalar, 3> g0 = real_backward_prime<Traits, true, 3>(bin(0).re, {bin(3)}, scale);
    using Schedule = RealSchedule<Traits, scaled, true, true>;
    const auto spectrum =
        complex_spectrum<Schedule, Schedule, 3>(Rows<Bin, 3>{bin(1), bin(4), bin(7)}, scale);
    const Rows<Bin, 3> g1 = butterflies::finish<backward>(spectrum);
    using butterflies::TwiddleOrder;
    using Roots = butterflies::NinthRoots<T>;
    const Bin t1 = butterflies::twiddle<TwiddleOrder::cosine_fused, backward>(
        g1[1], Roots::cosine[1], Roots::sine[1]);
    Bin t2 = butterflies::twiddle<TwiddleOrder::cosine_fused, backward>(g1[2], Roots::cosine[2],
                                                                        Roots::sine[2]);
    if constexpr (Traits::real_nine_spread) {
      // The imaginary part takes the real part of g1[2] as its two terms, a - (-B.im).
      const T sine = Roots::sine[2];
      const Scalar cosine_im = rounded(Roots::cosine[2] * g1[2].im);
      t2.im = sine * spectrum.cosine[1].re + (sine * spectrum.sine[1].im + cosine_im);
    }
    const Rows<Bin, 3> twiddled = {g1[0], t1, t2};
    ZOR_UNROLL
    for (int k = 0; k < 3; ++k) {
      const Rows<Scalar, 3> out =
          real_backward_prime<Traits, true, 3>(g0[k], {twiddled[k]}, Unscaled{});
      y[k] = out[0], y[k + 3] = out[1], y[k + 6] = out[2];
    }
  } else {
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    // Groups whose element a - j is the conjugate of element j are real; of the others only
    // group 1 is formed, its partner being its conjugate, or where the variant says that partner.
    constexpr bool complex_group_one = second > 2;
    static_assert(second != 3 || first == 5);
    constexpr bool unconjugated =
        N == 12 ? Traits::real_backward_twelve_unconjugated : Traits::sse_double_forms;
    Rows<Rows<Scalar, first>, second> real_groups;
    Rows<Bin, first> complex_group;
    // The template arguments below name no constant of the enclosing function, on which GCC 12
    // fails inside this lambda.
    unrolled<second>([&](auto g) ZOR_INLINED {
      Rows<Bin, first> group;
      ZOR_UNROLL
      for (int j = 0; j < first; ++j) group[j] = bin((second * j + first * g) % N);
      constexpr bool later = g > 0 && first != 3;
      if constexpr (complex_group_one && g == 1) {
        using ScheduleRe = RealSchedule<Traits, !std::is_same_v<Scale, Unscaled>, !later, true>;
        using ScheduleIm = RealSchedule<Traits, !std::is_same_v<Scale, Unscaled>, true, true>;
        if constexpr (N == 15 && Traits::single && Traits::sums_sines) {
          // SSE single forms the conjugate of this group in its own order of outputs, k / 3 mod
          // 5: (conj X5, X7, X4, X1, conj X2) with X1 - X4 as its second difference, output k = 1
          // as its 3 and k = 2 as its 1, whose sums it takes over the sines and the negated
          // sines.
          ZOR_UNROLL
          for (Bin& value : group) value.im = -value.im;
          using butterflies::NegatedSines;
          const auto sines = complex_spectrum<ScheduleRe, ScheduleIm, first, 2>(group, scale);
          const auto negated =
              complex_spectrum<NegatedSines<ScheduleRe>, NegatedSines<ScheduleIm>, first, 2>(group,
                                                                                             scale);
          Rows<Bin, first> own;
          own[0] = sines.cosine[0];
          const Bin first_turned = butterflies::quarter_turn<backward>(sines.sine[1]);
          own[1] = sines.cosine[1] + first_turned, own[4] = sines.cosine[1] - first_turned;
          const Bin second_turned = butterflies::quarter_turn<forward>(negated.sine[2]);
          own[2] = negated.cosine[2] + second_turned, own[3] = negated.cosine[2] - second_turned;
          ZOR_UNROLL
          for (int k = 0; k < first; ++k) {
            const Bin value = own[(first - k) % first];
            complex_group[k] = {value.re, -value.im};
          }
        } else if constexpr (!unconjugated) {
          complex_group = butterflies::finish<backward>(
              complex_spectrum<ScheduleRe, ScheduleIm, first>(group, scale));
        } else {
          // The conjugate of group 1: (conj X3, X5, X1) of 12, taken as (conj X3, X1, X5), and
          // (conj X5, X7, X4, X1, conj X2) of 15; the sums of the negated sines.
          ZOR_UNROLL
          for (Bin& value : group) value.im = -value.im;
          if constexpr (N == 12) std::swap(group[1], group[2]);
          using butterflies::NegatedSines;
          auto spectrum =
              complex_spectrum<NegatedSines<ScheduleRe>, NegatedSines<ScheduleIm>, first>(group,
                                                                                          scale);
          if constexpr (N == 12) {
            complex_group = butterflies::finish<forward>(spectrum);
            if constexpr (Traits::sse_double_forms) {
              // The sine term of the imaginary parts on Im X5 - Im X1, entering the other way.
              Scalar difference = group[2].im - group[1].im;
              if constexpr (scaled) difference = rounded(Scalar::broadcast(scale) * difference);
              const Scalar sine = rounded(butterflies::PrimeRoots<T, 3>::sine[1] * difference);
              complex_group[1].re = spectrum.cosine[1].re + sine;
              complex_group[2].re = spectrum.cosine[1].re - sine;
            }
          } else {
            complex_group = butterflies::finish<backward>(spectrum);
          }
        }
      } else if constexpr (second == 2 || g == 0 || (second == 4 && g == 2)) {
        Rows<Bin, first / 2> bins;
        ZOR_UNROLL
        for (int j = 0; j < first / 2; ++j) bins[j] = group[j + 1];
        // The real groups sum their negated sines where the variant says.
        constexpr unsigned negated_sines =
            negated_sines_of_group<Traits, first, second, second == 2 && g == 1>();
        real_groups[g] =
            real_backward_prime<Traits, !later, first, negated_sines>(group[0].re, bins, scale);
      }
    });
    ZOR_UNROLL
    for (int k = 0; k < first; ++k) {
      Rows<Scalar, second> z;
      if constexpr (second == 2) {
        z = {real_groups[0][k] + real_groups[1][k], real_groups[0][k] - real_groups[1][k]};
      } else if constexpr (second == 3 && unconjugated) {
        // The group is the conjugate of the one that the 3-point transform takes.
        const Rows<Scalar, 3> three = real_backward_prime<Traits, true, 3, all_negated>(
            real_groups[0][k], {complex_group[k]}, Unscaled{});
        z = {three[0], three[2], three[1]};
      } else if constexpr (second == 3) {
        z = real_backward_prime<Traits, true, 3>(real_groups[0][k], {complex_group[k]}, Unscaled{});
      } else {
        // Group 1 is the conjugate of the one of the sums, so its doubled imaginary part is
        // subtracted; its conjugate is added.
        constexpr T sign = unconjugated ? T(1) : T(-1);
        const Scalar f0 = real_groups[0][k] + real_groups[2][k];
        const Scalar f1 = real_groups[0][k] - real_groups[2][k];
        const Scalar re = complex_group[k].re + complex_group[k].re;
        const Scalar im = complex_group[k].im + complex_group[k].im;
        z = {f0 + re, unconjugated ? f1 + im : f1 - im, f0 - re, unconjugated ? f1 - im : f1 + im};
        if constexpr (Traits::fused_doubling) {
          z[0] = T(2) * complex_group[k].re + f0;
          z[1] = (sign * T(2)) * complex_group[k].im + f1;
        }
      }
      ZOR_UNROLL
      for (int q = 0; q < second; ++q) y[butterflies::crt_indices<first, second>[k][q]] = z[q];
    }
  }
  ZOR_UNROLL
  for (int j = 0; j < N; ++j) store(dst + j, y[j]);
}

// Either direction; `scale` is a scalar or Unscaled.
template <class Traits, Sign S, int N, class T, class Scale>
ZOR_INLINE void real_small_transform(const T* src, T* dst, Scale scale) {
  if constexpr (S == forward) {
    real_small_forward<Traits, N>(src, dst, scale);
  } else {
    real_small_backward<Traits, N>(src, dst, scale);
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
