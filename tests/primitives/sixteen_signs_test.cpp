// The signs of the exact zeros of the 16-point codelets by columns, single precision on every
// variant, the split double 16 of AVX2 and AVX, AVX-512's own 16 and its split 8 through the probes
// of its templates, against scalar models of their networks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "primitives/codelets/tables.h"
#include "tests/primitives/double_probe.h"
#include "tests/primitives/single_probe.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using primitives::VrxCdlDftTable;

Variant running() { return zor_serv_processor_variant(); }

// Which product of a twiddle fuses into its sum: none, z cos (the sine products rounded) or z sin.
enum class Fuse { none, cosine, sine };

// The lanes of a twiddle's sines where the angle is 0. A twiddle takes z cos + (zi a, zr b)
// forward and subtracts the sine term backward, (a, b) = (sin, -sin) for a nonzero sine; at a zero
// sine the negation of +0 gives (+0, -0), a row of minus sines that stores +0 gives (-0, +0), and
// a row of lane sines that stores +0 throughout gives (+0, +0).
enum class ZeroSines { negated, stored_minus, stored_lanes };

template <class T>
struct Twiddle {
  T cosine, sine;
};

// exp(-2 pi i e / 16) as cos - i sin, for the exponents of the 4 x 4 networks.
template <class T>
Twiddle<T> sixteenth(int e) {
  const T h = T(0.70710678118654752440L), c8 = T(0.92387953251128675613L),
          s8 = T(0.38268343236508977173L);
  switch (e) {
    case 0: return {T(1), T(0)};
    case 1: return {c8, s8};
    case 2: return {h, h};
    case 3: return {s8, c8};
    case 4: return {T(0), T(1)};
    case 6: return {-h, h};
    default: return {-c8, -s8};  // 9
  }
}

// z times w forward, times its conjugate backward, as the network forms the product.
template <class T>
Cx<T> twiddled(Cx<T> z, Twiddle<T> w, int sign, Fuse fuse, ZeroSines zeros) {
  T a = w.sine, b = -w.sine;
  if (w.sine == 0 && zeros == ZeroSines::stored_minus) a = -T(0), b = T(0);
  if (w.sine == 0 && zeros == ZeroSines::stored_lanes) a = b = T(0);
  const bool add = sign < 0;
  if (fuse == Fuse::cosine) {
    const T re = z.im * a, im = z.re * b;
    return {std::fma(z.re, w.cosine, add ? re : -re), std::fma(z.im, w.cosine, add ? im : -im)};
  }
  const T re = z.re * w.cosine, im = z.im * w.cosine;
  if (fuse == Fuse::sine) {
    return {std::fma(add ? z.im : -z.im, a, re), std::fma(add ? z.re : -z.re, b, im)};
  }
  return add ? Cx<T>{re + z.im * a, im + z.re * b} : Cx<T>{re - z.im * a, im - z.re * b};
}

// Which entries with j k = 0 a 4 x 4 network multiplies by 1 + 0i: column 0 of the rows k > 0,
// entry (j, k) = (1, 0) alone, or none.
enum class Units { column_zero, row_zero_column_one, none };

struct ColumnsForm {
  Units units;
  Fuse fuse;
  ZeroSines zeros;
  // Whether w16^4 is an exact turn rather than a product by (0, 1).
  bool quarter_turn = false;
};

// 4 x 4 by columns: the 4-point transforms of x_j, x_(j + 4), x_(j + 8), x_(j + 12), every
// entry with j k > 0 and the units times its twiddle w16^(jk) as a product, the 4-point
// transforms of the rows k, whose outputs m are X_(k + 4 m).
template <class T>
std::vector<Cx<T>> by_columns_model(const std::vector<Cx<T>>& x, int sign, ColumnsForm form) {
  Cx<T> g[4][4];  // g[k][j]
  for (int j = 0; j < 4; ++j) {
    const std::vector<Cx<T>> column = four_point(x[j], x[j + 4], x[j + 8], x[j + 12], sign);
    for (int k = 0; k < 4; ++k) g[k][j] = column[k];
  }
  for (int k = 0; k < 4; ++k) {
    for (int j = 0; j < 4; ++j) {
      const bool unit = form.units == Units::column_zero           ? j == 0 && k > 0
                        : form.units == Units::row_zero_column_one ? j == 1 && k == 0
                                                                   : false;
      if (j * k == 4 && form.quarter_turn) {
        g[k][j] = turned(g[k][j], sign);
      } else if (j * k > 0 || unit) {
        g[k][j] = twiddled(g[k][j], sixteenth<T>(j * k), sign, form.fuse, form.zeros);
      }
    }
  }
  std::vector<Cx<T>> y(16);
  for (int k = 0; k < 4; ++k) {
    const std::vector<Cx<T>> row = four_point(g[k][0], g[k][1], g[k][2], g[k][3], sign);
    for (int m = 0; m < 4; ++m) y[k + 4 * m] = row[m];
  }
  return y;
}

// AVX-512's split 8 by radix 2 in time: the 4-point transforms E and O of the even and the odd
// points, every value times its lane of (Tc8, Ts8) with the sine product fused, the units with
// sines of +0 in both lanes, then E_k + O_k and E_k - O_k.
template <class T>
std::vector<Cx<T>> eight_in_time_model(const std::vector<Cx<T>>& x, int sign, Fuse fuse) {
  std::vector<Cx<T>> even = four_point(x[0], x[2], x[4], x[6], sign);
  std::vector<Cx<T>> odd = four_point(x[1], x[3], x[5], x[7], sign);
  for (int k = 0; k < 4; ++k) {
    even[k] = twiddled(even[k], sixteenth<T>(0), sign, fuse, ZeroSines::stored_lanes);
    odd[k] = twiddled(odd[k], sixteenth<T>(2 * k), sign, fuse, ZeroSines::stored_lanes);
  }
  std::vector<Cx<T>> y(8);
  for (int k = 0; k < 4; ++k) y[k] = even[k] + odd[k], y[k + 4] = even[k] - odd[k];
  return y;
}

// SSE2 double's 16, 4 x 4: the 4-point transforms of the columns from a_j + c_j, d_j + sign i e_j,
// a_j - c_j and d_j - sign i e_j, with d_j = x_j - x_(j + 8) and e_j = x_(j + 4) - x_(j + 12);
// w^4 a turn, w^2 and w^6 as h z with its turn added or h z subtracted from its turn; columns 1
// and 3 at rows 1 and 3 as P + sign i Q, Q + sign i P, P + sign i Q and -Q - sign i P, P and Q the
// rotations of d and e, their P and Q parts summed across the columns before they turn; the
// 4-point transforms of the rows.
template <class T>
std::vector<Cx<T>> paired_rotations_model(const std::vector<Cx<T>>& x, int sign) {
  const T h = T(0.70710678118654752440L), c8 = T(0.92387953251128675613L),
          s8 = T(0.38268343236508977173L);
  const auto turn = [&](Cx<T> z) { return turned(z, sign); };
  const auto w2 = [&](Cx<T> z) {
    const Cx<T> u = real_times(h, z);
    return u + turn(u);
  };
  const auto w6 = [&](Cx<T> z) {
    const Cx<T> u = real_times(h, z);
    return turn(u) - u;
  };
  Cx<T> y[4][4], d[4], e[4];  // y[j][k]
  for (int j = 0; j < 4; ++j) {
    const Cx<T> a = x[j] + x[j + 8], c = x[j + 4] + x[j + 12];
    d[j] = x[j] - x[j + 8], e[j] = x[j + 4] - x[j + 12];
    y[j][0] = a + c, y[j][1] = d[j] + turn(e[j]), y[j][2] = a - c, y[j][3] = d[j] - turn(e[j]);
  }
  const Cx<T> p1 = real_times(c8, d[1]) - real_times(s8, e[1]);
  const Cx<T> q1 = real_times(s8, d[1]) + real_times(c8, e[1]);
  const Cx<T> p3 = real_times(s8, d[3]) - real_times(c8, e[3]);
  const Cx<T> q3 = real_times(c8, d[3]) + real_times(s8, e[3]);
  // (z_0, z_2) of each row and the sum z_1 + z_3 and the difference z_1 - z_3.
  const Cx<T> z[4][4] = {
      {y[0][0], y[2][0], y[1][0] + y[3][0], y[1][0] - y[3][0]},
      {y[0][1], w2(y[2][1]), (p1 + p3) + turn(q1 + q3), (p1 - p3) + turn(q1 - q3)},
      {y[0][2], turn(y[2][2]), w2(y[1][2]) + w6(y[3][2]), w2(y[1][2]) - w6(y[3][2])},
      {y[0][3], w6(y[2][3]), (q1 - q3) + turn(p1 - p3), (q1 + q3) + turn(p1 + p3)}};
  std::vector<Cx<T>> out(16);
  for (int k = 0; k < 4; ++k) {
    const Cx<T> b0 = z[k][0] + z[k][1], b1 = z[k][0] - z[k][1];
    out[k] = b0 + z[k][2], out[k + 8] = b0 - z[k][2];
    out[k + 4] = b1 + turn(z[k][3]), out[k + 12] = b1 - turn(z[k][3]);
  }
  return out;
}

// Zeros of mixed signs, alone, with an impulse among them, with an impulse at x_0, with a
// cancelling pair, or with x_j = i^(jm), whose terms cancel in all but one bin; interleaved.
template <class T>
std::vector<std::vector<T>> mixed_probes(int n) {
  std::mt19937 bits(11);
  std::vector<std::vector<T>> inputs;
  for (int pattern = 0; pattern < 3000; ++pattern) {
    std::vector<T> x(2 * n);
    for (T& value : x) value = bits() & 1 ? -T(0) : T(0);
    switch (pattern % 5) {
      case 1: x[bits() % (2 * n)] = bits() & 1 ? T(1) : T(-1); break;
      case 2: x[0] = T(1); break;
      case 3: {
        const int part = bits() % 2, first = bits() % n, second = bits() % n;
        x[2 * first + part] = T(1);
        if (second != first) x[2 * second + part] = T(-1);
        break;
      }
      case 4: {
        const int m = bits() % 4;
        const T one = bits() & 1 ? T(1) : T(-1);
        for (int j = 0; j < n; ++j) {
          const int quarter = j * m % 4;  // i^(jm): 1, i, -1, -i
          x[2 * j + quarter % 2] = quarter < 2 ? one : -one;
        }
        break;
      }
      default: break;
    }
    inputs.push_back(x);
  }
  return inputs;
}

// A member on interleaved values: direction sign, unscaled where the scale is 0.
template <class T>
using Member = std::function<std::vector<T>(const std::vector<T>& x, int sign, T scale)>;

// The complex or split member at `at` of a table; a scale of 0 runs the unscaled one.
template <class T, class Table>
Member<T> member_of(const Table& table, int at, bool split) {
  return [&table, at, split](const std::vector<T>& x, int sign, T scale) {
    return run_member(table, at, split, sign, scale != 0 ? std::optional(scale) : std::nullopt, x);
  };
}

template <class T, class Table>
Member<T> complex_of(const Table& table, int at) {
  return member_of<T>(table, at, false);
}

template <class T, class Table>
Member<T> split_of(const Table& table, int at) {
  return member_of<T>(table, at, true);
}

// Every zero of the model's outputs is the same zero in the member's, in both directions, scaled
// and not.
template <class T, class Model>
void expect_zero_signs(const std::string& name, int n, const Member<T>& member, Model model) {
  int reported = 0;
  for (const std::vector<T>& x : mixed_probes<T>(n)) {
    std::vector<Cx<T>> z(n);
    for (int j = 0; j < n; ++j) z[j] = {x[2 * j], x[2 * j + 1]};
    for (const int sign : {-1, 1}) {
      const std::vector<Cx<T>> outputs = model(z, sign);
      std::vector<T> want(2 * n);
      for (int k = 0; k < n; ++k) want[2 * k] = outputs[k].re, want[2 * k + 1] = outputs[k].im;
      for (const bool scaled : {false, true}) {
        const std::vector<T> got = member(x, sign, scaled ? T(0.5) : T(0));
        if (!same_zeros(got, want) && reported++ < 4) {
          ADD_FAILURE() << name << (sign < 0 ? " forward" : " backward")
                        << (scaled ? " scaled" : "") << "\n in   " << shown(x) << "\n got  "
                        << shown(got) << "\n want " << shown(want);
        }
      }
    }
  }
}

template <class T>
auto columns_model(ColumnsForm form) {
  return [form](const std::vector<Cx<T>>& x, int sign) { return by_columns_model(x, sign, form); };
}

bool fuses() { return running() <= Variant::v2; }

TEST(SixteenSigns, SingleByColumns) {
  if (running() == Variant::v1) GTEST_SKIP() << "AVX-512's through its probe";
  const auto& dft = *primitives::vrx_cdl_dft_table<float>.of(running());
  const auto& fft = *primitives::vrx_cdl_fft_table<float>.of(running());
  const Fuse fuse = fuses() ? Fuse::cosine : Fuse::none;
  // AVX2 and AVX multiply column 0 by 1 + 0i, the SSE variants entry (1, 0), with sines of +0 in
  // both lanes; the split members column 0 on every variant, from rows of minus sines.
  const Units units = running() <= Variant::v3 ? Units::column_zero : Units::row_zero_column_one;
  const auto complex = columns_model<float>({units, fuse, ZeroSines::stored_lanes});
  const auto split = columns_model<float>({Units::column_zero, fuse, ZeroSines::stored_minus});
  expect_zero_signs<float>("single 16", 16, complex_of<float>(dft, 15), complex);
  expect_zero_signs<float>("single 16 by order", 16, complex_of<float>(fft, 4), complex);
  expect_zero_signs<float>("single split 16", 16, split_of<float>(dft, 15), split);
  expect_zero_signs<float>("single split 16 by order", 16, split_of<float>(fft, 4), split);
}

TEST(SixteenSigns, DoubleSplitByColumnsOnAvx) {
  if (running() != Variant::v2 && running() != Variant::v3) GTEST_SKIP() << "AVX2 and AVX";
  const auto& table = *primitives::vrx_cdl_dft_table<double>.of(running());
  const Fuse fuse = fuses() ? Fuse::cosine : Fuse::none;
  expect_zero_signs<double>("double split 16", 16, split_of<double>(table, 15),
                            columns_model<double>({Units::column_zero, fuse, ZeroSines::negated}));
}

// AVX-512's single templates, fused where the variant fuses: the complex 16 takes its sines as
// lane pairs that store a zero sine as +0 in both lanes, the split 16 from rows of minus sines that
// store their zeros as +0; the split 8 subtracts the sine terms of Ts8 backward.
TEST(SixteenSigns, Avx512SingleThroughItsTemplates) {
  if (running() == Variant::v1) GTEST_SKIP() << "its own members run";
  const auto& dft = *single_dft_probe.of(running());
  const auto& fft = *single_probe.of(running());
  const Fuse fuse = fuses() ? Fuse::cosine : Fuse::none;
  expect_zero_signs<float>(
      "AVX-512 single 16", 16, complex_of<float>(dft, 15),
      columns_model<float>({Units::column_zero, fuse, ZeroSines::stored_lanes}));
  expect_zero_signs<float>(
      "AVX-512 single split 16", 16, split_of<float>(fft, 4),
      columns_model<float>({Units::column_zero, fuse, ZeroSines::stored_minus}));
  const Fuse sine = fuses() ? Fuse::sine : Fuse::none;
  expect_zero_signs<float>("AVX-512 single split 8", 8, split_of<float>(fft, 3),
                           [sine](const std::vector<Cx<float>>& x, int sign) {
                             return eight_in_time_model(x, sign, sine);
                           });
}

// SSE2 double's complex and split 16 round as their network, and scaled round its outputs times
// the scale; their zeros take its signs.
TEST(SixteenSigns, Sse2DoubleByPairedRotations) {
  if (running() != Variant::v6) GTEST_SKIP() << "SSE2's own network";
  const auto& table = *primitives::vrx_cdl_dft_table<double>.of(running());
  const auto model = [](const std::vector<Cx<double>>& x, int sign) {
    return paired_rotations_model(x, sign);
  };
  for (const bool split : {false, true}) {
    const Member<double> member =
        split ? split_of<double>(table, 15) : complex_of<double>(table, 15);
    const std::string name = split ? "SSE2 double split 16" : "SSE2 double 16";
    expect_zero_signs<double>(name, 16, member, model);
    for (const unsigned seed : {3u, 4u}) {
      const std::vector<double> x = random_values<double>(32, seed);
      std::vector<Cx<double>> z(16);
      for (int j = 0; j < 16; ++j) z[j] = {x[2 * j], x[2 * j + 1]};
      for (const int sign : {-1, 1}) {
        const std::vector<Cx<double>> y = model(z, sign);
        std::vector<double> want(32), scaled(32);
        for (int k = 0; k < 16; ++k) want[2 * k] = y[k].re, want[2 * k + 1] = y[k].im;
        for (int k = 0; k < 32; ++k) scaled[k] = want[k] * 0.3;
        EXPECT_TRUE(same_bits(member(x, sign, 0), want)) << name << " " << sign;
        EXPECT_TRUE(same_bits(member(x, sign, 0.3), scaled)) << name << " scaled " << sign;
      }
    }
  }
}

// AVX-512's double 16 fuses the sine products: the complex one twiddles j k > 0 alone, w16^4 by a
// turn; the split one takes its sines from rows of minus sines that store their zeros as +0, as
// the split 8 stores the -sin 0 of its unit.
TEST(SixteenSigns, Avx512DoubleThroughItsTemplates) {
  if (running() == Variant::v1) GTEST_SKIP() << "its own members run";
  const auto& probe = *double_probe.of(running());
  const Fuse fuse = fuses() ? Fuse::sine : Fuse::none;
  expect_zero_signs<double>(
      "AVX-512 double 16", 16, complex_of<double>(probe, 4),
      columns_model<double>({Units::none, fuse, ZeroSines::negated, /*quarter_turn=*/true}));
  expect_zero_signs<double>(
      "AVX-512 double split 16", 16, split_of<double>(probe, 4),
      columns_model<double>({Units::column_zero, fuse, ZeroSines::stored_minus}));
  expect_zero_signs<double>(
      "AVX-512 double split 8", 8, split_of<double>(probe, 3),
      [](const std::vector<Cx<double>>& x, int sign) { return split_eight_model(x, sign, 0.0); });
}

}  // namespace
}  // namespace zor::test
