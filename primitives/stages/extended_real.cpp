// The real-data stages of radix 3 and 5 that the AVX-512 odd real plans start and end with.
//
// A vector's worth of streams runs side by side (8 doubles, 16 floats): columns of one group where
// the groups lie far apart (count < s), or column j of neighbouring groups where the list is a
// permutation of the first positions (count >= s), so that each row is one contiguous run of the
// real array. The
// networks are fixed: their constants and the order of their fused steps give the results to the
// bit, and the backward ones associate differently in each path.
#include "primitives/stages/extended_real.h"

#include <type_traits>

#include "butterflies/split.h"
#include "primitives/stage_kernels.h"
#include "service/variant.h"
#include "simd/pack.h"

namespace zor::primitives::ZOR_VARIANT {

namespace {

using simd::Pack;
using simd::rounded;

template <class T>
constexpr int streams = 64 / sizeof(T);

// Where a network runs: the vectors of the gather path, those of the inverse-list path, or the
// scalar columns of the gather path's short tails.
enum class Path { gather, inverse, scalar };

// cos(2 pi / 3), -sin(2 pi / 3), cos(2 pi / 5), cos(4 pi / 5), -sin(2 pi / 5), -sin(4 pi / 5). In
// double precision those of 4 pi / 5 are as the angle formed in double arithmetic gives them.
template <class T>
struct Roots {
  static constexpr T cos3 = -0.5, sin3 = -0.8660254037844386;
  static constexpr T cos5_1 = 0.30901699437494745, cos5_2 = -0.8090169943749473;
  static constexpr T sin5_1 = -0.9510565162951535, sin5_2 = -0.5877852522924732;
};

template <>
struct Roots<float> {
  static constexpr float cos3 = -0.5f, sin3 = -0.8660254f;
  static constexpr float cos5_1 = 0.309017f, cos5_2 = -0.809017f;
  static constexpr float sin5_1 = -0.95105654f, sin5_2 = -0.58778524f;
};

// Forward: R reals into X0, Re X1, Im X1 (, Re X2, Im X2).
template <int R, Path P, class V>
ZOR_INLINE void forward(const V* x, V* y) {
  using C = Roots<typename V::Scalar>;
  if constexpr (R == 3) {
    const V sum = x[1] + x[2], difference = x[1] - x[2];
    y[0] = x[0] + sum;
    y[1] = x[0] + C::cos3 * sum;
    y[2] = rounded(C::sin3 * difference);
  } else {
    const V s1 = x[1] + x[4], s2 = x[2] + x[3], d1 = x[1] - x[4], d2 = x[2] - x[3];
    y[0] = x[0] + (s1 + s2);
    y[1] = (x[0] + C::cos5_2 * s2) + C::cos5_1 * s1;
    y[3] = (x[0] + C::cos5_1 * s2) + C::cos5_2 * s1;
    y[2] = C::sin5_1 * d1 + rounded(C::sin5_2 * d2);
    y[4] = C::sin5_2 * d1 - rounded(C::sin5_1 * d2);
  }
}

// Backward: a half spectrum into R reals, the unscaled inverse of the whole symmetric spectrum.
template <int R, Path P, class V>
ZOR_INLINE void backward(const V* x, V* y) {
  using C = Roots<typename V::Scalar>;
  if constexpr (R == 3) {
    const V p = x[1] + x[1], q = x[2] + x[2];
    y[0] = x[0] + typename V::Scalar(2) * x[1];
    const V a = x[0] + C::cos3 * p;
    if constexpr (P == Path::scalar) {
      const V product = rounded(C::sin3 * q);
      y[1] = a + product;
      y[2] = a - product;
    } else {
      y[1] = a + C::sin3 * q;
      y[2] = a - C::sin3 * q;
    }
  } else {
    const V p1 = x[1] + x[1], q1 = x[2] + x[2], p2 = x[3] + x[3], q2 = x[4] + x[4];
    y[0] = x[0] + (p1 + p2);
    const V a1 = P == Path::scalar ? (x[0] + C::cos5_1 * p1) + C::cos5_2 * p2
                                   : (x[0] + C::cos5_2 * p2) + C::cos5_1 * p1;
    const V a2 = P == Path::gather ? (x[0] + C::cos5_1 * p2) + C::cos5_2 * p1
                                   : (x[0] + C::cos5_2 * p1) + C::cos5_1 * p2;
    const V b1 = C::sin5_1 * q1 + rounded(C::sin5_2 * q2);
    const V b2 = C::sin5_2 * q1 - rounded(C::sin5_1 * q2);
    y[1] = a1 + b1;
    y[4] = a1 - b1;
    y[2] = a2 + b2;
    y[3] = a2 - b2;
  }
}

// One chunk of `active` streams: value r of stream l is read from src[in(l, r)] and result r
// written to dst[out(l, r)]; the streams beyond `active` hold zeros and are never written.
template <int R, bool Forward, Path P, class T, class In, class Out>
ZOR_INLINE void chunk(const T* src, T* dst, int active, In in, Out out) {
  using V = std::conditional_t<P == Path::scalar, simd::Lane<T>, Pack<T>>;
  constexpr int width = P == Path::scalar ? 1 : streams<T>;
  alignas(64) T x[R][width] = {}, y[R][width];
  for (int r = 0; r < R; ++r) {
    for (int l = 0; l < active; ++l) x[r][l] = src[in(l, r)];
  }
  for (int at = 0; at < width; at += V::lanes) {
    V xv[R], yv[R];
    for (int r = 0; r < R; ++r) xv[r] = V::load(&x[r][at]);
    if constexpr (Forward) {
      forward<R, P>(xv, yv);
    } else {
      backward<R, P>(xv, yv);
    }
    for (int r = 0; r < R; ++r) simd::store(&y[r][at], yv[r]);
  }
  for (int r = 0; r < R; ++r) {
    for (int l = 0; l < active; ++l) dst[out(l, r)] = y[r][l];
  }
}

// The columns left after the last full chunk that go one by one. Double: none in the forward 3,
// fewer than 5 in the forward 5, 4 in the backward 3 and 3 in the backward 5; single: fewer than 7
// in the forward 5 and 4 in the backward 5.
template <class T, int R, bool Forward>
constexpr std::uint32_t scalar_tail = sizeof(T) == 4 ? (R == 3    ? 0
                                                        : Forward ? 7
                                                                  : 4)
                                      : Forward      ? (R == 3 ? 0 : 5)
                                                     : (R == 3 ? 4 : 3);

// The groups that the inverse list of a block can number: a block holds at most 2000 points. The
// gathers serve any larger count.
constexpr std::uint32_t most_groups = 2000 / 3 + 1;

template <class T, int R, bool Forward>
void real_radix(const T* src, std::uint32_t s, T* dst, std::uint32_t m, std::uint32_t count,
                const std::uint32_t* list) {
  if (count == 0 || m == 0) return;
  const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(m) * s;
  // Value r of a column: its point r of the real array, its position r of the work area.
  auto real_at = [&](std::ptrdiff_t first, std::ptrdiff_t column, int r) {
    return first + column * s + r * row;
  };
  auto work_at = [&](std::ptrdiff_t block, std::ptrdiff_t column, int r) {
    return block + column * R + r;
  };

  if (count < s || count > most_groups) {
    for (std::uint32_t b = 0; b < count; ++b) {
      const std::ptrdiff_t first = list[b], block = static_cast<std::ptrdiff_t>(b) * R * m;
      auto run = [&]<Path P>(std::uint32_t j0, int active) {
        auto real = [&](int l, int r) { return real_at(first, j0 + l, r); };
        auto work = [&](int l, int r) { return work_at(block, j0 + l, r); };
        if constexpr (Forward) {
          chunk<R, true, P>(src, dst, active, real, work);
        } else {
          chunk<R, false, P>(src, dst, active, work, real);
        }
      };
      std::uint32_t j0 = 0;
      constexpr int lanes = streams<T>;
      for (; j0 + lanes <= m; j0 += lanes) run.template operator()<Path::gather>(j0, lanes);
      const std::uint32_t rest = m - j0;
      if (rest >= scalar_tail<T, R, Forward>) {
        if (rest) run.template operator()<Path::gather>(j0, static_cast<int>(rest));
      } else {
        for (; j0 < m; ++j0) run.template operator()<Path::scalar>(j0, 1);
      }
    }
    return;
  }

  // The work block of the group whose first point is at each position.
  std::uint32_t inverse[most_groups];
  for (std::uint32_t b = 0; b < count; ++b) inverse[list[b]] = b * R * m;
  for (std::uint32_t j = 0; j < m; ++j) {
    constexpr std::uint32_t lanes = streams<T>;
    for (std::uint32_t c0 = 0; c0 < count; c0 += lanes) {
      const int active = static_cast<int>(count - c0 < lanes ? count - c0 : lanes);
      auto real = [&](int l, int r) { return real_at(c0 + l, j, r); };
      auto work = [&](int l, int r) { return work_at(inverse[c0 + l], j, r); };
      if constexpr (Forward) {
        chunk<R, true, Path::inverse>(src, dst, active, real, work);
      } else {
        chunk<R, false, Path::inverse>(src, dst, active, work, real);
      }
    }
  }
}

// Complex values of several frequencies side by side, a vector of real and one of imaginary parts.
template <class V>
using Complex = butterflies::Split<V>;

// i times a real multiple of a value: each product rounded, then (-b, a).
template <class V>
ZOR_INLINE Complex<V> i_times(typename V::Scalar factor, Complex<V> a) {
  return butterflies::quarter_turn<butterflies::backward>(rounded(factor * a));
}

// w y, or conj(w) y: the products with the imaginary part of w rounded first.
template <bool Conjugate, class V>
ZOR_INLINE Complex<V> twiddle(Complex<V> w, Complex<V> y) {
  constexpr butterflies::Sign sign = Conjugate ? butterflies::forward : butterflies::backward;
  return butterflies::twiddle<butterflies::TwiddleOrder::cosine_fused, sign>(y, w.re, w.im);
}

// The R-point network of the twiddled stages on complex values: forward y_q = sum z_t e^(-2 pi i
// t q / R), backward with the opposite sign.
template <int R, bool Forward, class V>
ZOR_INLINE void complex_network(const Complex<V>* z, Complex<V>* y) {
  using C = Roots<typename V::Scalar>;
  // Forward A + i B goes to output 1, A - i B to R - 1; backward the other way.
  auto pair = [&](Complex<V> a, Complex<V> b, int q) {
    y[Forward ? q : R - q] = a + b;
    y[Forward ? R - q : q] = a - b;
  };
  if constexpr (R == 3) {
    const Complex<V> s = z[1] + z[2], d = z[1] - z[2];
    y[0] = z[0] + s;
    pair(z[0] + C::cos3 * s, i_times(C::sin3, d), 1);
  } else {
    const Complex<V> s1 = z[1] + z[4], d1 = z[1] - z[4], s2 = z[2] + z[3], d2 = z[2] - z[3];
    y[0] = z[0] + (s1 + s2);
    const Complex<V> a1 = (z[0] + C::cos5_2 * s2) + C::cos5_1 * s1;
    const Complex<V> a2 = (z[0] + C::cos5_1 * s2) + C::cos5_2 * s1;
    const Complex<V> b1 = C::sin5_1 * d1 + rounded(C::sin5_2 * d2);
    const Complex<V> b2 = C::sin5_2 * d1 - rounded(C::sin5_1 * d2);
    pair(a1, i_times(1.0, b1), 1);
    pair(a2, i_times(1.0, b2), 2);
  }
}

template <class T, int R, bool Forward>
void real_twiddled(const T* src, T* dst, std::uint32_t m, std::uint32_t count, const T* twiddles) {
  using V = Pack<T>;
  constexpr int lanes = streams<T>;
  constexpr VrxTwiddleLayout layout =
      sizeof(T) == 8 ? VrxTwiddleLayout::column_fours : VrxTwiddleLayout::column_eights;
  const std::ptrdiff_t n = std::ptrdiff_t{R} * m, K = (m - 1) / 2;
  // Frequency f >= 1 of a half spectrum at `spectrum`: its real part, the imaginary one after it.
  auto at = [](std::ptrdiff_t spectrum, std::ptrdiff_t f) { return spectrum + 2 * f - 1; };
  for (std::uint32_t b = 0; b < count; ++b) {
    const T* in = src + b * n;
    T* out = dst + b * n;
    // Frequency 0: the real networks on the sub-spectra's (or the spectrum's) real values.
    {
      using L = simd::Lane<T>;
      // The sub-spectra's Y_t[0], and X[0] with the parts of X[m] (and X[2 m]) of the spectrum.
      auto sub = [&](int t) { return t * static_cast<std::ptrdiff_t>(m); };
      auto whole = [&](int t) {
        return 2 * ((t + 1) / 2) * static_cast<std::ptrdiff_t>(m) - t % 2;
      };
      L x[R], y[R];
      for (int t = 0; t < R; ++t) x[t] = L::load(in + (Forward ? sub(t) : whole(t)));
      if constexpr (Forward) {
        forward<R, Path::scalar>(x, y);
      } else {
        backward<R, Path::scalar>(x, y);
      }
      for (int t = 0; t < R; ++t) simd::store(out + (Forward ? whole(t) : sub(t)), y[t]);
    }
    // Frequencies 1 ... K, `streams` at a time. Row q of the full side is X[q m + k] for q up to
    // (R - 1) / 2 and conj(X[(R - q) m - k]) above.
    auto full = [&](int q, std::ptrdiff_t k) {
      return q <= (R - 1) / 2 ? at(0, q * static_cast<std::ptrdiff_t>(m) + k)
                              : at(0, (R - q) * static_cast<std::ptrdiff_t>(m) - k);
    };
    for (std::ptrdiff_t k0 = 1; k0 <= K; k0 += lanes) {
      const int active = static_cast<int>(K - k0 + 1 < lanes ? K - k0 + 1 : lanes);
      alignas(64) T re[R][lanes] = {}, im[R][lanes] = {}, wre[R][lanes] = {}, wim[R][lanes] = {};
      for (int t = 0; t < R; ++t) {
        for (int l = 0; l < active; ++l) {
          const std::ptrdiff_t k = k0 + l;
          const std::ptrdiff_t from =
              Forward ? at(t * static_cast<std::ptrdiff_t>(m), k) : full(t, k);
          re[t][l] = in[from];
          im[t][l] = Forward || t <= (R - 1) / 2 ? in[from + 1] : -in[from + 1];
          if (t > 0) {
            const VrxTwiddleSlot slot = twiddle_slot(layout, R - 1, 1, t, static_cast<int>(k));
            wre[t][l] = twiddles[slot.re];
            wim[t][l] = twiddles[slot.im];
          }
        }
      }
      for (int lane = 0; lane < lanes; lane += V::lanes) {
        Complex<V> z[R], y[R];
        for (int t = 0; t < R; ++t) {
          z[t] = {V::load(&re[t][lane]), V::load(&im[t][lane])};
          if (Forward && t > 0) {
            z[t] = twiddle<false>(Complex<V>{V::load(&wre[t][lane]), V::load(&wim[t][lane])}, z[t]);
          }
        }
        complex_network<R, Forward>(z, y);
        for (int q = 0; q < R; ++q) {
          if (!Forward && q > 0) {
            y[q] = twiddle<true>(Complex<V>{V::load(&wre[q][lane]), V::load(&wim[q][lane])}, y[q]);
          }
          simd::store(&re[q][lane], y[q].re);
          simd::store(&im[q][lane], y[q].im);
        }
      }
      for (int q = 0; q < R; ++q) {
        for (int l = 0; l < active; ++l) {
          const std::ptrdiff_t k = k0 + l;
          const std::ptrdiff_t to =
              Forward ? full(q, k) : at(q * static_cast<std::ptrdiff_t>(m), k);
          out[to] = re[q][l];
          out[to + 1] = !Forward || q <= (R - 1) / 2 ? im[q][l] : -im[q][l];
        }
      }
    }
  }
}

template <class T>
constexpr VrxRealRadixCodelets<T> codelets_of = {
    .first_fwd = {real_radix<T, 3, true>, real_radix<T, 5, true>},
    .last_bwd = {real_radix<T, 3, false>, real_radix<T, 5, false>},
    .twiddled_fwd = {real_twiddled<T, 3, true>, real_twiddled<T, 5, true>},
    .twiddled_bwd = {real_twiddled<T, 3, false>, real_twiddled<T, 5, false>},
};

}  // namespace

template <>
constinit const VrxRealRadixCodelets<float> vrx_real_radix_codelets_by_precision<float>::value =
    codelets_of<float>;
template <>
constinit const VrxRealRadixCodelets<double> vrx_real_radix_codelets_by_precision<double>::value =
    codelets_of<double>;

}  // namespace zor::primitives::ZOR_VARIANT
