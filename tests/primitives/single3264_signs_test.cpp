// The signs of the zero outputs of the single-precision complex and split transforms of 32 and 64
// points, against scalar models of their networks.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "primitives/codelets/tables.h"
#include "tests/primitives/single_probe.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using C = Cx<float>;

Variant running() { return zor_serv_processor_variant(); }

// a b + c, rounded once where the network fuses.
float fused(bool fuses, float a, float b, float c) { return fuses ? std::fma(a, b, c) : a * b + c; }

// cos and sin of 2 pi e / n as the twiddle tables store them: the nearest floats, exact zeros +0.
struct Angle {
  float cosine, sine;
};

Angle angle_of(int e, int n) {
  const int quarter = e * 4 % (4 * n) / n, rest = e * 4 % n;
  if (rest == 0) {
    constexpr float cosines[] = {1, 0, -1, 0}, sines[] = {0, 1, 0, -1};
    return {cosines[quarter], sines[quarter]};
  }
  const long double theta = 2 * std::numbers::pi_v<long double> * e / n;
  return {float(std::cos(theta)), float(std::sin(theta))};
}

// The 8-point butterflies of the passes, inputs a_0 ... a_7, as their Parts write them.
enum class Eight {
  // A_r = a_r + a_(r+4), d_r = a_r - a_(r+4); p = h d1 - h d3 and q = h d1 + h d3, h d3 rounded;
  // (d0 +- p) and (d2 +- q) meet through one turn each.
  sums,
  // M2 = a_6 - a_2, M3 = a_7 - a_3, R1 = P3 - P1; G = h M1 + h M3, F = h M3 - h M1, each turned
  // value subtracted from the first output of its pair.
  upper_reversed,
  // The 4-point transforms E of the even and O of the odd points, O_1 and O_3 turned by their
  // parts' sum and difference times h and -h.
  turned_sums,
  // h d1 - i h d3 and h d1 + i h d3 from the rounded products, times 1 - i and 1 + i.
  one_minus_i,
  // t = h (a_7 - a_3) rounded, u = h d1 + t, v = -h d1 + t; (d0 +- u) +- i (v -+ d2). Scaled, the
  // odd sums' difference as s_3 - s_1.
  rotated_together,
  rotated_together_scaled,
  // The 4-point transforms of the even and of the odd points, outputs 1 and 3 of both times
  // (1, w8) and (1, w8^3) as twiddle products with the sine fused, output 2 of the odd one turned.
  twiddled_halves,
};

// z (cos + sign i sin) with the cosine product rounded and the sine products fused, the sine lanes
// (sin, 0 - sin).
C sine_fused_twiddle(C z, float cosine, float sine, int sign) {
  const float re = z.re * cosine, im = z.im * cosine, negated = 0.0f - sine;
  return sign < 0 ? C{std::fma(z.im, sine, re), std::fma(z.re, negated, im)}
                  : C{std::fma(-z.im, sine, re), std::fma(-z.re, negated, im)};
}

std::vector<C> eight(const C* a, int sign, Eight form, bool fuses) {
  const float h = 0.70710678118654752440f;
  const auto turn = [&](C z) { return turned(z, sign); };
  // h x + y per part, fused where the network fuses.
  const auto hx_plus = [&](C x, C y) {
    return C{fused(fuses, h, x.re, y.re), fused(fuses, h, x.im, y.im)};
  };
  const auto counter = [&](C z) { return turned(z, -sign); };
  std::vector<C> y(8);
  if (form == Eight::twiddled_halves) {
    std::vector<C> even = four_point(a[0], a[2], a[4], a[6], sign);
    std::vector<C> odd = four_point(a[1], a[3], a[5], a[7], sign);
    for (const int k : {1, 3}) {
      even[k] = sine_fused_twiddle(even[k], 1, 0, sign);
      odd[k] = sine_fused_twiddle(odd[k], k == 1 ? h : -h, h, sign);
    }
    odd[2] = turn(odd[2]);
    for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
    return y;
  }
  C s[4], d[4];
  for (int r = 0; r < 4; ++r) s[r] = a[r] + a[r + 4], d[r] = a[r] - a[r + 4];
  if (form == Eight::upper_reversed) {
    const C q0 = s[0] + s[2], q1 = s[0] - s[2], r0 = s[1] + s[3], r1 = s[3] - s[1];
    const C m2 = a[6] - a[2], m3 = a[7] - a[3];
    const C h3 = real_times(h, m3);
    const C g = hx_plus(d[1], h3), f = hx_plus(C{-d[1].re, -d[1].im}, h3);
    const C s1 = d[0] + g, s2 = d[0] - g, t1 = m2 + f, t2 = f - m2;
    y[0] = q0 + r0, y[4] = q0 - r0, y[2] = q1 - turn(r1), y[6] = q1 + turn(r1);
    y[1] = s1 - turn(t1), y[7] = s1 + turn(t1), y[3] = s2 - turn(t2), y[5] = s2 + turn(t2);
    return y;
  }
  const std::vector<C> even = four_point(s[0], s[1], s[2], s[3], sign);
  for (int m = 0; m < 4; ++m) y[2 * m] = even[m];
  if (form == Eight::rotated_together || form == Eight::rotated_together_scaled) {
    if (form == Eight::rotated_together_scaled) {
      const C e1 = s[0] - s[2], f1 = s[3] - s[1];
      y[2] = e1 + counter(f1), y[6] = e1 - counter(f1);
    }
    const C t = real_times(h, a[7] - a[3]);
    const C u = hx_plus(d[1], t), v = hx_plus(C{-d[1].re, -d[1].im}, t);
    const C plus = d[0] + u, minus = d[0] - u, up = counter(v - d[2]), down = counter(v + d[2]);
    y[1] = plus + up, y[7] = plus - up, y[3] = minus + down, y[5] = minus - down;
    return y;
  }
  if (form == Eight::one_minus_i) {
    const C h1 = real_times(h, d[1]), h3 = real_times(h, d[3]);
    const C low = h1 + turn(h3), high = h1 + counter(h3);
    const C pq_low = low + turn(low), pq_high = high + counter(high);
    const C left = d[0] + turn(d[2]), right = d[0] + counter(d[2]);
    y[1] = left + pq_low, y[5] = left - pq_low, y[7] = right + pq_high, y[3] = right - pq_high;
    return y;
  }
  if (form == Eight::sums) {
    const C h3 = real_times(h, d[3]);
    const C p = hx_plus(d[1], C{-h3.re, -h3.im}), q = hx_plus(d[1], h3);
    const C plus = d[0] + p, minus = d[0] - p, up = turn(d[2] + q), down = turn(d[2] - q);
    y[1] = plus + up, y[7] = plus - up, y[3] = minus - down, y[5] = minus + down;
    return y;
  }
  const C e1 = d[0] + turn(d[2]), e3 = d[0] - turn(d[2]);
  const C o1 = d[1] + turn(d[3]), o3 = d[1] - turn(d[3]);
  const C t1 = real_times(h, o1 + turn(o1)), t3 = real_times(-h, o3 - turn(o3));
  y[1] = e1 + t1, y[5] = e1 - t1, y[3] = e3 + t3, y[7] = e3 - t3;
  return y;
}

// The 16-point columns of 128: the first layer s_j, d_j; the even outputs from a_j = s_j + s_(j+4)
// and b_j = s_j - s_(j+4) with p, q = h b_1 -+ h b_3; the odd ones from the rotated pairs
// u_1 = k d_1 - s d_5, v_1 = k d_5 + s d_1, u_3 = s d_3 - k d_7, v_3 = s d_7 + k d_3, each first
// product rounded and the second fused, and from d_0, d_4 and h (d_2 -+ d_6), h d_6 rounded.
std::vector<C> sixteen(const C* x, int sign) {
  const float h = 0.70710678118654752440f, c = 0.92387953251128675613f,
              s8 = 0.38268343236508977173f;
  const auto turn = [&](C z) { return turned(z, sign); };
  // first times x, rounded, then `factor` y fused onto it with the sign `plus`.
  const auto pair = [](float first, C x, float factor, C y, bool plus) {
    const float f = plus ? factor : -factor;
    return C{std::fma(f, y.re, first * x.re), std::fma(f, y.im, first * x.im)};
  };
  const auto fused_by = [&](C x, C rounded, bool plus) {  // h x +- rounded
    return C{std::fma(h, x.re, plus ? rounded.re : -rounded.re),
             std::fma(h, x.im, plus ? rounded.im : -rounded.im)};
  };
  C s[8], d[8], a[4], b[4];
  for (int j = 0; j < 8; ++j) s[j] = x[j] + x[j + 8], d[j] = x[j] - x[j + 8];
  for (int j = 0; j < 4; ++j) a[j] = s[j] + s[j + 4], b[j] = s[j] - s[j + 4];
  const C h3 = real_times(h, b[3]), p = fused_by(b[1], h3, false), q = fused_by(b[1], h3, true);
  const C u1 = pair(c, d[1], s8, d[5], false), v1 = pair(c, d[5], s8, d[1], true);
  const C u3 = pair(s8, d[3], c, d[7], false), v3 = pair(s8, d[7], c, d[3], true);
  const C h6 = real_times(h, d[6]), m = fused_by(d[2], h6, false), n = fused_by(d[2], h6, true);
  const C e = d[0] + m, e2 = d[0] - m, f = d[4] + n, f2 = d[4] - n;
  const C g = u1 + u3, g2 = u1 - u3, k = v1 + v3, k2 = v1 - v3;
  std::vector<C> y(16);
  const C a02 = a[0] + a[2], a13 = a[1] + a[3], m02 = a[0] - a[2], m13 = a[1] - a[3];
  y[0] = a02 + a13, y[8] = a02 - a13, y[4] = m02 + turn(m13), y[12] = m02 - turn(m13);
  const C bp = b[0] + p, bm = b[0] - p, bq = b[2] + q, qb = q - b[2];
  y[2] = bp + turn(bq), y[14] = bp - turn(bq), y[6] = bm + turn(qb), y[10] = bm - turn(qb);
  y[1] = (e + g) + turn(f + k), y[15] = (e + g) - turn(f + k);
  y[9] = (e - g) + turn(f - k), y[7] = (e - g) - turn(f - k);
  y[3] = (e2 + k2) - turn(f2 - g2), y[13] = (e2 + k2) + turn(f2 - g2);
  y[5] = (e2 - k2) + turn(f2 + g2), y[11] = (e2 - k2) - turn(f2 + g2);
  return y;
}

// Which outputs k = 0 of the columns j > 0, and of column 0, are multiplied by 1 + 0i.
enum class Units { column_zero, column_one, later_columns, none };

bool multiplied(Units units, int j, int k) {
  if (j * k != 0) return true;
  switch (units) {
    case Units::column_zero: return j == 0 && k > 0;
    case Units::column_one: return j == 1 && k == 0;
    case Units::later_columns: return j > 0 && k == 0;
    default: return false;
  }
}

// The model of one transform by columns: n = r1 x r2, column j holding x_(j + r2 r); the first
// pass, the twiddles w^(jk), the second pass, whose output m is X_(k + r1 m).
struct Scheme {
  Eight first, rows;
  Units units;
  bool split;  // twiddles by the stored -sin, else by the interleaved (sin, -sin)
  bool fuses;
  int r1 = 0;                        // 8 for 64, else 4; 16 the 16-point columns of 128
  bool sine_fused = false;           // the interleaved twiddles' cosine products rounded
  std::optional<Eight> scaled_rows;  // the rows of the scaled members where they differ
};

std::vector<C> columns_model(const std::vector<C>& x, int sign, const Scheme& scheme, bool scaled) {
  const int n = int(x.size()), r1 = scheme.r1 ? scheme.r1 : n == 64 ? 8 : 4, r2 = n / r1;
  const Eight rows = scaled && scheme.scaled_rows ? *scheme.scaled_rows : scheme.rows;
  std::vector<std::vector<C>> y(r2);
  for (int j = 0; j < r2; ++j) {
    std::vector<C> column(r1);
    for (int r = 0; r < r1; ++r) column[r] = x[j + r2 * r];
    y[j] = r1 == 4    ? four_point(column[0], column[1], column[2], column[3], sign)
           : r1 == 16 ? sixteen(column.data(), sign)
                      : eight(column.data(), sign, scheme.first, scheme.fuses);
    for (int k = 0; k < r1; ++k) {
      if (!multiplied(scheme.units, j, k)) continue;
      const Angle w = angle_of(j * k, n);
      const C z = y[j][k];
      if (scheme.sine_fused) {
        y[j][k] = sine_fused_twiddle(z, w.cosine, w.sine, sign);
      } else if (scheme.split) {
        // re cos - (-sin) im and im cos + (-sin) re forward, the products by -sin rounded.
        const float wi = 0.0f - w.sine, by_im = wi * z.im, by_re = wi * z.re;
        y[j][k] = sign < 0 ? C{fused(scheme.fuses, w.cosine, z.re, -by_im),
                               fused(scheme.fuses, w.cosine, z.im, by_re)}
                           : C{fused(scheme.fuses, w.cosine, z.re, by_im),
                               fused(scheme.fuses, w.cosine, z.im, -by_re)};
      } else {
        // z cos + (im sin, re (0 - sin)) forward, z cos minus that backward.
        const float re = z.im * w.sine, im = z.re * (0.0f - w.sine);
        const float sign_of = sign < 0 ? 1.0f : -1.0f;
        y[j][k] = {fused(scheme.fuses, w.cosine, z.re, sign_of * re),
                   fused(scheme.fuses, w.cosine, z.im, sign_of * im)};
      }
    }
  }
  std::vector<C> out(n);
  for (int k = 0; k < r1; ++k) {
    std::vector<C> row(r2);
    for (int j = 0; j < r2; ++j) row[j] = y[j][k];
    const std::vector<C> z = r2 == 8 ? eight(row.data(), sign, rows, scheme.fuses)
                                     : four_point(row[0], row[1], row[2], row[3], sign);
    for (int m = 0; m < r2; ++m) out[k + r1 * m] = z[m];
  }
  return out;
}

// Signed zeros, with an impulse or none, an impulse at x_0, or a constant or alternating part,
// whose other outputs are exact zeros. The signs are drawn for each point, or alike down each
// column j mod 8 or along each row j / 8 of the columns, or for each part alone, so that negative
// zeros also survive the sums of the first pass.
std::vector<std::vector<float>> inputs(int n) {
  std::mt19937 bits(32 + n);
  std::vector<std::vector<float>> all;
  for (int pattern = 0; pattern < 4096; ++pattern) {
    std::vector<float> x(2 * n);
    const unsigned drawn = bits();
    for (int j = 0; j < n; ++j) {
      for (int part = 0; part < 2; ++part) {
        const int family = pattern % 4;
        const int key = family == 0   ? int(bits() % 32)
                        : family == 1 ? j % 8
                        : family == 2 ? j / 8
                                      : 0;
        x[2 * j + part] = drawn >> (2 * key + part) % 32 & 1 ? -0.0f : 0.0f;
      }
    }
    switch (pattern / 4 % 4) {
      case 1: x[bits() % (2 * n)] = 1; break;
      case 2: x[0] = 1; break;
      case 3:
        for (int j = 0; j < n; ++j)
          x[2 * j + pattern / 16 % 2] = pattern / 32 % 2 && j % 2 ? -1 : 1;
        break;
      default: break;
    }
    all.push_back(x);
  }
  return all;
}

// Whether the zero outputs of the member at `order` have the signs of `scheme`; the scale 1/2 is
// exact and keeps every sign.
void expect_zero_signs(const primitives::VrxCdlFftTable<float>& table, int order, bool split,
                       const Scheme& scheme, const std::string& name) {
  const int n = 1 << order;
  int reported = 0;
  for (const std::vector<float>& x : inputs(n)) {
    std::vector<C> z(n);
    for (int j = 0; j < n; ++j) z[j] = {x[2 * j], x[2 * j + 1]};
    for (const int sign : {-1, 1}) {
      for (const bool scaled : {false, true}) {
        const std::vector<C> model = columns_model(z, sign, scheme, scaled);
        std::vector<float> want(2 * n);
        for (int k = 0; k < n; ++k) want[2 * k] = model[k].re, want[2 * k + 1] = model[k].im;
        const std::vector<float> y =
            run_member(table, order, split, sign, half_if<float>(scaled), x);
        if (!same_zeros(y, want) && reported++ < 3)
          ADD_FAILURE() << name << (split ? " split " : " complex ")
                        << (sign < 0 ? "forward " : "backward ") << n << (scaled ? " scaled" : "")
                        << "\n in   " << shown(x) << "\n got  " << shown(y) << "\n want "
                        << shown(want);
      }
    }
  }
}

bool fuses(Variant variant) { return variant <= Variant::v2; }

// The complex 32 of AVX2 to SSE2: 4 x 8, the rows by the reversed upper differences, by the sums
// on SSE2; the unit twiddles of column 0 (AVX2, AVX), of output 0 of column 1 (SSE4.2, SSE2) or
// none (SSSE3).
TEST(SingleSigns, Complex32) {
  const Variant v = running();
  if (v == Variant::v1) GTEST_SKIP() << "AVX-512's 32 is its own";
  const Units units = v <= Variant::v3   ? Units::column_zero
                      : v == Variant::v5 ? Units::none
                                         : Units::column_one;
  const Eight rows = v == Variant::v6 ? Eight::sums : Eight::upper_reversed;
  expect_zero_signs(*primitives::vrx_cdl_fft_table<float>.of(v), 5, false,
                    {Eight::sums, rows, units, false, fuses(v)}, "single");
}

// The split 32 of AVX2 to SSE2: every column's outputs 1 to 3 twiddled by the stored -sin, the
// rows by the sums (AVX2, AVX) or by the turned sums; the split 64 of AVX2 and AVX: both passes by
// the reversed upper differences, outputs 0 of the columns j > 0 times 1 + 0i.
TEST(SingleSigns, Split32And64) {
  const Variant v = running();
  if (v == Variant::v1) GTEST_SKIP() << "AVX-512's split 32 and 64 are its own";
  const auto& table = *primitives::vrx_cdl_fft_table<float>.of(v);
  const Eight rows = v <= Variant::v3 ? Eight::sums : Eight::turned_sums;
  expect_zero_signs(table, 5, true, {Eight::sums, rows, Units::column_zero, true, fuses(v)},
                    "single");
  if (table.split_orders > 6) {
    expect_zero_signs(
        table, 6, true,
        {Eight::upper_reversed, Eight::upper_reversed, Units::later_columns, true, fuses(v)},
        "single");
  }
}

// AVX-512's complex 32 by 8-point columns of twiddled halves and 4-point rows, its 64 by 8 x 8
// with the turns 1 -+ i, every later column twiddled with the sine fused, outputs 0 too; its split
// 32 and 64 with the rows rotated together, scaled with s_3 - s_1; its 128 of both layouts by
// 16-point columns of rotated pairs and 8-point rows by the turns. As AVX2 builds them.
TEST(SingleSigns, Widest3264) {
  if (running() != Variant::v2) GTEST_SKIP() << "AVX-512's templates are probed on AVX2";
  const auto& table = *single_probe.of(Variant::v2);
  const Eight fine = Eight::twiddled_halves, turns = Eight::one_minus_i;
  expect_zero_signs(table, 5, false, {fine, Eight{}, Units::later_columns, false, true, 8, true},
                    "widest");
  expect_zero_signs(table, 6, false, {turns, turns, Units::later_columns, false, true, 8, true},
                    "widest");
  const Eight together = Eight::rotated_together, scaled = Eight::rotated_together_scaled;
  expect_zero_signs(table, 5, true,
                    {Eight::sums, together, Units::column_zero, true, true, 4, false, scaled},
                    "widest");
  expect_zero_signs(table, 6, true,
                    {together, together, Units::later_columns, true, true, 8, false, scaled},
                    "widest");
  for (const bool split : {false, true}) {
    expect_zero_signs(table, 7, split,
                      {Eight{}, turns, Units::later_columns, false, true, 16, true}, "widest");
  }
}

// AVX-512's split backward 32 and 64 are its forward ones with the parts exchanged, bit for bit,
// the signs of zeros included.
TEST(SingleSigns, WidestSplitBackwardIsForwardWithThePartsExchanged) {
  if (running() != Variant::v2) GTEST_SKIP() << "AVX-512's templates are probed on AVX2";
  const auto& table = *single_probe.of(Variant::v2);
  const auto exchanged = [](std::vector<float> values) {
    for (std::size_t j = 0; j < values.size(); j += 2) std::swap(values[j], values[j + 1]);
    return values;
  };
  for (const int order : {5, 6}) {
    std::vector<std::vector<float>> all = inputs(1 << order);
    std::mt19937 bits(order);
    std::uniform_real_distribution<float> values(-1, 1);
    for (std::vector<float>& x : std::vector<std::vector<float>>(16, all[0])) {
      for (float& value : x) value = values(bits);
      all.push_back(x);
    }
    int reported = 0;
    for (const std::vector<float>& x : all) {
      for (const bool scaled : {false, true}) {
        const std::vector<float> backward =
            run_member(table, order, true, 1, half_if<float>(scaled), x);
        const std::vector<float> forward =
            exchanged(run_member(table, order, true, -1, half_if<float>(scaled), exchanged(x)));
        bool alike = true;
        for (std::size_t k = 0; k < x.size(); ++k) {
          alike = alike && std::bit_cast<std::uint32_t>(backward[k]) ==
                               std::bit_cast<std::uint32_t>(forward[k]);
        }
        if (!alike && reported++ < 3)
          ADD_FAILURE() << "split " << (1 << order) << (scaled ? " scaled" : "") << "\n in   "
                        << shown(x) << "\n bwd  " << shown(backward) << "\n fwd  "
                        << shown(forward);
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
