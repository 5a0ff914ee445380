// The AVX-512 first stages, run at the width of the variant in hand, against the long double DFT:
// every walk (entries gathered, columns of one entry, source positions), tails around the vector
// width, arrays that end at an unmapped page, and the values their networks must give exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "primitives/stage_kernels.h"
#include "service/dispatch.h"
#include "tests/primitives/extended_first_probe.h"
#include "tests/primitives/zero_sign_models.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using primitives::vrx_own_radices;

// How the entries of a call lie: stride s, the list, and the column counts to run.
struct Walk {
  std::int32_t stride;
  std::vector<std::uint32_t> list;  // empty: a permutation of 0 ... stride - 1
  std::vector<std::int32_t> columns;
};

// The positions 0 ... n - 1 in a scattered order.
std::vector<std::uint32_t> permutation(std::uint32_t n) {
  std::uint32_t step = 7;
  while (std::gcd(step, n) != 1) step += 2;
  std::vector<std::uint32_t> list(n);
  for (std::uint32_t e = 0; e < n; ++e) list[e] = (step * e + 3) % n;
  return list;
}

std::vector<Walk> walks(int values) {
  std::vector<std::int32_t> around;  // column counts around one and two vectors
  for (std::int32_t g = 1; g <= 2 * values + 1; ++g) around.push_back(g);
  return {
      {1, {0}, around},                  // two stages: the columns in lanes
      {6, {5}, {1, 2, 3}},               // one entry far from the start: gathered
      {2, {}, {1, 3}},                   // positions, one partial vector
      {3, {}, {1, 2}},                   //
      {4, {}, {2, 3}},                   //
      {5, {}, {1, 2}},                   // a whole vector and a rest
      {7, {}, {2}},                      //
      {9, {}, {1, 3}},                   //
      {13, {}, {2}},                     //
      {11, {40, 3, 25, 17, 0}, {1, 2}},  // entries far apart, the last lanes partial
      {20, {19, 0, 7}, {3}},             //
      {21, {}, {1}},                     //
      {400, {}, {1}},                    // more entries than the inverse list holds
  };
}

// Whether the variant fuses, which the bits of a chain of fused steps depend on.
bool simd_fuses() { return zor_serv_processor_variant() <= Variant::v2; }

template <class T>
class ExtendedFirstStages : public testing::Test {
 protected:
  static const ExtendedFirstProbe<T>& probe() { return *extended_first_probe<T>.get(); }
};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(ExtendedFirstStages, Precisions);

// One entry of one column alone, by the column walk: the same network on the same values.
template <class T, class First>
std::vector<T> one_column(First* first, int radix, const std::vector<Exact>& x) {
  std::vector<T> src(2 * radix), out(2 * radix);
  for (int t = 0; t < radix; ++t) {
    src[2 * t] = static_cast<T>(x[t].real());
    src[2 * t + 1] = static_cast<T>(x[t].imag());
  }
  const std::uint32_t zero = 0;
  first(src.data(), 1, out.data(), 1, 1, &zero);
  return out;
}

TYPED_TEST(ExtendedFirstStages, MatchTheDftInEveryWalkAndWriteOnlyTheirBlocks) {
  using T = TypeParam;
  const ExtendedFirstProbe<T>& probe = this->probe();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  int tested = 0;
  for (int radix = 2; radix < vrx_own_radices; ++radix) {
    for (const int direction : {0, 1}) {
      auto* const first = probe.first[direction][radix];
      if (!first) continue;
      ++tested;
      for (Walk walk : walks(probe.values)) {
        if (walk.list.empty()) walk.list = permutation(walk.stride);
        const auto count = static_cast<std::int32_t>(walk.list.size());
        for (const std::int32_t g : walk.columns) {
          SCOPED_TRACE(testing::Message()
                       << "radix " << radix << (direction ? " backward" : "") << " stride "
                       << walk.stride << " count " << count << " columns " << g);
          const std::uint32_t highest = *std::max_element(walk.list.begin(), walk.list.end());
          const std::size_t points = highest + std::size_t(walk.stride) * g * radix;
          const GuardedArray<T> src(random_values<T>(2 * points, radix + g));
          // The work area, after a margin that must stay untouched, up to an unmapped page.
          const std::size_t margin = 8, size = 2 * std::size_t(count) * g * radix;
          const GuardedArray<T> work(std::vector<T>(margin + size, nan));
          first(src.data(), walk.stride, work.data() + margin, g, count, walk.list.data());
          for (std::size_t at = 0; at < margin; ++at) ASSERT_TRUE(std::isnan(work[at]));
          for (std::int32_t e = 0; e < count; ++e) {
            for (std::int32_t j = 0; j < g; ++j) {
              Signal x;
              for (int t = 0; t < radix; ++t) {
                const std::size_t p = walk.list[e] + std::size_t(walk.stride) * (j + g * t);
                x.emplace_back(src[2 * p], src[2 * p + 1]);
              }
              const T* run = work.data() + margin + 2 * (std::size_t(e) * g + j) * radix;
              const Signal y = interleaved_signal(run, radix);
              EXPECT_LE(relative_error(y, reference_dft(x, direction ? 1 : -1)),
                        transform_tolerance<T>(8, radix))
                  << "entry " << e << " column " << j;
              const std::vector<T> alone = one_column<T>(first, radix, x);
              EXPECT_TRUE(same_bits(alone, std::vector<T>(run, run + 2 * radix)))
                  << "entry " << e << " column " << j << " differs from the column alone";
            }
          }
        }
      }
      // Nothing to do.
      const GuardedArray<T> src(std::vector<T>(64, 1)), work(std::vector<T>(64, nan));
      const std::uint32_t zero = 0;
      first(src.data(), 1, work.data(), 0, 1, &zero);
      first(src.data(), 1, work.data(), 2, 0, &zero);
      for (const T value : work) EXPECT_TRUE(std::isnan(value));
    }
  }
  EXPECT_EQ(tested, 22);
}

// Values that the networks give exactly: an impulse at point 0 is copied to every output, one at
// point R / 2 of an even radix alternates in sign, and the impulse at point 1 of radices 3 and 5
// yields the stored roots themselves (two of those of 5 are not the nearest doubles).
TYPED_TEST(ExtendedFirstStages, GiveTheirExactValues) {
  using T = TypeParam;
  const ExtendedFirstProbe<T>& probe = this->probe();
  const Exact z(0.375, -1.25);
  for (int radix = 2; radix < vrx_own_radices; ++radix) {
    for (const int direction : {0, 1}) {
      auto* const first = probe.first[direction][radix];
      if (!first) continue;
      SCOPED_TRACE(testing::Message() << "radix " << radix << (direction ? " backward" : ""));
      Signal impulse(radix);
      impulse[0] = z;
      const std::vector<T> copies = one_column<T>(first, radix, impulse);
      for (int k = 0; k < radix; ++k) {
        EXPECT_EQ(copies[2 * k], T(z.real())) << k;
        EXPECT_EQ(copies[2 * k + 1], T(z.imag())) << k;
      }
      if (radix % 2 == 0) {
        impulse[0] = 0, impulse[radix / 2] = z;
        const std::vector<T> signs = one_column<T>(first, radix, impulse);
        for (int k = 0; k < radix; ++k) {
          EXPECT_EQ(signs[2 * k], T(k % 2 ? -z.real() : z.real())) << k;
          EXPECT_EQ(signs[2 * k + 1], T(k % 2 ? -z.imag() : z.imag())) << k;
        }
      }
    }
  }
  // Equal points: the outputs but 0 of 8 and 9 vanish exactly; those of the backward 11 keep
  // the residue of its rounded chain factors, one small positive real value for all of them.
  for (const int radix : {8, 9, 11}) {
    for (const int direction : {0, 1}) {
      if (radix == 11 && (direction == 0 || sizeof(T) == 4 || !simd_fuses())) continue;
      SCOPED_TRACE(testing::Message() << "equal points, radix " << radix << " " << direction);
      const std::vector<T> y =
          one_column<T>(probe.first[direction][radix], radix, Signal(radix, Exact(1)));
      EXPECT_EQ(y[0], T(radix));
      EXPECT_EQ(y[1], T(0));
      for (int k = 1; k < radix; ++k) {
        EXPECT_EQ(y[2 * k], radix == 11 ? y[2] : T(0)) << k;
        EXPECT_EQ(y[2 * k + 1], T(0)) << k;
      }
      if (radix == 11) EXPECT_GT(y[2], 0.5e-16);
      if (radix == 11) EXPECT_LT(y[2], 2e-16);
    }
  }
  // The stored roots, as printed: sin(2 pi / 3), and the cosines and sines of 2 pi / 5 and
  // 4 pi / 5 (in double those of 4 pi / 5 are not the nearest values).
  const bool single = sizeof(T) == 4;
  const T h = single ? T(0.86602539f) : T(0.8660254037844386);
  const T c1 = single ? T(0.30901700f) : T(0.30901699437494745);
  const T c2 = single ? T(-0.80901700f) : T(-0.8090169943749473);
  const T s1 = single ? T(0.95105654f) : T(0.9510565162951535);
  const T s2 = single ? T(0.58778524f) : T(0.5877852522924732);
  for (const int direction : {0, 1}) {
    const T sign = direction ? 1 : -1;  // of the sines in outputs 1 and 2
    const std::vector<T> three = one_column<T>(probe.first[direction][3], 3, {0, 1, 0});
    EXPECT_EQ(three, (std::vector<T>{1, 0, -0.5, sign * h, -0.5, -sign * h}));
    const std::vector<T> five = one_column<T>(probe.first[direction][5], 5, {0, 1, 0, 0, 0});
    EXPECT_EQ(std::vector<T>(five.begin() + 2, five.begin() + 6),
              (std::vector<T>{c1, sign * s1, c2, sign * s2}));
  }
}

// The 3, 5, 6, 7, 8, 9, 11, 12, 14 and 16 of each precision and direction in the order of their
// operands and with their own turns, which only the signs of zero show: bit for bit against their
// models. Double precision's forward 6 and 7 take the differences x_j - x_(R-j) and the plain third
// sine chain; every other 6 takes x_4 - x_1 and every other 7 nests its third chain, the single
// forward one from the later points. Single precision's 12 takes group 3's difference as b - c
// forward and all of them so backward. The single forward 8 and the double backward one take
// x_7 - x_3, and every backward 8 reverses its even half's difference. Every backward 9 takes
// x_3 - x_6 and y_k = T_k + i S_k; single precision's forward 11 takes x_(11-j) - x_j; single
// precision's forward 16 goes as 4 x 4 and its backward one by its sine halves. The 3, 5 and 14
// form i z from zero, double precision's through zero.
TYPED_TEST(ExtendedFirstStages, TakeTheirOperandsInTheirOrder) {
  using T = TypeParam;
  const ExtendedFirstProbe<T>& probe = this->probe();
  const bool single = sizeof(T) == 4;
  const FusedSteps<T> steps{simd_fuses()};
  const T h = fused_h<T>;
  const auto& seven_factors = fused_seven_factors<T>;
  const TurnModel turn = single ? TurnModel::from_zero : TurnModel::through_zero;
  // cos 1, cos 2 and minus sin 1, sin 2 of 2 pi k / 5 as stored.
  const T five_factors[4] = {
      stored<T>(0.309017f, 0.30901699437494745), stored<T>(-0.809017f, -0.8090169943749473),
      stored<T>(-0.95105654f, -0.9510565162951535), stored<T>(-0.58778524f, -0.5877852522924732)};
  for (const int radix : {3, 5, 6, 7, 8, 9, 11, 12, 14, 16}) {
    for (const int direction : {0, 1}) {
      const int sign = direction ? 1 : -1;
      const bool double_forward = !single && sign < 0;
      // Double precision's backward 12 and single precision's backward 14 leave the orientation of
      // their differences open, and double precision's backward 16 the order of its sums.
      if ((radix == 12 && !single && sign > 0) || (radix == 14 && single && sign > 0) ||
          (radix == 16 && !single && sign > 0))
        continue;
      SCOPED_TRACE(testing::Message() << "radix " << radix << (sign > 0 ? " backward" : ""));
      const auto model = [&](const std::vector<Cx<T>>& x) {
        if (radix == 3)
          return fused_three_model(x, sign, turn, steps,
                                   stored<T>(-0.86602539f, -0.8660254037844386));
        if (radix == 5) return fused_five_model(x, sign, turn, steps, five_factors);
        if (radix == 14)
          return sign < 0 ? fourteen_by_sevens_model(x, turn, steps)
                          : fourteen_by_halves_model(x, turn, steps);
        if (radix == 8) {
          using E = EightText;
          const E text = single ? (sign < 0 ? E::single_forward_first : E::single_backward_first)
                                : (sign < 0 ? E::double_forward_first : E::double_backward_first);
          return fused_eight_model(x, sign, text, steps);
        }
        if (radix == 9) return fused_nine_model(x, sign, sign > 0, steps, h);
        if (radix == 11) return fused_eleven_model(x, sign, single && sign < 0, sign > 0, steps);
        if (radix == 16) {
          using X = SixteenText;
          return fused_sixteen_model(x, sign,
                                     !single    ? X::double_forward_first
                                     : sign < 0 ? X::single_forward_first
                                                : X::single_backward_first,
                                     steps);
        }
        if (radix == 6) return fused_six_model(x, sign, !double_forward, steps, h);
        if (radix == 7)
          return fused_seven_model(x, sign, single && sign < 0, !double_forward, steps,
                                   seven_factors);
        if (!single) return twelve_by_differences_model(x, sign, steps, h);
        return sign < 0 ? twelve_by_classes_model(x, sign, steps, h)
                        : twelve_by_triads_model(x, steps, h);
      };
      int differing = 0;
      for (const auto& x : cancelling_inputs<T>(radix, 4000, radix + direction)) {
        Signal points;
        for (const Cx<T>& z : x) points.emplace_back(z.re, z.im);
        const std::vector<T> got = one_column<T>(probe.first[direction][radix], radix, points);
        const std::vector<T> want = scalars_of(model(x));
        if (!same_bits(got, want) && ++differing <= 3)
          ADD_FAILURE() << "input" << shown(scalars_of(x)) << "\n got " << shown(got) << "\nwant "
                        << shown(want);
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
}  // namespace zor::test
