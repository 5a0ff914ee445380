/*
 * Checks the radix-3 and radix-5 stages at the real-valued end of a transform, and the twiddled
 * stages that merge and split half spectra, against reference computations. A stage without
 * twiddles is compared column by column with a scalar model that repeats its order of operations,
 * since the order decides the last bits. A twiddled stage is compared with the defining sum in
 * higher precision, and its backward stage is then run on the forward result. Buffers start as
 * NaN, so a skipped output, a stray write or the use of an unneeded twiddle shows up as a wrong
 * NaN or a lost one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "primitives/stage_kernels.h"
#include "primitives/stages/extended_real.h"
#include "service/dispatch.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

// Codelet arrays hold radix 3 at index 0 and radix 5 at index 1, which is why the tests index them
// with R == 5.
template <class T>
using VrxRealRadixCodelets = primitives::VrxRealRadixCodelets<T>;

// Which network order a column takes: by the groups' spacing, then by the columns left over.
enum class Path { gather, inverse, scalar };

// Must mirror how the codelets choose their network, or the bitwise comparison in double precision
// fails. The result matters backward alone, because the forward models return before they look at
// the path.
template <class T>
Path path_of(int R, bool forward, std::uint32_t s, std::uint32_t count, std::uint32_t m,
             std::uint32_t j) {
  // Integer division makes the upper limit 667. The test cases reach 25 groups at most, so for
  // them count >= s decides: 9 groups at spacing 9 are inverse, 4 groups at spacing 9 are not.
  if (count >= s && count <= 2000 / 3 + 1) return Path::inverse;
  const std::uint32_t single_bound = R == 3 ? 0 : forward ? 7 : 4;
  // A full vector holds 16 floats or 8 doubles, and rest is what m leaves over. For double,
  // backward, R = 3 and m = 35, rest is 3 and the bound 4, so columns 32 to 34 are scalar; with R
  // = 5 the bound is 3 and they stay gathers.
  const std::uint32_t rest = m % (64 / sizeof(T)), bound = sizeof(T) == 4 ? single_bound
                                                           : forward      ? (R == 3 ? 0 : 5)
                                                                          : (R == 3 ? 4 : 3);
  // With rest 0 no column satisfies j >= m - rest, and a bound of 0 rules the scalar path out
  // altogether.
  return j >= m - rest && rest < bound ? Path::scalar : Path::gather;
}

// The networks step by step, every fused step as one std::fma.
template <class T>
std::vector<T> model(int R, bool forward, Path path, const std::vector<T>& x) {
  const bool single = sizeof(T) == 4;
  // c1 and c2 are the cosines of one and two R-th turns, t1 and t2 the negated sines. Single
  // precision has literals of its own so that the model multiplies by exactly those floats; c2 and
  // t2 are used for R = 5.
  const T c1 = R == 3 ? T(-0.5) : single ? 0.309017f : 0.30901699437494745;
  const T c2 = single ? -0.809017f : -0.8090169943749473;
  const T t1 = R == 3 ? (single ? -0.8660254f : -0.8660254037844386)
                      : (single ? -0.95105654f : -0.9510565162951535);
  const T t2 = single ? -0.58778524f : -0.5877852522924732;
  // Real input gives a conjugate-symmetric result, so the outputs are packed as X0, Re X1, Im X1,
  // and for R = 5 also Re X2, Im X2.
  if (forward && R == 3) {
    const T s = x[1] + x[2], d = x[1] - x[2];
    return {x[0] + s, std::fma(c1, s, x[0]), t1 * d};
  }
  if (forward) {
    const T s1 = x[1] + x[4], s2 = x[2] + x[3], d1 = x[1] - x[4], d2 = x[2] - x[3];
    // Nesting is significant: the inner product with s2 is added to x[0] first, and t2 * d2 is
    // rounded on its own before the outer step fuses t1 * d1. Swapping them can change the last
    // bit.
    return {x[0] + (s1 + s2), std::fma(c1, s1, std::fma(c2, s2, x[0])), std::fma(t1, d1, t2 * d2),
            std::fma(c2, s1, std::fma(c1, s2, x[0])), std::fma(t2, d1, -(t1 * d2))};
  }
  if (R == 3) {
    // The backward network doubles each stored value to stand for its conjugate twin, and nothing
    // divides by R. The forward result of {0, 1, 0}, about {1, -0.5, -0.866}, gives a = 1.5 and t1
    // * q = 1.5, hence {0, 3, 0}.
    const T p = x[1] + x[1], q = x[2] + x[2], a = std::fma(c1, p, x[0]);
    const T y0 = std::fma(T(2), x[1], x[0]);
    // The scalar column rounds t1 * q before adding it, whereas the vector paths fuse the product
    // into the sum.
    if (path == Path::scalar) return {y0, a + t1 * q, a - t1 * q};
    return {y0, std::fma(t1, q, a), std::fma(-t1, q, a)};
  }
  const T p1 = x[1] + x[1], q1 = x[2] + x[2], p2 = x[3] + x[3], q2 = x[4] + x[4];
  // The paths differ in which product is added last. In a1 that is c2 * p2 for scalar and c1 * p1
  // otherwise; in a2 it is c2 * p1 for gather and c1 * p2 otherwise.
  const T a1 = path == Path::scalar ? std::fma(c2, p2, std::fma(c1, p1, x[0]))
                                    : std::fma(c1, p1, std::fma(c2, p2, x[0]));
  const T a2 = path == Path::gather ? std::fma(c2, p1, std::fma(c1, p2, x[0]))
                                    : std::fma(c1, p2, std::fma(c2, p1, x[0]));
  const T b1 = std::fma(t1, q1, t2 * q2), b2 = std::fma(t2, q1, -(t1 * q2));
  return {x[0] + (p1 + p2), a1 + b1, a2 + b2, a2 - b2, a1 - b1};
}

// One layout to test: s is the distance between neighbouring points of a group, list holds the
// groups' first positions, and m runs from 1 to largest_m. The positions must be distinct and
// below s, or the groups would overlap. An empty list stands for all s positions in a scrambled
// order.
struct Case {
  std::uint32_t s;
  std::vector<std::uint32_t> list;
  std::uint32_t largest_m;
};

// The variants that fuse compute the model's bits; the others round each product.
bool fusing() { return zor_serv_processor_variant() <= Variant::v2; }

template <class T>
class ExtendedRealStages : public testing::Test {};

using Precisions = testing::Types<float, double>;
TYPED_TEST_SUITE(ExtendedRealStages, Precisions);

// Double precision fixes the networks' steps to the bit; single precision only their values.
TYPED_TEST(ExtendedRealStages, FollowTheirNetworksAndWriteOnlyTheirRuns) {
  using T = TypeParam;
  const VrxRealRadixCodelets<T>& codelets = *primitives::vrx_real_radix_codelets<T>.get();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  const std::vector<Case> cases = {
      {1, {0}, 17},                         // two stages: columns in vectors
      {3, {2, 0, 1}, 9},                    // a permutation of the first positions
      {5, {3, 1, 4, 0, 2}, 9},              //
      {9, {4, 8, 0, 6, 2, 7, 1, 5, 3}, 9},  //
      {15, {}, 4},                          // 15 and 25 groups: full chunks and a rest
      {25, {}, 3},                          //
      {16, {}, 2},                          // whole vectors of single groups
      {9, {7, 0, 3, 5}, 35},                // far apart: gathers, tails and scalar columns
      {40, {1, 33, 2}, 11},                 //
  };
  for (const int R : {3, 5}) {
    for (const bool forward : {true, false}) {
      auto* codelet = forward ? codelets.first_fwd[R == 5] : codelets.last_bwd[R == 5];
      // Taken by value because an empty list is filled in below, which must not alter the shared
      // cases.
      for (Case c : cases) {
        if (c.list.empty()) {
          // Since 7 has no common factor with 15, 16 or 25, this visits each position once: for s
          // = 15 it starts 3, 10, 2, 9.
          for (std::uint32_t b = 0; b < c.s; ++b) c.list.push_back((7 * b + 3) % c.s);
        }
        const std::uint32_t count = static_cast<std::uint32_t>(c.list.size());
        for (std::uint32_t m = 1; m <= c.largest_m; ++m) {
          SCOPED_TRACE(testing::Message() << "R " << R << (forward ? " forward" : " backward")
                                          << " s " << c.s << " count " << count << " m " << m);
          std::uint32_t highest = 0;
          for (const std::uint32_t first : c.list) highest = std::max(highest, first);
          // The last real value used is at highest + (R * m - 1) * s, so s - 1 further positions
          // follow it, where a write past the end would be noticed.
          const std::size_t real_size = highest + static_cast<std::size_t>(R) * m * c.s;
          const std::size_t work_size = std::size_t{count} * R * m;
          const std::vector<T> input = random_values<T>(forward ? real_size : work_size, m + R);
          std::vector<T> output(forward ? work_size : real_size, nan);
          codelet(input.data(), c.s, output.data(), m, count, c.list.data());

          std::set<std::size_t> written;
          for (std::uint32_t b = 0; b < count; ++b) {
            for (std::uint32_t j = 0; j < m; ++j) {
              std::vector<T> x(R);
              std::vector<std::size_t> real(R), work(R);
              for (int r = 0; r < R; ++r) {
                // The real side is strided and the work side packed, R values per column. With s =
                // 3, list {2, 0, 1}, R = 3 and m = 2, point r = 2 of column 1 in group 1 is
                // real[2] = 0 + (1 + 4) * 3 = 15 and work[2] = (2 + 1) * 3 + 2 = 11.
                real[r] = c.list[b] + (j + static_cast<std::size_t>(r) * m) * c.s;
                work[r] = (std::size_t{b} * m + j) * R + r;
                x[r] = input[forward ? real[r] : work[r]];
              }
              const std::vector<T> y =
                  model<T>(R, forward, path_of<T>(R, forward, c.s, count, m, j), x);
              for (int r = 0; r < R; ++r) {
                const std::size_t at = forward ? work[r] : real[r];
                written.insert(at);
                // An output the codelet skipped is still NaN, which fails either comparison.
                if (fusing() && sizeof(T) == 8) {
                  EXPECT_EQ(output[at], y[r]) << "column " << j << " of group " << b;
                } else {
                  EXPECT_NEAR(output[at], y[r], sizeof(T) == 4 ? 1e-5 : 1e-14);
                }
              }
            }
          }
          for (std::size_t at = 0; at < output.size(); ++at) {
            // This bites backward, where the real side has gaps between the listed groups;
            // forward, the runs fill the whole work array.
            if (!written.count(at)) EXPECT_TRUE(std::isnan(output[at])) << at;
          }
        }
      }
      // Nothing to do.
      std::vector<T> untouched(8, nan);
      const std::uint32_t zero_list[] = {0};
      // First no columns, then no groups. Input and output are the same array, so any write would
      // replace a NaN.
      codelet(untouched.data(), 1, untouched.data(), 0, 1, zero_list);
      codelet(untouched.data(), 1, untouched.data(), 1, 0, zero_list);
      for (const T value : untouched) EXPECT_TRUE(std::isnan(value));
    }
  }
}

// An impulse at point 1 multiplies every constant by 1 or 0, so no rounding takes place and exact
// equality holds for both precisions, whether or not the variant fuses.
TYPED_TEST(ExtendedRealStages, TurnAnImpulseIntoTheirConstantsAndComeBackRTimes) {
  using T = TypeParam;
  const VrxRealRadixCodelets<T>& codelets = *primitives::vrx_real_radix_codelets<T>.get();
  const std::uint32_t list[] = {0};
  const std::vector<T> three = {1, model<T>(3, true, Path::gather, {0, 1, 0})[1],
                                model<T>(3, true, Path::gather, {0, 1, 0})[2]};
  const std::vector<T> five = model<T>(5, true, Path::gather, {0, 1, 0, 0, 0});
  EXPECT_EQ(three[2], sizeof(T) == 4 ? T(-0.8660254f) : T(-0.8660254037844386));
  EXPECT_EQ(five[4], sizeof(T) == 4 ? T(-0.58778524f) : T(-0.5877852522924732));
  for (const int R : {3, 5}) {
    // Point 1 of each of 21 columns.
    const std::uint32_t m = 21;
    std::vector<T> impulse(R * m), spectrum(R * m), back(R * m);
    // With spacing 1, point r of column j lies at j + r * m, so j + m is point 1.
    for (std::uint32_t j = 0; j < m; ++j) impulse[j + m] = 1;
    codelets.first_fwd[R == 5](impulse.data(), 1, spectrum.data(), m, 1, list);
    for (std::uint32_t j = 0; j < m; ++j) {
      const std::vector<T> column(spectrum.begin() + j * R, spectrum.begin() + (j + 1) * R);
      EXPECT_EQ(column, R == 3 ? three : five) << j;
    }
    const std::vector<T> x = random_values<T>(R * m, 5);
    codelets.first_fwd[R == 5](x.data(), 1, spectrum.data(), m, 1, list);
    codelets.last_bwd[R == 5](spectrum.data(), 1, back.data(), m, 1, list);
    const double tolerance = sizeof(T) == 4 ? 1e-5 : 1e-14;
    for (std::uint32_t at = 0; at < R * m; ++at) EXPECT_NEAR(back[at], R * x[at], tolerance) << at;
  }
}

// A twiddle table of R and m in fours of columns (eights in single precision): w_t(k) for k <= K,
// NaN wherever a value is never needed, so that none of those can reach a result.
template <class T>
std::vector<T> grouped_table(int R, std::uint32_t m) {
  constexpr std::uint32_t g = sizeof(T) == 8 ? 4 : 8;
  // Rounds m up to whole groups of columns: m = 5 takes 8 columns in either precision.
  const std::uint32_t columns = (m + g - 1) / g * g;
  std::vector<T> table(2 * std::size_t{columns} * R, std::numeric_limits<T>::quiet_NaN());
  // Column 0 needs no twiddle and columns above (m - 1) / 2 follow by symmetry, so both stay NaN.
  // For m = 1 the whole table does.
  for (std::uint32_t k = 1; k <= (m - 1) / 2; ++k) {
    for (int t = 1; t < R; ++t) {
      const primitives::VrxTwiddleSlot slot =
          primitives::twiddle_slot(g == 4 ? primitives::VrxTwiddleLayout::column_fours
                                          : primitives::VrxTwiddleLayout::column_eights,
                                   R - 1, 1, t, static_cast<int>(k));
      const Exact w = root_of_unity(-static_cast<long long>(t) * k, std::int64_t{R} * m);
      table[slot.re] = static_cast<T>(w.real());
      table[slot.im] = static_cast<T>(w.imag());
    }
  }
  return table;
}

// The whole conjugate-symmetric spectrum of a half spectrum of odd length L at `at`.
template <class T>
Signal whole_spectrum(const T* at, std::int64_t L) {
  Signal spectrum(L);
  spectrum[0] = at[0];
  // L must be odd, as an even length would leave its middle value unset. For L = 5 the pairs at 1,
  // 2 and 3, 4 become values 1 and 2, and their conjugates values 4 and 3.
  for (std::int64_t k = 1; k <= (L - 1) / 2; ++k) {
    spectrum[k] = {at[2 * k - 1], at[2 * k]};
    spectrum[L - k] = std::conj(spectrum[k]);
  }
  return spectrum;
}

TYPED_TEST(ExtendedRealStages, MergeAndSplitHalfSpectraByTheirTwiddles) {
  using T = TypeParam;
  const VrxRealRadixCodelets<T>& codelets = *primitives::vrx_real_radix_codelets<T>.get();
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // All lengths are odd, and so is R * m, so each half spectrum is one real value followed by
  // whole pairs.
  std::vector<std::uint32_t> lengths = {1, 3, 5, 7, 9, 15, 17, 19, 21, 23};
  for (std::uint32_t m = 25; m <= 45; m += 2) lengths.push_back(m);
  for (const int R : {3, 5}) {
    for (const std::uint32_t m : lengths) {
      for (const std::uint32_t count : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "R " << R << " m " << m << " count " << count);
        const std::int64_t n = std::int64_t{R} * m;
        const std::vector<T> table = grouped_table<T>(R, m);
        // Any m real numbers form a valid packed half spectrum of length m, so plain random values
        // will do as input.
        const std::vector<T> sub = random_values<T>(count * n, m);
        // One block more than the stage's, which must stay as it is.
        std::vector<T> merged((count + 1) * n, nan), split((count + 1) * n, nan);
        codelets.twiddled_fwd[R == 5](sub.data(), merged.data(), m, count, table.data());
        // Reads the merged result of the line above, so the order of the two calls matters and a
        // forward error shows here too.
        codelets.twiddled_bwd[R == 5](merged.data(), split.data(), m, count, table.data());
        for (std::int64_t at = count * n; at < (count + 1) * n; ++at) {
          EXPECT_TRUE(std::isnan(merged[at]) && std::isnan(split[at]));
        }
        for (std::uint32_t b = 0; b < count; ++b) {
          // Forward: X[k + q m] = sum_t w_t(k) Y_t[k] e^(-2 pi i t q / R).
          Signal expected(n);
          for (std::int64_t k = 0; k < m; ++k) {
            for (int q = 0; q < R; ++q) {
              Exact sum = 0;
              for (int t = 0; t < R; ++t) {
                // The sum needs k up to m - 1, while the stage stores k up to (m - 1) / 2, hence
                // the expansion to the whole spectrum.
                const Signal y = whole_spectrum(sub.data() + b * n + t * m, m);
                sum += root_of_unity(-t * k, n) * y[k] * root_of_unity(-t * q, R);
              }
              expected[k + q * m] = sum;
            }
          }
          const Signal actual = whole_spectrum(merged.data() + b * n, n);
          EXPECT_LT(relative_error(actual, expected), transform_tolerance<T>(3, n));
          // Backward of forward: R times the sub-spectra.
          for (std::int64_t at = 0; at < n; ++at) {
            // The tolerance grows with R * m, the length of a merged block.
            EXPECT_NEAR(split[b * n + at], R * sub[b * n + at],
                        (sizeof(T) == 4 ? 1e-6 : 1e-14) * R * m)
                << at;
          }
        }
      }
    }
  }
  // Nothing to do.
  std::vector<T> untouched(15, nan);
  // A count of zero must leave the output alone even though m is 5.
  codelets.twiddled_fwd[0](untouched.data(), untouched.data(), 5, 0, untouched.data());
  for (const T value : untouched) EXPECT_TRUE(std::isnan(value));
}

}  // namespace
}  // namespace zor::test
