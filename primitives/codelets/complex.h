// The whole transforms of interleaved complex data of lengths 1 to 16, 32 and 64.
//
// Lengths up to 16 hold one complex value per 128-bit vector: symmetric pairs for the primes,
// prime-factor maps for 6, 10, 12, 14 and 15, 3 x 3 with twiddles for 9, and radix 2 and 4 for
// the powers of two. Lengths 32 and 64 are two passes over columns in the variant's widest vector,
// with a transposition between them. Every input is loaded before the first store.
#pragma once

#include "butterflies/prime_factor.h"
#include "primitives/codelets/complex_traits.h"
#include "simd/shuffle.h"

namespace zor::primitives {
namespace ZOR_VARIANT {
namespace codelets {

using butterflies::Rows;
using butterflies::Sign;
using butterflies::Unscaled;

template <class V>
ZOR_INLINE V times(V value, Unscaled /*scale*/) {
  return value;
}

template <class V>
ZOR_INLINE V times(V value, V scale) {
  return rounded(scale * value);
}

template <class Traits, Sign S, int N, class V, class Scale>
ZOR_INLINE Rows<V, N> network(const Rows<V, N>& x, Scale scale) {
  using namespace butterflies;
  using Schedule = typename Traits::Schedule;
  using Later = typename Traits::LaterSchedule;
  const auto outputs_times = [&](Rows<V, N> y) ZOR_INLINED {
    ZOR_UNROLL
    for (int k = 0; k < N; ++k) y[k] = times(y[k], scale);
    return y;
  };
  if constexpr (N == 1) {
    return {times(x[0], scale)};
  } else if constexpr (N == 2) {
    return outputs_times(two_point(x[0], x[1]));
  } else if constexpr (N == 4) {
    if constexpr (Traits::scale_four == ScaleAt::inputs) {
      return four_point<S>(times(x[0], scale), times(x[1], scale), times(x[2], scale),
                           times(x[3], scale));
    } else {
      return outputs_times(four_point<S>(x[0], x[1], x[2], x[3]));
    }
  } else if constexpr (N == 8 || N == 16) {
    if constexpr (Traits::real_coefficients) {
      if constexpr (N == 8) {
        return outputs_times(eight_point_real_coefficients<S>(x));
      } else {
        return outputs_times(sixteen_point_real_coefficients<S>(x));
      }
    } else {
      static_assert(Traits::scale_eight == ScaleAt::first_layer);
      if constexpr (N == 8) {
        return eight_point_twiddled<Traits::twiddles, S>(x, scale);
      } else {
        return sixteen_point_twiddled<Traits::twiddles, S>(x, scale);
      }
    }
  } else if constexpr (N == 3 || N == 5 || N == 7 || N == 11 || N == 13) {
    return outputs_times(prime<Schedule, S>(x));
  } else if constexpr (N == 9) {
    const auto three = [](const Rows<V, 3>& row) ZOR_INLINED { return prime<Schedule, S>(row); };
    const auto twiddle_by = [](int j, int k, V z) ZOR_INLINED {
      using T = typename V::Scalar;
      return twiddle<TwiddleOrder::cosine_fused, S>(z, NinthRoots<T>::cosine[j * k],
                                                    NinthRoots<T>::sine[j * k]);
    };
    return outputs_times(cooley_tukey<3, 3>(x, three, twiddle_by, three));
  } else {
    // 6 = 3 x 2, 10 = 5 x 2, 14 = 7 x 2, 12 = 3 x 4, 15 = 5 x 3.
    constexpr int first = N == 12 ? 3 : N == 15 ? 5 : N / 2;
    constexpr int second = N / first;
    const auto groups = [](auto g, const Rows<V, first>& group) ZOR_INLINED {
      if constexpr (g == 0) {
        return prime<Schedule, S>(group);
      } else {
        return prime<Later, S>(group);
      }
    };
    const auto columns = [](const Rows<V, second>& column) ZOR_INLINED {
      if constexpr (second == 2) {
        return two_point(column[0], column[1]);
      } else if constexpr (second == 3) {
        return prime<Schedule, S>(column);
      } else {
        return four_point<S>(column[0], column[1], column[2], column[3]);
      }
    };
    return outputs_times(prime_factor<first, second>(x, groups, columns));
  }
}

// The twiddles of one register of a 32- or 64-point transform: lane c has the exponent
// (j + c dj)(k + c dk) of w = exp(-2 pi i / N).
template <class W, int N, int J, int DJ, int K, int DK>
struct TwiddleVectors {
  using T = typename W::Scalar;
  static constexpr auto parts(bool sines) {
    std::array<T, W::lanes> values{};
    for (int c = 0; c < W::lanes / 2; ++c) {
      const int exponent = (J + c * DJ) * (K + c * DK) * (64 / N);
      const butterflies::Angle<T> angle = butterflies::root_of_64<T>(exponent);
      values[2 * c] = sines ? angle.sine : angle.cosine;
      values[2 * c + 1] = sines ? T(0) - angle.sine : angle.cosine;
    }
    return values;
  }
  static constexpr std::array<T, W::lanes> cosines = parts(false);
  static constexpr std::array<T, W::lanes> sines = parts(true);
};

template <class Traits, Sign S, int N, class W, int J, int DJ, int K, int DK>
ZOR_INLINE W twiddled(W z) {
  using Vectors = TwiddleVectors<W, N, J, DJ, K, DK>;
  return butterflies::twiddle<Traits::twiddles, S>(z, W::load(Vectors::cosines.data()),
                                                   W::load(Vectors::sines.data()));
}

template <class Traits, Sign S, int R, class W, class Scale>
ZOR_INLINE Rows<W, R> pass(const Rows<W, R>& x, Scale scale) {
  if constexpr (R == 4) {
    return butterflies::four_point<S>(x, scale);
  } else {
    return butterflies::eight_point_half_root<Traits::half_root, S>(x, scale);
  }
}

// n = R1 R2: column j holds x_(j + R2 r). Pass 1 transforms the columns, C at a time in one
// register; C x C blocks are transposed, so that a register holds C outputs k of one column;
// pass 2 transforms across the columns and stores X_(k + R1 m) for C adjacent k at once.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void columns(const double* src, double* dst, Scale scalar_scale) {
  using W = simd::Pack<double, Traits::wide_bytes>;
  constexpr int c_per = W::lanes / 2;
  constexpr int r1 = N == 64 ? 8 : Traits::first_radix_32;
  constexpr int r2 = N / r1;
  constexpr int groups = r2 / c_per;
  constexpr int blocks = r1 / c_per;
  constexpr bool after = Traits::twiddles_after_transposition;
  const auto scale = [&] {
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      return Unscaled{};
    } else {
      return W::broadcast(scalar_scale);
    }
  }();

  Rows<Rows<W, r1>, groups> y;  // y[g][k]: columns g C ... g C + C - 1, output k
  unrolled<groups>([&](auto g) ZOR_INLINED {
    Rows<W, r1> rows;
    ZOR_UNROLL
    for (int r = 0; r < r1; ++r) rows[r] = W::load(src + 2 * (g * c_per + r2 * r));
    y[g] = pass<Traits, S, r1>(rows, scale);
    if constexpr (!after && g > 0) {
      unrolled<r1 - 1>([&](auto at) ZOR_INLINED {
        constexpr int k = at + 1;
        y[g][k] = twiddled<Traits, S, N, W, g * c_per, 1, k, 0>(y[g][k]);
      });
    }
  });

  Rows<Rows<W, blocks>, r2> z;  // z[j][b]: column j, outputs b C ... b C + C - 1
  ZOR_UNROLL
  for (int g = 0; g < groups; ++g) {
    ZOR_UNROLL
    for (int b = 0; b < blocks; ++b) {
      W square[c_per];
      ZOR_UNROLL
      for (int i = 0; i < c_per; ++i) square[i] = y[g][b * c_per + i];
      simd::transpose<2>(square);
      ZOR_UNROLL
      for (int i = 0; i < c_per; ++i) z[g * c_per + i][b] = square[i];
    }
  }
  unrolled<after ? r2 - 1 : c_per - 1>([&](auto at) ZOR_INLINED {
    constexpr int j = at + 1;
    unrolled<blocks>([&](auto b) ZOR_INLINED {
      z[j][b] = twiddled<Traits, S, N, W, j, 0, b * c_per, 1>(z[j][b]);
    });
  });

  ZOR_UNROLL
  for (int b = 0; b < blocks; ++b) {
    Rows<W, r2> row;
    ZOR_UNROLL
    for (int j = 0; j < r2; ++j) row[j] = z[j][b];
    const Rows<W, r2> out = pass<Traits, S, r2>(row, Unscaled{});
    ZOR_UNROLL
    for (int m = 0; m < r2; ++m) store(dst + 2 * (b * c_per + r1 * m), out[m]);
  }
}

// A whole transform; `scale` is a double or Unscaled.
template <class Traits, Sign S, int N, class Scale>
ZOR_INLINE void complex_transform(const double* src, double* dst, Scale scale) {
  if constexpr (N >= 32) {
    columns<Traits, S, N>(src, dst, scale);
  } else {
    using V = simd::Pack<double, 16>;
    Rows<V, N> x;
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) x[j] = V::load(src + 2 * j);
    Rows<V, N> y;
    if constexpr (std::is_same_v<Scale, Unscaled>) {
      y = network<Traits, S, N>(x, Unscaled{});
    } else {
      y = network<Traits, S, N>(x, V::broadcast(scale));
    }
    ZOR_UNROLL
    for (int j = 0; j < N; ++j) store(dst + 2 * j, y[j]);
  }
}

}  // namespace codelets
}  // namespace ZOR_VARIANT
}  // namespace zor::primitives
