#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <vector>

#include "primitives/stages/extended_twiddled.h"
#include "service/dispatch.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

template <class T>
using Stage = typename primitives::VrxExtendedTwiddled<T>::Stage;

// Complex values per group of 64 bytes.
template <class T>
constexpr std::uint32_t group = 32 / sizeof(T);

template <class T>
std::uint32_t table_scalars(int radix, std::uint32_t m) {
  return 2 * group<T> * (radix - 1) * ((m + group<T> - 1) / group<T>);
}

// W(t, j) in whole groups of columns, row t's run after row t - 1's; the padding is NaN, which
// must never reach an output. With `ones`, every twiddle is 1.
template <class T>
std::vector<T> stage_twiddles(int radix, std::uint32_t m, bool ones = false) {
  std::vector<T> table(table_scalars<T>(radix, m), std::numeric_limits<T>::quiet_NaN());
  for (std::uint32_t j = 0; j < m; ++j) {
    for (int t = 1; t < radix; ++t) {
      const Exact w =
          ones ? Exact(1)
               : root_of_unity(-std::int64_t{t} * std::int64_t{j}, std::int64_t{radix} * m);
      const std::size_t at = 2 * (group<T> * ((radix - 1) * (j / group<T>)+(t - 1)) + j % group<T>);
      table[at] = static_cast<T>(w.real());
      table[at + 1] = static_cast<T>(w.imag());
    }
  }
  return table;
}

// The stage formula in long double, with the twiddles as stored.
template <class T>
Signal stage_model(int radix, bool forward, std::uint32_t m, std::uint32_t count,
                   const std::vector<T>& x, const std::vector<T>& table) {
  Signal y(std::size_t{count} * radix * m);
  const int sign = forward ? -1 : 1;
  for (std::uint32_t b = 0; b < count; ++b) {
    for (std::uint32_t j = 0; j < m; ++j) {
      for (int k = 0; k < radix; ++k) {
        Exact sum = 0;
        for (int t = 0; t < radix; ++t) {
          const std::size_t at = (std::size_t{b} * radix + t) * m + j;
          Exact value(x[2 * at], x[2 * at + 1]);
          if (t > 0) {
            const std::size_t w =
                2 * (group<T> * ((radix - 1) * (j / group<T>)+(t - 1)) + j % group<T>);
            const Exact twiddle(table[w], table[w + 1]);
            value *= forward ? twiddle : std::conj(twiddle);
          }
          sum += value * root_of_unity(sign * t * k, radix);
        }
        y[(std::size_t{b} * radix + k) * m + j] = sum;
      }
    }
  }
  return y;
}

template <class T>
std::vector<T> run(Stage<T>* stage, std::uint32_t m, std::uint32_t count, const std::vector<T>& x,
                   const std::vector<T>& table, std::size_t slack = 0, bool in_place = false) {
  const GuardedArray<T> src(x, slack), tw(table);
  const GuardedArray<T> dst(std::vector<T>(x.size(), T(-7)), slack);
  stage(src.data(), in_place ? src.data() : dst.data(), m, count, tw.data());
  return in_place ? src.values() : dst.values();
}

bool fusing() { return zor_serv_processor_variant() <= Variant::v2; }

template <class T>
class ExtendedTwiddledStages : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(ExtendedTwiddledStages, Precisions);

// Every radix and direction over the column counts around a group, in one and in three blocks:
// the stage formula, and the same bits in place, off a 64-byte boundary and block by block. The
// arrays end at an unmapped page and the table holds whole groups only.
TYPED_TEST(ExtendedTwiddledStages, FollowTheStageFormulaOnTheirColumnsAlone) {
  using T = TypeParam;
  const auto& stages = *primitives::vrx_extended_twiddled<T>.get();
  constexpr std::uint32_t g = group<T>;
  const std::vector<std::uint32_t> counts_of_columns = {1,     2,         3,         g - 1, g,
                                                        g + 1, 2 * g - 1, 2 * g + 3, 3 * g};
  for (int radix = 2; radix < primitives::vrx_extended_radices; ++radix) {
    for (const bool forward : {true, false}) {
      Stage<T>* stage = stages.stages[forward ? 0 : 1][radix];
      if (!stage) continue;
      for (const std::uint32_t m : counts_of_columns) {
        SCOPED_TRACE(testing::Message()
                     << "radix " << radix << (forward ? " forward" : " backward") << ", m " << m);
        const std::vector<T> table = stage_twiddles<T>(radix, m);
        const std::uint32_t count = 3;
        const std::size_t block = 2 * static_cast<std::size_t>(radix) * m;
        const std::vector<T> x = random_values<T>(count * block, radix * 100 + m);
        const std::vector<T> y = run(stage, m, count, x, table);
        const double error = relative_error(interleaved_signal(y.data(), y.size() / 2),
                                            stage_model(radix, forward, m, count, x, table));
        EXPECT_LE(error, transform_tolerance<T>(8, radix));
        EXPECT_TRUE(same_bits(run(stage, m, count, x, table, 0, true), y));
        EXPECT_TRUE(same_bits(run(stage, m, count, x, table, 2), y));
        for (std::uint32_t b = 0; b < count; ++b) {
          const std::vector<T> one(x.begin() + b * block, x.begin() + (b + 1) * block);
          EXPECT_TRUE(
              same_bits(run(stage, m, 1, one, table),
                        std::vector<T>(y.begin() + b * block, y.begin() + (b + 1) * block)));
        }
      }
    }
  }
}

// With no columns or no blocks nothing is read or written: the arrays are empty and end at an
// unmapped page.
TYPED_TEST(ExtendedTwiddledStages, DoNothingWithoutColumnsOrBlocks) {
  using T = TypeParam;
  const auto& stages = *primitives::vrx_extended_twiddled<T>.get();
  const GuardedArray<T> nothing(0);
  for (int radix = 2; radix < primitives::vrx_extended_radices; ++radix) {
    for (Stage<T>* stage : {stages.stages[0][radix], stages.stages[1][radix]}) {
      if (!stage) continue;
      const GuardedArray<T> table(stage_twiddles<T>(radix, 5));
      stage(nothing.data(), nothing.data(), 0, 3, nothing.data());
      stage(nothing.data(), nothing.data(), 5, 0, table.data());
    }
  }
}

// What a check feeds one column, with all twiddles 1.
enum class Input { impulse, constant, alternating };

template <class T>
std::vector<T> check_input(int radix, Input input) {
  std::vector<T> x(2 * radix, T(0));
  for (int t = 0; t < radix; ++t) {
    if (input == Input::impulse) x[2 * t] = t == 1;
    if (input == Input::constant) x[2 * t] = 1;
    if (input == Input::alternating) x[2 * t] = t % 2 ? -1 : 1;
  }
  return x;
}

// The networks' check values, exact: the forward rows as listed, backward their conjugates.
TYPED_TEST(ExtendedTwiddledStages, GiveTheirNetworksCheckValues) {
  using T = TypeParam;
  using C = std::complex<T>;
  const bool single = sizeof(T) == 4;
  const T k3 = single ? 0.8660254f : 0.8660254037844386;
  const T c5 = single ? 0.309017f : 0.30901699437494745;
  const T c5_2 = single ? -0.809017f : -0.8090169943749473;
  const T s5 = single ? 0.95105654f : 0.9510565162951535;
  const T s5_2 = single ? 0.58778524f : 0.5877852522924732;
  const T h = single ? 0.70710677f : 0.7071067811865476;
  const T half = 0.5;
  // Row 0 of R and zeros elsewhere.
  const auto one_value = [](int radix, int row) {
    std::vector<C> rows(radix);
    rows[row] = T(radix);
    return rows;
  };
  struct Check {
    int radix;
    Input input;
    std::vector<C> rows;
    // Bits of the variants that fuse, which alone run these stages.
    bool fused = false;
    bool double_only = false;
  };
  std::vector<Check> checks = {
      {2, Input::impulse, {{1, 0}, {-1, 0}}},
      {3, Input::impulse, {{1, 0}, {-half, -k3}, {-half, k3}}},
      {4, Input::impulse, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
      {5, Input::impulse, {{1, 0}, {c5, -s5}, {c5_2, -s5_2}, {c5_2, s5_2}, {c5, s5}}},
      {6, Input::impulse, {{1, 0}, {half, -k3}, {-half, -k3}, {-1, 0}, {-half, k3}, {half, k3}}},
      {8, Input::impulse, {{1, 0}, {h, -h}, {0, -1}, {-h, -h}, {-1, 0}, {-h, h}, {0, 1}, {h, h}}},
      {10, Input::alternating, one_value(10, 5), true},
  };
  for (const int radix : {2, 3, 4, 6, 8})
    checks.push_back({radix, Input::constant, one_value(radix, 0)});
  for (const int radix :
       single ? std::vector<int>{9, 10, 15, 16} : std::vector<int>{9, 10, 12, 16}) {
    checks.push_back({radix, Input::constant, one_value(radix, 0), true});
  }
  {
    // The cosine chains of 14 leave 2^-50 in the even rows.
    std::vector<C> rows = one_value(14, 0);
    for (int k = 2; k < 14; k += 2) rows[k] = T(8.881784197001252e-16);
    checks.push_back({14, Input::constant, rows, true, true});
    const std::vector<C> upper = {{1, 0},
                                  {0.9135454576426009, -0.4067366430758002},
                                  {0.6691306063588582, -0.7431448254773942},
                                  {0.30901699437494745, -0.9510565162951535},
                                  {-0.10452846326765343, -0.9945218953682732},
                                  {-0.5, -0.8660254037844386},
                                  {-0.8090169943749475, -0.587785252292473},
                                  {-0.9781476007338057, -0.20791169081775931}};
    rows = upper;
    for (int k = 8; k < 15; ++k) rows.push_back(std::conj(upper[15 - k]));
    checks.push_back({15, Input::impulse, rows, true, true});
  }
  const auto& stages = *primitives::vrx_extended_twiddled<T>.get();
  for (const Check& check : checks) {
    if ((check.fused && !fusing()) || (check.double_only && single)) continue;
    for (const bool forward : {true, false}) {
      Stage<T>* stage = stages.stages[forward ? 0 : 1][check.radix];
      if (!stage) continue;
      const std::vector<T> y = run(stage, 1, 1, check_input<T>(check.radix, check.input),
                                   stage_twiddles<T>(check.radix, 1, true));
      for (int k = 0; k < check.radix; ++k) {
        const C expected = forward ? check.rows[k] : std::conj(check.rows[k]);
        EXPECT_EQ(C(y[2 * k], y[2 * k + 1]), expected)
            << "radix " << check.radix << (forward ? " forward" : " backward") << ", row " << k;
      }
    }
  }
}

// Output 0 of 11 adds the pair sums from the last forward and from the centre backward: with
// x_1 = -x_2 = 2^(digits) the forward sum keeps x_0 = 1 and the backward one loses it.
TYPED_TEST(ExtendedTwiddledStages, SumOutputZeroOfElevenInTheirDirectionsOrder) {
  using T = TypeParam;
  const auto& stages = *primitives::vrx_extended_twiddled<T>.get();
  std::vector<T> x(22, T(0));
  x[0] = 1;
  x[2] = std::ldexp(T(1), std::numeric_limits<T>::digits);
  x[4] = -x[2];
  const std::vector<T> table = stage_twiddles<T>(11, 1, true);
  EXPECT_EQ(run(stages.stages[0][11], 1, 1, x, table)[0], T(1));
  EXPECT_EQ(run(stages.stages[1][11], 1, 1, x, table)[0], T(0));
}

// The 6, 7, 8, 9, 11, 12 and 16 of both precisions and directions in the order of their operands,
// and single precision's 3, 5 and 14 with their turns from zero, bit for bit against their models
// after the products with twiddles 1 + 0i, formed as the stages form them: the 8 takes x_7 - x_3,
// and single precision's backward one reverses its even half's difference; the 9 takes x_6 - x_3;
// the 11 takes x_(11-j) - x_j forward, and single precision's backward too; the 16 goes by radix-2
// splits and takes r_2 - r_0 in the sine halves of outputs 3 and 5; the 6 takes x_4 - x_1 and a
// backward one reverses its sine differences; the 7 takes its differences from the later points
// forward and nests its third sine chain; single precision's 12 takes group 3's difference as
// b - c.
TYPED_TEST(ExtendedTwiddledStages, TakeTheirOperandsInTheirOrder) {
  using T = TypeParam;
  const auto& stages = *primitives::vrx_extended_twiddled<T>.get();
  const bool single = sizeof(T) == 4;
  const FusedSteps<T> steps{fusing()};
  // cos 1, cos 2 and minus sin 1, sin 2 of 2 pi k / 5 as stored.
  const T five_factors[4] = {T(0.309017f), T(-0.809017f), T(-0.95105654f), T(-0.58778524f)};
  for (const int radix : {3, 5, 6, 7, 8, 9, 11, 12, 14, 16}) {
    const std::vector<T> table = stage_twiddles<T>(radix, 1, true);
    const T sine = table[1];
    for (const bool forward : {true, false}) {
      // Single precision's 3, 5 and 14 form i z from zero; double precision's 3 and 5 leave the
      // form open, its 14 is a network of its own, and the backward 14 leaves the orientation of
      // its differences open.
      if ((radix == 3 || radix == 5 || radix == 14) && (!single || (radix == 14 && !forward)))
        continue;
      SCOPED_TRACE(testing::Message() << "radix " << radix << (forward ? "" : " backward"));
      const int sign = forward ? -1 : 1;
      const auto model = [&](std::vector<Cx<T>> x) {
        for (int t = 1; t < radix; ++t) {
          const Cx<T> z = x[t];
          x[t] = forward ? Cx<T>{z.re - sine * z.im, z.im + sine * z.re}
                         : Cx<T>{z.re + sine * z.im, z.im - sine * z.re};
        }
        if (radix == 3)
          return fused_three_model(x, sign, TurnModel::from_zero, steps, T(-0.86602539f));
        if (radix == 5) return fused_five_model(x, sign, TurnModel::from_zero, steps, five_factors);
        if (radix == 14) return fourteen_by_sevens_model(x, TurnModel::from_zero, steps);
        if (radix == 8)
          return fused_eight_model(
              x, sign, single ? EightText::single_twiddled : EightText::double_twiddled, steps);
        if (radix == 9) return fused_nine_model(x, sign, false, steps, fused_h<T>);
        if (radix == 11) return fused_eleven_model(x, sign, forward || single, !forward, steps);
        if (radix == 16) return fused_sixteen_model(x, sign, SixteenText::twiddled, steps);
        if (radix == 6) return fused_six_model(x, sign, true, steps, fused_h<T>);
        if (radix == 7)
          return fused_seven_model(x, sign, forward, true, steps, fused_seven_factors<T>);
        return single ? twelve_by_classes_model(x, sign, steps, fused_h<T>)
                      : twelve_by_differences_model(x, sign, steps, fused_h<T>);
      };
      // One column in as many blocks as inputs.
      const auto inputs = cancelling_inputs<T>(radix, 4000, radix + forward);
      std::vector<T> x;
      for (const auto& points : inputs) {
        const std::vector<T> scalars = scalars_of(points);
        x.insert(x.end(), scalars.begin(), scalars.end());
      }
      const std::uint32_t count = static_cast<std::uint32_t>(inputs.size());
      const std::vector<T> y = run(stages.stages[forward ? 0 : 1][radix], 1, count, x, table);
      int differing = 0;
      for (std::size_t b = 0; b < inputs.size(); ++b) {
        const std::vector<T> got(y.begin() + 2 * radix * b, y.begin() + 2 * radix * (b + 1));
        const std::vector<T> want = scalars_of(model(inputs[b]));
        if (!same_bits(got, want) && ++differing <= 3)
          ADD_FAILURE() << "input" << shown(scalars_of(inputs[b])) << "\n got " << shown(got)
                        << "\nwant " << shown(want);
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

// Every radix from 2 to 16 has its stage in both directions and precisions.
TYPED_TEST(ExtendedTwiddledStages, CoverEveryRadixUpTo16) {
  const auto& stages = *primitives::vrx_extended_twiddled<TypeParam>.get();
  for (int radix = 2; radix < primitives::vrx_extended_radices; ++radix) {
    EXPECT_NE(stages.stages[0][radix], nullptr) << radix;
    EXPECT_NE(stages.stages[1][radix], nullptr) << radix;
  }
}

}  // namespace
}  // namespace zor::test
