// The signs of the exact zeros of the double complex and split 32 and 64, against scalar models of
// their networks: 4 x 8 or 8 x 4 and 8 x 8 by columns, twiddled between the passes, every
// operation that can give a zero its sign as the network writes it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "butterflies/roots.h"
#include "primitives/codelets/tables.h"
#include "tests/primitives/double_probe.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using C = Cx<double>;

Variant running() { return zor_serv_processor_variant(); }

// How an 8-point transform forms its odd outputs from the differences d_r = u_r - u_(r+4).
enum class Eight {
  // d_2 = u_6 - u_2 and d_3 = u_7 - u_3 instead, p = h d_1 + h d_3 and q = h d_3 - h d_1, and the
  // even outputs from s_3 - s_1 (SSE4.2 and SSSE3).
  reversed,
  // p = h d_1 - h d_3 and q = h d_1 + h d_3, every product rounded (AVX, SSE2).
  rounded,
  // h d_3 rounded, p = h d_1 - h d_3 and -q = -h d_1 - h d_3 fused, d_2 + q taken as d_2 - (-q)
  // (AVX2).
  minus_q,
  // h d_1 -+ i h d_3 from the rounded products, times 1 -+ i (AVX-512 interleaved).
  one_minus_i,
  // p = h (d_1 - d_3) and q = h (d_1 + d_3) rounded, p - i q and q - i p with the second term
  // fused (AVX-512 split).
  turned_pq,
};

// Which product of a twiddle is rounded alone; `none` rounds both.
enum class Fusion { none, cosine, sine };

// The entries of exponent 0 that are multiplied by 1 + 0i.
enum class Units {
  none,
  column_one,     // y(1, 0): the one lane of the register products
  output_zero,    // y(j, 0) of every column j > 0
  split_columns,  // 32: y(0, k), k > 0; 64: y(j, 0), j = 1 ... 3
};

struct Network {
  int first_radix_32;  // 64 is 8 x 8
  Eight eight;
  Fusion fusion;  // also of the scale in the first level
  bool split;     // twiddles as cw re - sw im, sw = -sin; else z cv + swap(z) sv, sv = (sin, -sin)
  bool positive_zero;  // the stored -sin of exponent 0 is +0 rather than -0
  bool turns;          // w^(n/4) an exact turn, as on SSE; elsewhere a product
  bool scale_first;    // the scale in the first level of pass 1, else at the outputs
  Units units;
};

// The network of the running variant, or AVX-512's with `widest`.
Network network_of(Variant variant, bool split) {
  const Network sse{4, Eight::reversed, Fusion::none, false, false, true, false, Units::none};
  switch (variant) {
    case Variant::v1:
      return split ? Network{4,     Eight::turned_pq,    Fusion::sine, true, true, false,
                             false, Units::split_columns}
                   : Network{8,    Eight::one_minus_i, Fusion::sine, false, false, false,
                             true, Units::output_zero};
    case Variant::v2:
      return split ? Network{4,     Eight::minus_q, Fusion::cosine, true,
                             false, false,          false,          Units::split_columns}
                   : Network{4,     Eight::minus_q, Fusion::cosine, false,
                             false, false,          true,           Units::column_one};
    case Variant::v3:
      return split ? Network{4,     Eight::rounded, Fusion::none, true,
                             false, false,          false,        Units::split_columns}
                   : Network{4,     Eight::rounded, Fusion::none, false,
                             false, false,          true,         Units::column_one};
    case Variant::v6: {
      Network frequency = sse;
      frequency.eight = Eight::rounded;
      return frequency;
    }
    default: return sse;
  }
}

C rounded_times(double k, C z) { return {k * z.re, k * z.im}; }
// k z + a with one rounding in each part.
C fused(double k, C z, C a) { return {std::fma(k, z.re, a.re), std::fma(k, z.im, a.im)}; }

struct Model {
  Network net;
  int n;
  int sign;
  bool scaled;
  double s;

  C turn(C z) const { return turned(z, sign); }

  // x + y and x - y, scaled where the first level takes the scale.
  void level(C x, C y, bool first, C& sum, C& difference) const {
    if (!(first && scaled && net.scale_first)) {
      sum = x + y, difference = x - y;
    } else if (net.fusion == Fusion::none) {
      const C a = rounded_times(s, x), b = rounded_times(s, y);
      sum = a + b, difference = a - b;
    } else {
      const C b = rounded_times(s, y);
      sum = fused(s, x, b), difference = fused(s, x, C{-b.re, -b.im});
    }
  }

  std::vector<C> four(const std::vector<C>& a, bool first) const {
    C s0, d0, s1, d1;
    level(a[0], a[2], first, s0, d0);
    level(a[1], a[3], first, s1, d1);
    const C u = turn(d1);
    return {s0 + s1, d0 + u, s0 - s1, d0 - u};
  }

  std::vector<C> eight(const std::vector<C>& a, bool first) const {
    const double h = 0.7071067811865476;
    C sum[4], d[4];
    for (int r = 0; r < 4; ++r) level(a[r], a[r + 4], first, sum[r], d[r]);
    std::vector<C> y(8);
    if (net.eight == Eight::reversed) {
      const C d2 = a[6] - a[2], d3 = a[7] - a[3];
      const C m0 = sum[0] + sum[2], m1 = sum[0] - sum[2], m2 = sum[1] + sum[3],
              m3 = sum[3] - sum[1];
      y[0] = m0 + m2, y[4] = m0 - m2, y[2] = m1 - turn(m3), y[6] = m1 + turn(m3);
      const C w1 = rounded_times(h, d[1]), w3 = rounded_times(h, d3);
      const C p = w1 + w3, q = w3 - w1;
      const C t0 = d[0] + p, t1 = d[0] - p, t2 = d2 + q, t3 = q - d2;
      y[1] = t0 - turn(t2), y[7] = t0 + turn(t2), y[3] = t1 - turn(t3), y[5] = t1 + turn(t3);
      return y;
    }
    const std::vector<C> even = four({sum[0], sum[1], sum[2], sum[3]}, false);
    for (int m = 0; m < 4; ++m) y[2 * m] = even[m];
    if (net.eight == Eight::rounded || net.eight == Eight::minus_q) {
      C p, up, down;  // up = d_2 + q, down = d_2 - q
      if (net.eight == Eight::rounded) {
        const C h1 = rounded_times(h, d[1]), h3 = rounded_times(h, d[3]);
        const C q = h1 + h3;
        p = h1 - h3, up = d[2] + q, down = d[2] - q;
      } else {
        const C m = rounded_times(-h, d[3]);
        const C minus_q = fused(-h, d[1], m);
        p = fused(h, d[1], m), up = d[2] - minus_q, down = d[2] + minus_q;
      }
      const C plus = d[0] + p, minus = d[0] - p;
      y[1] = plus + turn(up), y[7] = plus - turn(up);
      y[3] = minus - turn(down), y[5] = minus + turn(down);
    } else if (net.eight == Eight::one_minus_i) {
      const C h1 = rounded_times(h, d[1]), h3 = rounded_times(h, d[3]);
      const C low = h1 + turn(h3), high = h1 - turn(h3);
      const C pq_low = low + turn(low), pq_high = high - turn(high);
      const C left = d[0] + turn(d[2]), right = d[0] - turn(d[2]);
      y[1] = left + pq_low, y[5] = left - pq_low, y[7] = right + pq_high, y[3] = right - pq_high;
    } else {
      const C difference = d[1] - d[3], total = d[1] + d[3];
      const C p = rounded_times(h, difference), q = rounded_times(h, total);
      const C odd_sum = fused(h, turn(total), p);
      const C odd_difference = turn(fused(h, turn(difference), q));
      const C left = d[0] + turn(d[2]), right = d[0] - turn(d[2]);
      y[1] = left + odd_sum, y[5] = left - odd_sum;
      y[3] = right + odd_difference, y[7] = right - odd_difference;
    }
    return y;
  }

  std::vector<C> transform(const std::vector<C>& a, bool first) const {
    return a.size() == 4 ? four(a, first) : eight(a, first);
  }

  // z w^e, w = exp(sign 2 pi i / n).
  C twiddled(C z, int e) const {
    const butterflies::Angle<double> angle = butterflies::root_of_64<double>(e * 64 / n);
    const double c = angle.cosine, sine = angle.sine;
    const double negated = net.positive_zero ? 0.0 - sine : -sine;
    const bool add = sign < 0;
    if (net.split) {
      // Forward re cw - im sw and im cw + re sw with sw = -sin; backward the other signs.
      const double sw = negated;
      const double re_sign = add ? -1 : 1, im_sign = add ? 1 : -1;
      switch (net.fusion) {
        case Fusion::none: {
          const double a = c * z.re, b = sw * z.im, e2 = c * z.im, f = sw * z.re;
          return {add ? a - b : a + b, add ? e2 + f : e2 - f};
        }
        case Fusion::cosine: {
          const double b = sw * z.im, f = sw * z.re;
          return {std::fma(c, z.re, re_sign * b), std::fma(c, z.im, im_sign * f)};
        }
        case Fusion::sine: {
          const double a = c * z.re, e2 = c * z.im;
          return {std::fma(re_sign * sw, z.im, a), std::fma(im_sign * sw, z.re, e2)};
        }
      }
    }
    // z cv + swap(z) sv forward and z cv - swap(z) sv backward, sv = (sin, -sin).
    const double sv_re = sine, sv_im = negated;
    switch (net.fusion) {
      case Fusion::none: {
        const double a = c * z.re, b = sv_re * z.im, e2 = c * z.im, f = sv_im * z.re;
        return {add ? a + b : a - b, add ? e2 + f : e2 - f};
      }
      case Fusion::cosine: {
        const double b = sv_re * z.im, f = sv_im * z.re;
        return {std::fma(c, z.re, add ? b : -b), std::fma(c, z.im, add ? f : -f)};
      }
      case Fusion::sine: {
        const double a = c * z.re, e2 = c * z.im;
        return {std::fma(add ? sv_re : -sv_re, z.im, a), std::fma(add ? sv_im : -sv_im, z.re, e2)};
      }
    }
    return z;
  }

  bool unit(int j, int k) const {
    switch (net.units) {
      case Units::none: return false;
      case Units::column_one: return j == 1 && k == 0;
      case Units::output_zero: return j > 0 && k == 0;
      default: return n == 32 ? j == 0 && k > 0 : k == 0 && j > 0 && j < 4;
    }
  }

  std::vector<C> run(const std::vector<C>& x) const {
    const int r1 = n == 64 ? 8 : net.first_radix_32, r2 = n / r1;
    std::vector<std::vector<C>> z(r2);
    for (int j = 0; j < r2; ++j) {
      std::vector<C> column(r1);
      for (int r = 0; r < r1; ++r) column[r] = x[j + r2 * r];
      z[j] = transform(column, true);
      for (int k = 0; k < r1; ++k) {
        const int e = j * k;
        if (e == 0 && !unit(j, k)) continue;
        z[j][k] = net.turns && e == n / 4 ? turn(z[j][k]) : twiddled(z[j][k], e);
      }
    }
    std::vector<C> y(n);
    for (int k = 0; k < r1; ++k) {
      std::vector<C> row(r2);
      for (int j = 0; j < r2; ++j) row[j] = z[j][k];
      const std::vector<C> out = transform(row, false);
      for (int m = 0; m < r2; ++m) {
        y[k + r1 * m] = scaled && !net.scale_first ? rounded_times(s, out[m]) : out[m];
      }
    }
    return y;
  }
};

// Signed zeros, at random or drawn from a mask over the columns or the rows of either
// factorisation so that negative zeros survive the sums of a pass, and among them impulses, pairs
// that cancel, constants and the sequences i^(m j), whose sums cancel exactly in many places.
std::vector<std::vector<C>> signals(int n) {
  std::mt19937 bits(n);
  std::vector<std::vector<C>> inputs;
  for (int pattern = 0; pattern < 1152; ++pattern) {
    const unsigned masks[2] = {unsigned(bits()), unsigned(bits())};
    const int drawing = pattern / 6 % 6;
    const auto zero = [&](int t, int part) {
      const unsigned mask = masks[part];
      const unsigned bit = drawing == 0   ? unsigned(bits())
                           : drawing == 1 ? mask
                           : drawing == 2 ? mask >> t % 8
                           : drawing == 3 ? mask >> t / 8
                           : drawing == 4 ? mask >> t / 4 % 8
                                          : mask >> t % 4;
      return bit & 1 ? -0.0 : 0.0;
    };
    std::vector<C> x(n);
    for (int t = 0; t < n; ++t) x[t] = {zero(t, 0), zero(t, 1)};
    const int at = int(bits() % unsigned(n));
    switch (pattern % 6) {
      case 1: (bits() & 1 ? x[at].re : x[at].im) = bits() & 1 ? 1 : -1; break;
      case 2: x[0].re = 1; break;
      case 3:
        for (C& value : x) value.re = 1;
        break;
      case 4: {
        const int m = int(bits() % 4);
        for (int j = 0; j < n; ++j) {
          const int turn = m * j % 4;
          (turn % 2 ? x[j].im : x[j].re) = turn < 2 ? 1 : -1;
        }
        break;
      }
      case 5:
        x[at].re = 1;
        x[bits() & 1 ? (at + n / 2) % n : int(bits() % unsigned(n))].re -= 1;
        break;
      default: break;
    }
    inputs.push_back(x);
  }
  return inputs;
}

std::vector<double> parts(const std::vector<C>& z) {
  std::vector<double> values;
  for (const C value : z) values.push_back(value.re), values.push_back(value.im);
  return values;
}

// Every member of 32 and 64 of `table` against the model of `network`, unscaled and scaled by
// 0.5 and -0.5, which show where the scale enters.
void expect_zero_signs(const primitives::VrxCdlFftTable<double>& table, const Network& network,
                       bool split, const std::string& name) {
  for (int order = 5; order < 7; ++order) {
    if (order >= (split ? table.split_orders : table.complex_orders)) continue;
    const int n = 1 << order;
    int reported = 0;
    for (const std::vector<C>& x : signals(n)) {
      for (const int sign : {-1, 1}) {
        for (const double s : {1.0, 0.5, -0.5}) {
          const bool scaled = s != 1;
          const std::vector<double> want = parts(Model{network, n, sign, scaled, s}.run(x));
          const std::vector<double> in = parts(x);
          const std::vector<double> got =
              run_member(table, order, split, sign, scaled ? std::optional(s) : std::nullopt, in);
          if (!same_zeros(got, want) && reported++ < 3) {
            ADD_FAILURE() << name << (split ? " split " : " ")
                          << (sign < 0 ? "forward " : "backward ") << n
                          << (scaled ? " scaled by " + std::to_string(s) : "") << "\n in   "
                          << shown(in) << "\n got  " << shown(got) << "\n want " << shown(want);
          }
        }
      }
    }
  }
}

TEST(Double32And64Signs, ComplexZeros) {
  if (running() == Variant::v1) GTEST_SKIP() << "AVX-512's are tested through the probe";
  const auto& table = *primitives::vrx_cdl_fft_table<double>.of(running());
  expect_zero_signs(table, network_of(running(), false), false, "double");
}

TEST(Double32And64Signs, SplitZeros) {
  if (running() == Variant::v1) GTEST_SKIP() << "AVX-512's are tested through the probe";
  const auto& table = *primitives::vrx_cdl_fft_table<double>.of(running());
  expect_zero_signs(table, network_of(running(), true), true, "double");
}

TEST(Double32And64Signs, WidestZeros) {
  // The probe fuses as AVX-512 does only where the variant fuses.
  const bool own = processor_runs(Variant::v1);
  if (!own && running() != Variant::v2) GTEST_SKIP() << "AVX-512's networks run as AVX2";
  const auto& table =
      own ? *primitives::vrx_cdl_fft_table<double>.of(Variant::v1) : *double_probe.of(Variant::v2);
  expect_zero_signs(table, network_of(Variant::v1, false), false, "AVX-512");
  expect_zero_signs(table, network_of(Variant::v1, true), true, "AVX-512");
}

}  // namespace
}  // namespace zor::test
