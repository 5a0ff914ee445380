// The product through its driver: every route, every shape class and the threaded ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "blas/drivers/dgemm.h"
#include "service/threads.h"
#include "tests/blas/matrices.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

using blas::zor_blas_dgemm;

// The shapes reach C with one row, one column, k 1 and k 0, besides sizes that leave remainders
// for the blocked loops. The pair "nc" and the pair "Cn" also ask for lower-case letters and for
// C, which for real matrices means the same as T.
TEST(Dgemm, IsRightOnEveryRouteAndTransposition) {
  const int shapes[][3] = {{1, 1, 5},   {1, 7, 9},  {9, 1, 7},    {65, 20, 1},
                           {64, 20, 1}, {5, 6, 0},  {21, 3, 15},  {17, 5, 47},
                           {33, 31, 8}, {8, 2, 33}, {130, 70, 90}};
  // Beta is 0, 1 and neither, and the last pair has alpha 0, so that C is only scaled by 3.
  const double scalars[][2] = {{1, 0}, {-1.5, 1}, {0.5, -2}, {0, 3}};
  for (const auto& [m, n, k] : shapes) {
    for (const char* pair : {"NN", "NT", "TN", "TT", "nc", "Cn"}) {
      for (const auto& [alpha, beta] : scalars) {
        expect_right_product(zor_blas_dgemm, {pair[0], pair[1], m, n, k, alpha, beta});
      }
    }
  }
}

// The limit has to exist before the first product so that the driver sees four threads. After one
// ordinary shape come the three where C is a single row, a single column, or an update by one
// column times one row.
TEST(Dgemm, IsRightOnTeams) {
  const ThreadLimit threads(4);
  for (const char* pair : {"NN", "TN", "NT", "TT"}) {
    expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 300, 200, 150, 0.75, 0.5});
    expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 1, 3000, 200, 2, 1});
    expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 3000, 1, 200, 2, 0});
    expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 200, 900, 1, -1, 2});
  }
}

TEST(Dgemm, NeverReadsCWhenBetaIsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const char* pair : {"NN", "TN", "NT", "TT"}) {
    for (const auto& [m, n, k] :
         {std::array{1, 9, 4}, {9, 1, 4}, {9, 9, 1}, {23, 7, 13}, {6, 5, 0}}) {
      // Constant operands make the storage order irrelevant, so one leading dimension of 64 serves
      // the four transpositions. A term is 0.5 * 0.25 = 0.125, and its multiples are exact in
      // binary: k = 13 gives 1.625 in whatever order the terms are added, which permits exact
      // comparison. With k 0 the result must be 0, not the NaN that C held.
      std::vector<double> a(64 * 64, 0.5), b(64 * 64, 0.25), c(64 * 64, nan);
      const double alpha = 1, beta = 0;
      const int ld = 64;
      zor_blas_dgemm(&pair[0], &pair[1], &m, &n, &k, &alpha, a.data(), &ld, b.data(), &ld, &beta,
                     c.data(), &ld);
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < m; ++i) ASSERT_EQ(c[i + j * ld], 0.125 * k) << pair << m << n << k;
        // The row just below the product must still hold its NaN, which shows that no store ran
        // past row m - 1.
        EXPECT_TRUE(std::isnan(c[m + j * ld]));
      }
    }
  }
}

// Beta 0 would clear C if either call got as far as scaling, so the sevens survive only when a
// size of zero or less returns first. Passing c as A and B as well does no harm for the same
// reason.
TEST(Dgemm, EmptyProductsLeaveCAlone) {
  std::vector<double> c(16, 7);
  const double alpha = 1, beta = 0;
  const int zero = 0, four = 4, minus = -2;
  zor_blas_dgemm("N", "N", &zero, &four, &four, &alpha, c.data(), &four, c.data(), &four, &beta,
                 c.data(), &four);
  zor_blas_dgemm("N", "N", &four, &minus, &zero, &alpha, c.data(), &four, c.data(), &four, &beta,
                 c.data(), &four);
  EXPECT_EQ(c, std::vector<double>(16, 7));
}

// With A transposed and k 1, the single column of op(A) is a row of A, whose elements lie a
// leading dimension apart. The last check proves that a buffer was really asked for; without it
// the test could pass on a route that needs none.
TEST(Dgemm, TakesTheWholeProductWhenAGatherBufferIsRefused) {
  const FailingAllocator refusing = FailingAllocator::always();
  expect_right_product(zor_blas_dgemm, {'T', 'N', 65, 10, 1, 1.5, 0.5});
  EXPECT_TRUE(refusing.has_refused());
}

// OpenMP reads its environment when its runtime starts, so these settings need a process of their
// own. The second shape is a small one, 5 by 3.
TEST(Dgemm, StripesCoverC) {
  in_fresh_process({{"ZOR_NUM_STRIPES", "2"}, {"OMP_NUM_THREADS", "4"}}, [] {
    for (const char* pair : {"NN", "TT"}) {
      expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 100, 50, 30, 1, 1});
      expect_right_product(zor_blas_dgemm, {pair[0], pair[1], 5, 3, 30, 1, 0});
    }
  });
}

TEST(Dgemm, TeamsGrowWithTheWork) {
  using blas::zor_blas_dgemm_threads;
  constexpr ServCpuType avx2 = ServCpuType::avx2, avx512 = ServCpuType::avx512;
  EXPECT_EQ(zor_blas_dgemm_threads(10, 10, 10, 4, avx2), 1);
  EXPECT_EQ(zor_blas_dgemm_threads(40, 40, 40, 8, avx2), 1);  // At t = 4 the two sides are equal.
  // The work of 125000 settles on 20 threads, below the limit of 32; the next call has the same
  // work but a limit of 1. From 1000000 on, four threads are simply filled.
  EXPECT_EQ(zor_blas_dgemm_threads(50, 50, 50, 32, avx2), 20);
  EXPECT_EQ(zor_blas_dgemm_threads(50, 50, 50, 1, avx2), 1);
  EXPECT_EQ(zor_blas_dgemm_threads(100, 100, 100, 4, avx2), 4);
  EXPECT_EQ(zor_blas_dgemm_threads(28, 25, 40, 4, avx2), 1);  // 3500: every team fails.
  EXPECT_EQ(zor_blas_dgemm_threads(1000, 1000, 1000, 8, avx512), 8);
  // AVX-512 counts half the work of AVX2.
  EXPECT_EQ(zor_blas_dgemm_threads(100, 100, 100, 32, avx2),
            zor_blas_dgemm_threads(100, 100, 200, 32, avx512));
}

}  // namespace
}  // namespace zor::test
