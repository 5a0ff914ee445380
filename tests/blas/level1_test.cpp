// The level-1 kernels and drivers: the dot product's orders of summation, copies, scaling, swaps.
#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "blas/drivers/level1.h"
#include "blas/kernels/kernels.h"
#include "service/threads.h"
#include "tests/support/guarded_array.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using namespace blas;

// Takes the arguments by value, since the kernel wants pointers to the length and the increments.
double dot(int n, const double* x, int incx, const double* y, int incy) {
  return zor_blas_ddot_kernel(&n, x, &incx, y, &incy);
}

// The orders of the members that this machine runs, modelled on scalars.
double fused(double a, double b, double c) { return std::fma(a, b, c); }

// Four accumulators of four lanes take 16 values a step with fused operations; whole groups of
// four and then single values follow, multiplied and added separately. For n = 23 that is 16, 4
// and 3 values. The rounding depends on each of these choices, so the model must keep them all.
double model_avx2(int n, const double* x, const double* y) {
  double lanes[4][4] = {};
  const int blocked = n / 16 * 16;
  for (int b = 0; b < blocked; b += 16) {
    for (int k = 0; k < 4; ++k) {
      for (int l = 0; l < 4; ++l)
        lanes[k][l] = fused(x[b + 4 * k + l], y[b + 4 * k + l], lanes[k][l]);
    }
  }
  double t[4];
  // The accumulators are added pairwise lane by lane, then lane 0 to 2 and 1 to 3, and last the
  // two halves. Any other grouping could round differently.
  for (int l = 0; l < 4; ++l) t[l] = (lanes[0][l] + lanes[1][l]) + (lanes[2][l] + lanes[3][l]);
  double s = blocked ? (t[0] + t[2]) + (t[1] + t[3]) : 0;
  int i = blocked;
  if (n - i >= 4) {
    // The sum so far enters lane 0 and the other lanes start from zero, so the groups of four
    // build on it instead of being added at the end.
    double rest[4] = {s, 0, 0, 0};
    for (; i + 4 <= n; i += 4) {
      for (int l = 0; l < 4; ++l) rest[l] = rest[l] + x[i + l] * y[i + l];
    }
    s = (rest[0] + rest[2]) + (rest[1] + rest[3]);
  }
  for (; i < n; ++i) s = s + x[i] * y[i];
  return s;
}

// Sixteen pairs a step are dealt in turn to four accumulators of two lanes, with no fused
// operation. The pairs left over all go to the first accumulator. For n = 37, 32 values take the
// long step, two pairs follow and the last value is added after the reduction.
double model_avx(int n, const double* x, const double* y) {
  double sums[4][2] = {};
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int p = 0; p < 16; ++p) {
      for (int l = 0; l < 2; ++l)
        sums[p % 4][l] = sums[p % 4][l] + x[i + 2 * p + l] * y[i + 2 * p + l];
    }
  }
  for (; i + 2 <= n; i += 2) {
    for (int l = 0; l < 2; ++l) sums[0][l] = sums[0][l] + x[i + l] * y[i + l];
  }
  double t[2];
  for (int l = 0; l < 2; ++l) t[l] = (sums[0][l] + sums[1][l]) + (sums[2][l] + sums[3][l]);
  double s = t[0] + t[1];
  if (n % 2) s = s + x[n - 1] * y[n - 1];
  return s;
}

// The remainder shrinks by halves, 8, 4, 2 and 1, and is spread over the accumulators again from
// the first. For n = 31 the steps are 16, 8, 4, 2 and 1. In contrast to model_avx, an odd last
// value joins lane 0 before the reduction.
double model_reproducible(int n, const double* x, const double* y) {
  double sums[4][2] = {};
  int p = 0;
  // Adds the next pair to accumulator a and moves p on, so the order of the calls is the order in
  // which the vectors are walked.
  const auto add = [&](int a) {
    for (int l = 0; l < 2; ++l) sums[a][l] = sums[a][l] + x[p + l] * y[p + l];
    p += 2;
  };
  while (n - p >= 16) {
    for (int pair = 0; pair < 8; ++pair) add(pair % 4);
  }
  if (n - p >= 8) {
    for (int pair = 0; pair < 4; ++pair) add(pair);
  }
  if (n - p >= 4) add(0), add(1);
  if (n - p >= 2) add(0);
  if (n - p == 1) sums[0][0] = sums[0][0] + x[p] * y[p];
  double t[2];
  for (int l = 0; l < 2; ++l) t[l] = (sums[0][l] + sums[1][l]) + (sums[2][l] + sums[3][l]);
  return t[0] + t[1];
}

TEST(Level1, DotSumsInTheOrderOfItsVariant) {
  const Variant variant = zor_serv_variant();
  const auto x = random_values<double>(80, 11), y = random_values<double>(80, 12);
  for (int n = 0; n <= 80; ++n) {
    const double actual = dot(n, x.data(), 1, y.data(), 1);
    // The models demand equality to the last bit. A variant without a model here is held to the
    // error bound below alone.
    if (variant == Variant::v2) {
      EXPECT_EQ(actual, model_avx2(n, x.data(), y.data())) << n;
    } else if (variant == Variant::v3 || variant == Variant::v4) {
      EXPECT_EQ(actual, model_avx(n, x.data(), y.data())) << n;
    } else if (variant == Variant::v6c) {
      EXPECT_EQ(actual, model_reproducible(n, x.data(), y.data())) << n;
    }
    long double exact = 0, magnitude = 0;
    for (int i = 0; i < n; ++i) {
      exact += static_cast<long double>(x[i]) * y[i];
      magnitude += std::fabs(static_cast<long double>(x[i]) * y[i]);
    }
    // The bound grows with the sum of the absolute products, not with the result, which may be
    // small through cancellation. For n = 0 both sides are 0.
    EXPECT_LE(std::fabs(actual - exact), (n + 1) * unit_roundoff<double> * magnitude) << n;
  }
}

TEST(Level1, DotWalksNegativeAndZeroIncrements) {
  const auto x = random_values<double>(100, 13), y = random_values<double>(100, 14);
  for (const int n : {1, 7, 8, 9, 33}) {
    for (const auto& [incx, incy] : {std::pair{-1, -1}, {2, -3}, {0, 1}, {-2, 0}}) {
      long double exact = 0, magnitude = 0;
      for (int i = 0; i < n; ++i) {
        // A negative increment starts at the far end: with n = 7 and a step of -3, element 0 lies
        // at 18 and element 6 at 0.
        const double a = x[incx < 0 ? (n - 1 - i) * -incx : i * incx];
        const double b = y[incy < 0 ? (n - 1 - i) * -incy : i * incy];
        exact += static_cast<long double>(a) * b;
        magnitude += std::fabs(static_cast<long double>(a) * b);
      }
      EXPECT_LE(std::fabs(dot(n, x.data(), incx, y.data(), incy) - exact),
                (n + 1) * unit_roundoff<double> * magnitude)
          << n << " " << incx << " " << incy;
    }
  }
  // With nothing to sum the result is 0, and the null pointers must not be read.
  EXPECT_EQ(dot(0, nullptr, 1, nullptr, 1), 0.0);
  EXPECT_EQ(dot(-1, nullptr, 1, nullptr, 1), 0.0);
}

TEST(Level1, ReproducibleDotIgnoresWhereTheArraysLie) {
  if (zor_serv_variant() != Variant::v6c) GTEST_SKIP() << "Only the reproducible variant promises.";
  const auto values = random_values<double>(200, 15);
  const double first = dot(91, values.data(), 1, values.data() + 100, 1);
  std::vector<double> shifted(202);
  // One element of shift moves both vectors by 8 bytes, which changes their place relative to a
  // 16-byte boundary but not their values.
  std::memcpy(shifted.data() + 1, values.data(), sizeof(double) * 200);
  EXPECT_EQ(dot(91, shifted.data() + 1, 1, shifted.data() + 101, 1), first);
  // Two steps of -1 pair the same elements as two of 1, and here the sum must match the forward
  // walk to the bit as well.
  EXPECT_EQ(dot(91, values.data(), -1, values.data() + 100, -1), first);
}

TEST(Level1, DotReadsNothingPastItsVectors) {
  // These lengths run through the remainders of a 16-value step, where a load of full width could
  // reach beyond the end.
  for (int n = 1; n <= 40; ++n) {
    const GuardedArray<double> x(random_values<double>(n, 16)), y(random_values<double>(n, 17));
    EXPECT_TRUE(std::isfinite(dot(n, x.data(), 1, y.data(), 1)));
  }
}

TEST(Level1, DotDriverAddsThePiecesInOrder) {
  const ThreadLimit threads(8);
  const int n = 10000;
  const auto x = random_values<double>(n, 18), y = random_values<double>(n, 19);
  // The limit is eight threads, yet the expected sum is built from five pieces of 2000, added
  // first to last. The order matters because the comparison is exact.
  const int one = 1, piece = 2000;
  double expected = 0;
  for (int first = 0; first < n; first += piece) {
    expected += zor_blas_ddot_kernel(&piece, x.data() + first, &one, y.data() + first, &one);
  }
  EXPECT_EQ(zor_blas_ddot(&n, x.data(), &one, y.data(), &one), expected);
  // This length must give the bits of one kernel call over the whole vector, so it must not be
  // summed in pieces.
  const int short_n = 4095;
  EXPECT_EQ(zor_blas_ddot(&short_n, x.data(), &one, y.data(), &one),
            zor_blas_ddot_kernel(&short_n, x.data(), &one, y.data(), &one));
}

TEST(Level1, CopiesScalesAndSwapsOnTeamsWithAnyIncrement) {
  const ThreadLimit threads(4);
  for (const int n : {5, 100000}) {
    for (const auto& [incx, incy] : {std::pair{1, 1}, {-1, 2}, {0, 1}, {3, -1}}) {
      const auto x = random_values<double>(static_cast<std::size_t>(n) * 3, 20);
      std::vector<double> y(static_cast<std::size_t>(n) * 3, 5);
      zor_blas_dcopy(&n, x.data(), &incx, y.data(), &incy);
      const auto at = [n](int i, int inc) { return inc < 0 ? (n - 1 - i) * -inc : i * inc; };
      for (int i = 0; i < n; ++i) ASSERT_EQ(y[at(i, incy)], x[at(i, incx)]) << n << " " << i;
      // With a step of zero all n positions are the same element, so scaling and swapping have no
      // result per element to compare.
      if (incx == 0) continue;
      std::vector<double> scaled = x;
      const double alpha = -0.75;
      zor_blas_dscal(&n, &alpha, scaled.data(), &incx);
      for (int i = 0; i < n; ++i) ASSERT_EQ(scaled[at(i, incx)], alpha * x[at(i, incx)]);
      std::vector<double> left = x, right = y;
      zor_blas_dswap_kernel(&n, left.data(), &incx, right.data(), &incy);
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(left[at(i, incx)], y[at(i, incy)]);
        ASSERT_EQ(right[at(i, incy)], x[at(i, incx)]);
      }
    }
  }
  // Scaling by 0 multiplies too: an infinity becomes NaN.
  std::vector<double> x = {1, -std::numeric_limits<double>::infinity(), -2};
  const int three = 3, one = 1;
  const double zero = 0;
  zor_blas_dscal(&three, &zero, x.data(), &one);
  // -2 times 0 is -0, so the sign bit tells a real multiplication from a stored zero.
  EXPECT_TRUE(std::signbit(x[2]) && x[2] == 0 && std::isnan(x[1]));
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

// A negative n stands for the whole vector. The result counts from 1, and 0 means that there was
// nothing to search: an empty vector or an increment below 1.
int idamax(const std::vector<double>& x, int inc = 1, int n = -1) {
  const int count = n < 0 ? static_cast<int>(x.size()) : n;
  return blas::zor_blas_idamax_kernel(&count, x.data(), &inc);
}

TEST(Level1, IdamaxFindsTheFirstLargestOrTheFirstNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(idamax({3, -3, 3}), 1);
  EXPECT_EQ(idamax({-0.0, 0.0}), 1);
  EXPECT_EQ(idamax({1, -inf, inf}), 2);
  EXPECT_EQ(idamax({1, nan, 5, nan}), 2);
  EXPECT_EQ(idamax({nan, 7}), 1);
  EXPECT_EQ(idamax({nan}, 1), 1);
  EXPECT_EQ(idamax({1, 2}, 0), 0);
  EXPECT_EQ(idamax({1, 2}, -1), 0);
  EXPECT_EQ(idamax({}, 1, 0), 0);
  // The same values with unit steps and with three apart, the others between them larger.
  const auto position = [&](const std::vector<double>& x) {
    // The gaps hold 1e300, so a search that looked at them would return a wrong position.
    std::vector<double> spread(3 * x.size(), 1e300);
    for (std::size_t i = 0; i < x.size(); ++i) spread[3 * i] = x[i];
    const int unit = idamax(x), strided = idamax(spread, 3, static_cast<int>(x.size()));
    EXPECT_EQ(unit, strided) << x.size();
    return unit;
  };
  // The first NaN, not the one whose bits are largest, in one block of values or in two, before
  // or after it.
  for (const int later : {3, 18, 25, 40}) {
    std::vector<double> x(48, 1.0);
    x[21] = nan;
    x[later] = -std::bit_cast<double>(std::uint64_t{0x7fff'ffff'ffff'ffff});
    // Position 21 holds the other NaN, so the answer is 4 for later = 3 and 19 for 18, but 22 for
    // both 25 and 40.
    EXPECT_EQ(position(x), std::min(later, 21) + 1) << later;
  }
  // Long vectors, with the extremes in every place a vector block can put them.
  for (const int n : {9, 29, 30, 31, 64, 100}) {
    for (int first = 0; first < n; first += 7) {
      // When second equals first, the 7 replaces the -7 and stands alone. Otherwise the two tie in
      // magnitude and the earlier must win.
      for (const int second : {first, n - 1}) {
        std::vector<double> x = random_values<double>(n, n + first);
        x[first] = -7;
        x[second] = 7;
        EXPECT_EQ(position(x), first + 1) << n << " " << first;
        x[second] = nan;
        EXPECT_EQ(position(x), second + 1) << n << " " << second;
        // Clears the NaN, which would otherwise win over the infinity placed next.
        x[second] = 0;
        x[std::max(0, second - 1)] = inf;
        EXPECT_EQ(position(x), std::max(0, second - 1) + 1);
      }
    }
  }
}

TEST(Level1, IdamaxLeavesTheFlagsAsTheyWere) {
  std::feclearexcept(FE_ALL_EXCEPT);
  // Overflow is raised beforehand and must be the one flag left: a comparison with a signalling
  // NaN would add the invalid flag, and a blanket clearing would lose the overflow.
  std::feraiseexcept(FE_OVERFLOW);
  const double signalling = std::numeric_limits<double>::signaling_NaN();
  EXPECT_EQ(idamax({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, signalling, 12}), 11);
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_OVERFLOW);
  std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(Level1, IdamaxDriverMergesTheChunksInOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const int threads : {1, 3}) {
    const ThreadLimit limit(threads);
    for (const int n : {2, 20, 21, 8191, 8192, 8193, 20000}) {
      for (const int inc : {1, 3}) {
        std::vector<double> x = random_values<double>(static_cast<std::size_t>(n) * inc, n);
        const int serial = idamax(x, inc, n);
        EXPECT_EQ(blas::zor_blas_idamax(&n, x.data(), &inc), serial) << n;
        if (n < 8192) continue;
        // Two values of equal magnitude lie far apart, so with three threads they can fall to
        // different chunks; the merge must keep the earlier.
        x[0] = 5;
        x[static_cast<std::size_t>(n / 3 * 2) * inc] = -5;
        EXPECT_EQ(blas::zor_blas_idamax(&n, x.data(), &inc), 1);
        // The NaN near the end must beat the larger 9 in the middle, so a late chunk can override
        // an earlier one. Element n - 2 counted from 0 is position n - 1.
        x[static_cast<std::size_t>(n - 2) * inc] = nan;
        x[static_cast<std::size_t>(n / 2) * inc] = 9;
        EXPECT_EQ(blas::zor_blas_idamax(&n, x.data(), &inc), n - 1);
      }
    }
  }
}

}  // namespace
}  // namespace zor::test
