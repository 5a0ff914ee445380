// A scalar model of the large orders, bit for bit: the bit reversal, the rows' transforms from
// bit-reversed order, and the passes over the columns of the 2^A rows. A fused step is written as
// std::fma, in the grouping that the variant's networks fix.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/primitives/pow2_model.h"

namespace zor::test::large_model {

using namespace pow2_model;

// How x w forms its parts (backward x conj w): all four products rounded; or the cosine products
// fused into the sums and the sine products rounded; or the reverse.
enum class Product { rounded, cosine_fused, sine_fused };

template <class T>
C<T> times(C<T> x, C<T> w, bool forward, Product product) {
  const T wi = forward ? w.im : -w.im;
  switch (product) {
    case Product::rounded: return {x.re * w.re - x.im * wi, x.im * w.re + x.re * wi};
    case Product::cosine_fused:
      return {std::fma(w.re, x.re, -(x.im * wi)), std::fma(w.re, x.im, x.re * wi)};
    case Product::sine_fused:
      return {std::fma(-wi, x.im, x.re * w.re), std::fma(wi, x.re, x.im * w.re)};
  }
  return {};
}

// The odd eighth roots of an 8-point butterfly: sqrt(1/2) as stored, times the rounded sums of
// the parts, fused into the step that follows or rounded first.
template <class T>
struct Eighths {
  T root;
  bool fused;
  T apply(T sum, T into, bool add) const {
    if (fused) return std::fma(add ? root : -root, sum, into);
    const T product = root * sum;
    return add ? into + product : into - product;
  }
};

// The 4-point butterfly of legs holding the residues 0, 2, 1, 3, twiddled.
template <class T>
void butterfly4(C<T>* y, bool forward) {
  const C<T> a = y[0] + y[1], b = y[0] - y[1], s = y[2] + y[3], d = turn(y[2] - y[3], forward);
  y[0] = a + s;
  y[2] = a - s;
  y[1] = b + d;
  y[3] = b - d;
}

// The 8-point butterfly of legs holding the residues 0, 4, 2, 6, 1, 5, 3, 7, twiddled: the
// 4-point ones of the even and odd legs, then (1 -+ i) / sqrt 2 and (-1 -+ i) / sqrt 2 on the odd
// ones by the sums and differences of their parts.
template <class T>
void butterfly8(C<T>* y, bool forward, Eighths<T> eighths) {
  C<T> even[4] = {y[0], y[1], y[2], y[3]}, odd[4] = {y[4], y[5], y[6], y[7]};
  butterfly4(even, forward);
  butterfly4(odd, forward);
  y[0] = even[0] + odd[0];
  y[4] = even[0] - odd[0];
  const C<T> o2 = turn(odd[2], forward);
  y[2] = even[2] + o2;
  y[6] = even[2] - o2;
  const C<T> q = odd[1], t = odd[3];
  // Forward W q = (q.re + q.im, q.im - q.re) / sqrt 2 and W^3 t = -(t.re - t.im, t.re + t.im) /
  // sqrt 2; backward W q = (q.re - q.im, q.re + q.im) / sqrt 2, W^3 t = -(t.re + t.im, t.im -
  // t.re).
  const T q1 = forward ? q.re + q.im : q.re - q.im, q2 = forward ? q.im - q.re : q.re + q.im;
  const T t1 = forward ? t.re - t.im : t.re + t.im, t2 = forward ? t.re + t.im : t.im - t.re;
  const C<T> p = even[1], r = even[3];
  y[1] = {eighths.apply(q1, p.re, true), eighths.apply(q2, p.im, true)};
  y[5] = {eighths.apply(q1, p.re, false), eighths.apply(q2, p.im, false)};
  y[3] = {eighths.apply(t1, r.re, false), eighths.apply(t2, r.im, false)};
  y[7] = {eighths.apply(t1, r.re, true), eighths.apply(t2, r.im, true)};
}

// The radix-8 first pass of the AVX rows over x_0 ... x_7 in natural order: the differences of
// the odd legs are scaled by sqrt(1/2) before they are summed.
template <class T>
void scaled_first8(C<T>* y, bool forward, T c8) {
  const C<T> a[4] = {y[0], y[2], y[4], y[6]}, b[4] = {y[1], y[3], y[5], y[7]};
  const C<T> s02 = a[0] + a[2], d02 = a[0] - a[2], s13 = a[1] + a[3], d31 = a[3] - a[1];
  const C<T> t02 = b[0] + b[2], e02 = b[0] - b[2], t13 = b[1] + b[3], e31 = b[3] - b[1];
  const C<T> u{c8 * e02.re, c8 * e02.im}, v{c8 * e31.re, c8 * e31.im};
  const C<T> A0 = s02 + s13, A2 = s02 - s13, B0 = t02 + t13, rot = turn(t13 - t02, true);
  const C<T> g = u + v, h = v - u, P = d02 + g, M = d02 - g;
  const C<T> S = turn(d31 + h, true), Tt = turn(h - d31, true);
  y[0] = A0 + B0;
  y[4] = A0 - B0;
  if (forward) {
    y[1] = P - S, y[2] = A2 - rot, y[3] = M - Tt, y[5] = M + Tt, y[6] = A2 + rot, y[7] = P + S;
  } else {
    y[1] = P + S, y[2] = A2 + rot, y[3] = M + Tt, y[5] = M - Tt, y[6] = A2 - rot, y[7] = P - S;
  }
}

inline int log2_of(std::size_t n) {
  int bits = 0;
  while ((std::size_t{1} << bits) < n) ++bits;
  return bits;
}

// Which rows' network: the AVX sub-block engine (radix 4 or 8 first, then radix 4), AVX-512's
// single block transform (radix 4, the 16-point stage, radix 8 once at odd orders, radix 4) or
// its double sub-block engine (the chunk and cross passes of its schedule).
enum class Rows { avx, avx512_single, avx512_double };

struct Pass {
  int radix;
  std::size_t span;
};

// The twiddled passes of a row of 2^m values after its first pass, and that pass's radix.
inline std::vector<Pass> row_passes(Rows rows, int m, int& first) {
  const std::size_t n = std::size_t{1} << m;
  std::vector<Pass> passes;
  const auto radix4_up = [&](std::size_t span) {
    for (; span < n; span *= 4) passes.push_back({4, span});
  };
  first = 4;
  if (rows == Rows::avx) {
    first = m % 2 ? 8 : 4;
    radix4_up(std::size_t(first));
  } else if (rows == Rows::avx512_single) {
    passes.push_back({4, 4});
    if (m % 2) passes.push_back({8, 16});
    radix4_up(m % 2 ? 128 : 16);
  } else {
    // Chunks of 1024 values, then the cross passes up to the transforms of n / 4.
    std::size_t span = 4;
    if (m % 2 == 0) {
      for (; span < 1024; span *= 4) passes.push_back({4, span});
    } else {
      passes.push_back({8, 4});
      span = 32;
      for (std::size_t g = 32; g >= 4;) {
        int radix = 4;
        if (n != 2048 && g >= 8) {
          radix = 8;
        } else if (n == 8192) {
          break;
        }
        passes.push_back({radix, span});
        span *= std::size_t(radix);
        g /= std::size_t(radix);
      }
    }
    for (std::size_t F = n / span; F != 4;) {
      const int radix = m % 2 == 0 || F == 16 ? 4 : 8;
      passes.push_back({radix, span});
      span *= std::size_t(radix);
      F /= std::size_t(radix);
    }
    passes.push_back({4, n / 4});
  }
  return passes;
}

// What a variant's large orders fix.
template <class T>
struct Network {
  bool forward;
  int outer;  // A
  Rows rows;
  Product row_product, column_product;
  Eighths<T> row_eighths, column_eighths;
  T first_root;  // of the AVX rows' radix-8 first pass
  T turn_root;   // sqrt(1/2) of the last column pass's second half
};

// One twiddled pass of radix R at span s over `count` values from `at`, value e of each block of
// R s taking w^(rev(j) k) at leg j, position k, w = exp(-2 pi i / (R s)).
template <class T>
void row_pass(C<T>* at, std::size_t count, Pass pass, const Roots<T>& roots,
              const Network<T>& net) {
  const int R = pass.radix, bits = R == 8 ? 3 : 2;
  const int log_length = log2_of(R * pass.span);
  for (std::size_t b = 0; b < count; b += R * pass.span) {
    for (std::size_t k = 0; k < pass.span; ++k) {
      C<T> y[8];
      for (int j = 0; j < R; ++j) {
        const C<T> x = at[b + j * pass.span + k];
        y[j] = j == 0 ? x
                      : times(x, roots.of(std::int64_t(reverse(j, bits) * k), log_length),
                              net.forward, net.row_product);
      }
      if (R == 8) {
        butterfly8(y, net.forward, net.row_eighths);
      } else {
        butterfly4(y, net.forward);
      }
      for (int j = 0; j < R; ++j) at[b + j * pass.span + k] = y[j];
    }
  }
}

// A row of 2^m values in bit-reversed order, transformed in place.
template <class T>
void row(C<T>* at, int m, const Roots<T>& roots, const Network<T>& net) {
  const std::size_t n = std::size_t{1} << m;
  int first = 4;
  const std::vector<Pass> passes = row_passes(net.rows, m, first);
  for (std::size_t g = 0; g < n; g += first) {
    C<T> y[8];
    for (int j = 0; j < first; ++j) y[j] = at[g + reverse(j, first == 8 ? 3 : 2)];
    if (first == 8) {
      scaled_first8(y, net.forward, net.first_root);
    } else {
      // In natural order: the legs of residues 0, 2, 1, 3 are c0, c1, c2, c3 again.
      C<T> legs[4] = {y[0], y[2], y[1], y[3]};
      butterfly4(legs, net.forward);
      for (int j = 0; j < 4; ++j) y[j] = legs[j];
    }
    for (int j = 0; j < first; ++j) at[g + j] = y[j];
  }
  for (const Pass& pass : passes) row_pass(at, n, pass, roots, net);
}

// An in-cache transform of AVX's drivers: the whole of x as one row.
template <class T>
std::vector<C<T>> in_cache(const std::vector<C<T>>& x, int order, const Network<T>& net) {
  std::vector<C<T>> v(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) v[i] = x[reverse(i, order)];
  row(v.data(), order, Roots<T>(order), net);
  return v;
}

// The transform of x, 2^order values: reversal, rows, and the column passes over the 2^A rows of
// M values, radix 8 where more than 2, 4 or 6 row bits are left and the variant has radix 8, and
// radix 4 by the half table last, whose second half turns the first half's factors.
template <class T>
std::vector<C<T>> transform(const std::vector<C<T>>& x, int order, const Network<T>& net,
                            bool radix8_columns) {
  const std::size_t n = x.size();
  const Roots<T> roots(order);
  std::vector<C<T>> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = x[reverse(i, order)];
  const int m = order - net.outer;
  const std::size_t M = std::size_t{1} << m, P = std::size_t{1} << net.outer;
  for (std::size_t r = 0; r < P; ++r) row(v.data() + r * M, m, roots, net);
  std::size_t h = 1;  // the rows of a sub-transform
  for (int done = 0; done < net.outer;) {
    const int left = net.outer - done;
    const int R = radix8_columns && left != 2 && left != 4 && left != 6 ? 8 : 4;
    const bool last = left == 2;
    const int bits = R == 8 ? 3 : 2, log_length = log2_of(R * h * M);
    for (std::size_t b = 0; b < P; b += R * h) {
      for (std::size_t q = 0; q < h; ++q) {
        for (std::size_t c = 0; c < M; ++c) {
          const std::int64_t K = std::int64_t(q * M + c);
          C<T> y[8];
          for (int j = 0; j < R; ++j) y[j] = v[(b + j * h + q) * M + c];
          if (last) {
            const bool second = q >= h / 2;
            const std::int64_t k = second ? K - std::int64_t(h / 2 * M) : K;
            C<T> u1 = roots.of(k, log_length), u2 = roots.of(2 * k, log_length);
            if (second) {
              const T s = net.turn_root;
              u1 = {s * (u1.re + u1.im), s * (u1.im - u1.re)};
              u2 = {u2.im, -u2.re};
            }
            const bool f = net.forward;
            const C<T> x3 = times(y[3], u2, f, net.column_product);
            y[1] = times(y[1], u2, f, net.column_product);
            const C<T> sum = times(y[2] + x3, u1, f, net.column_product);
            const C<T> difference = times(y[2] - x3, u1, f, net.column_product);
            const C<T> a = y[0] + y[1], d = y[0] - y[1], turned = turn(difference, f);
            y[0] = a + sum, y[2] = a - sum, y[1] = d + turned, y[3] = d - turned;
          } else {
            for (int j = 1; j < R; ++j) {
              y[j] = times(y[j], roots.of(std::int64_t(reverse(j, bits)) * K, log_length),
                           net.forward, net.column_product);
            }
            if (R == 8) {
              butterfly8(y, net.forward, net.column_eighths);
            } else {
              butterfly4(y, net.forward);
            }
          }
          for (int j = 0; j < R; ++j) v[(b + j * h + q) * M + c] = y[j];
        }
      }
    }
    h *= std::size_t(R);
    done += bits;
  }
  return v;
}

}  // namespace zor::test::large_model
