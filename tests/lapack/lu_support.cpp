/*
 * Measures how well an LU factorisation with row interchanges reproduces the matrix it came from.
 * A test builds a random padded matrix, has a routine factor a copy of it, and compares that copy
 * and its pivots with the untouched original. Both error measures return the largest ratio of the
 * observed error to a rounding bound, so 1 is the limit whatever the size, and infinity stands for
 * a result that cannot be measured. Sums are accumulated in long double.
 */
#include "tests/lapack/lu_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/support/numerics.h"

namespace zor::test {

// The leading dimension and the storage stay at least 1 even for an empty matrix. With 5 rows, 4
// columns and padding 3, ld is 8 and 32 values are drawn, padding included, so a stray write there
// can be noticed.
LuMatrix::LuMatrix(int rows, int columns, int padding, unsigned seed)
    : rows(rows), columns(columns), ld(std::max(1, rows + padding)) {
  values = random_values<double>(static_cast<std::size_t>(ld) * std::max(1, columns), seed);
}

double lu_backward_error(const LuMatrix& original, const LuMatrix& factors,
                         const std::vector<int>& ipiv) {
  const int m = original.rows, n = original.columns, steps = std::min(m, n);
  for (int j = 0; j < n; ++j) {
    // The rows between m and ld belong to the caller, so any change to them fails the result
    // outright.
    for (int i = m; i < original.ld; ++i) {
      if (original(i, j) != factors(i, j)) return std::numeric_limits<double>::infinity();
    }
  }
  // P A: the interchanges applied in order.
  std::vector<long double> permuted(static_cast<std::size_t>(m) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) permuted[i + static_cast<std::size_t>(j) * m] = original(i, j);
  }
  for (int step = 0; step < steps; ++step) {
    const int row = ipiv[step] - 1;
    // Pivots count from 1. Checking the range before the swap keeps a bad entry from indexing
    // outside the column.
    if (row < step || row >= m) return std::numeric_limits<double>::infinity();
    for (int j = 0; j < n; ++j) {
      std::swap(permuted[step + static_cast<std::size_t>(j) * m],
                permuted[row + static_cast<std::size_t>(j) * m]);
    }
  }
  // Gaussian elimination in floating point gives P A = L U + E with |E| <= k u / (1 - k u) |L| |U|
  // elementwise, k = min(i, j) + 1 the number of terms of the element; one more rounding for a
  // multiplier formed with a reciprocal.
  double worst = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      long double product = 0, magnitude = 0;
      // L and U share one array, so the sum stops at the diagonal of whichever ends first: element
      // (4, 1) of a 5 x 3 matrix has 2 terms.
      const int terms = std::min({i, j, steps - 1}) + 1;
      for (int l = 0; l < terms; ++l) {
        const long double lower = l == i ? 1.0L : factors(i, l);
        product += lower * factors(l, j);
        magnitude += std::fabs(lower * factors(l, j));
      }
      const long double error = std::fabs(permuted[i + static_cast<std::size_t>(j) * m] - product);
      const long double rounding = (terms + 1) * unit_roundoff<double>;
      const long double gamma = rounding / (1 - rounding);
      const long double bound = gamma * magnitude;
      // NaN needs its own test, because std::max would keep the old worst value. A zero bound
      // allows no error at all.
      if (std::isnan(static_cast<double>(error)) || (bound == 0 && error != 0)) {
        return std::numeric_limits<double>::infinity();
      }
      if (bound != 0) worst = std::max(worst, static_cast<double>(error / bound));
    }
  }
  return worst;
}

// Multiplying by a vector of ones costs on the order of m n operations rather than m n min(m, n),
// but errors of opposite sign within a row can cancel. The padding is not compared here.
double lu_product_error(const LuMatrix& original, const LuMatrix& factors,
                        const std::vector<int>& ipiv) {
  const int m = original.rows, n = original.columns, steps = std::min(m, n);
  // P A x, with x of ones: row sums, then the interchanges in order.
  std::vector<long double> expected(m, 0);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) expected[i] += original(i, j);
  }
  for (int step = 0; step < steps; ++step) {
    const int row = ipiv[step] - 1;
    if (row < step || row >= m) return std::numeric_limits<double>::infinity();
    std::swap(expected[step], expected[row]);
  }
  // U x and |U| x, then L times each; |E| x <= gamma |L| |U| x elementwise.
  std::vector<long double> upper(steps, 0), upper_magnitude(steps, 0);
  for (int j = 0; j < n; ++j) {
    // Entries below the diagonal are multipliers of L and must stay out of the sums for U.
    for (int l = 0; l <= std::min(j, steps - 1); ++l) {
      upper[l] += factors(l, j);
      upper_magnitude[l] += std::fabs(static_cast<long double>(factors(l, j)));
    }
  }
  // One bound with the largest term count serves every row, so it is looser for the first rows.
  const long double rounding = (steps + 1) * unit_roundoff<double>;
  const long double gamma = rounding / (1 - rounding);
  double worst = 0;
  for (int i = 0; i < m; ++i) {
    long double product = 0, magnitude = 0;
    for (int l = 0; l <= std::min(i, steps - 1); ++l) {
      const long double lower = l == i ? 1.0L : factors(i, l);
      product += lower * upper[l];
      magnitude += std::fabs(lower) * upper_magnitude[l];
    }
    const long double error = std::fabs(expected[i] - product), bound = gamma * magnitude;
    if (std::isnan(static_cast<double>(error)) || (bound == 0 && error != 0)) {
      return std::numeric_limits<double>::infinity();
    }
    if (bound != 0) worst = std::max(worst, static_cast<double>(error / bound));
  }
  return worst;
}

bool pivots_partially(const LuMatrix& factors, const std::vector<int>& ipiv) {
  const int steps = std::min(factors.rows, factors.columns);
  for (int step = 0; step < steps; ++step) {
    if (ipiv[step] < step + 1 || ipiv[step] > factors.rows) return false;
    for (int i = step + 1; i < factors.rows; ++i) {
      // Partial pivoting leaves no multiplier above 1 in magnitude. The negated comparison also
      // rejects NaN.
      if (!(std::fabs(factors(i, step)) <= 1.0)) return false;
    }
  }
  return true;
}

Factored factor_with(Factorisation* run, const LuMatrix& matrix, int info) {
  // The -7 is no valid pivot, so an entry the routine leaves unwritten fails the range checks.
  Factored result{matrix, std::vector<int>(std::max(1, std::min(matrix.rows, matrix.columns)), -7),
                  info};
  run(&result.factors.rows, &result.factors.columns, result.factors.data(), &result.factors.ld,
      result.ipiv.data(), &result.info);
  return result;
}

void expect_sound(const LuMatrix& matrix, const Factored& result, const std::string& what) {
  EXPECT_EQ(result.info, 0) << what;
  EXPECT_TRUE(pivots_partially(result.factors, result.ipiv)) << what;
  EXPECT_LE(lu_backward_error(matrix, result.factors, result.ipiv), 1.0) << what;
}

}  // namespace zor::test
