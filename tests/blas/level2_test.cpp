// The matrix-vector and rank-1 drivers, alone and on teams.
#include <gtest/gtest.h>

#include <cmath>

#include "blas/drivers/level2.h"
#include "blas/kernels/kernels.h"
#include "service/threads.h"
#include "tests/blas/matrices.h"
#include "tests/blas/wide_probes.h"
#include "tests/support/numerics.h"
#include "tests/support/variants.h"

namespace zor::test {
namespace {

using namespace blas;

// m and n are the sizes of A as stored, so with 'T' the vector x has m elements and y has n.
struct Gemv {
  char trans;
  int m, n, incx, incy;
  double alpha, beta;
};

// Computes each element of y again in long double and allows for rounding only, so it suits a
// kernel with any order of summation. The driver is the default; tests of kernels pass their own.
void expect_right_gemv(const Gemv& gemv, DgemvKernel* run = zor_blas_dgemv_driver) {
  const bool transposed = gemv.trans != 'N';
  const int length_x = transposed ? gemv.m : gemv.n, length_y = transposed ? gemv.n : gemv.m;
  const Matrix a(gemv.m, gemv.n, 1, 7);
  // The array reaches from the first to the last element touched: 5 elements at a step of -2 need
  // 1 + 4 * 2 = 9 values.
  const auto span = [](int length, int inc) { return 1 + (length - 1) * std::abs(inc); };
  const std::vector<double> x = random_values<double>(span(length_x, gemv.incx), 8);
  std::vector<double> y = random_values<double>(span(length_y, gemv.incy), 9);
  const std::vector<double> before = y;
  // A negative step walks backwards from the far end: of 5 elements at -2, element 0 lies at 8 and
  // element 4 at 0.
  const auto element = [](int i, int length, int inc) {
    return inc >= 0 ? i * inc : (length - 1 - i) * -inc;
  };
  run(&gemv.trans, &gemv.m, &gemv.n, &gemv.alpha, a.data(), &a.ld, x.data(), &gemv.incx, &gemv.beta,
      y.data(), &gemv.incy);
  for (int i = 0; i < length_y; ++i) {
    long double sum = 0, magnitude = 0;
    for (int l = 0; l < length_x; ++l) {
      const long double product = static_cast<long double>(transposed ? a(l, i) : a(i, l)) *
                                  x[element(l, length_x, gemv.incx)];
      sum += product;
      magnitude += std::fabs(product);
    }
    const double old = before[element(i, length_y, gemv.incy)];
    // A beta of 0 drops the old y altogether instead of multiplying it, so the bound below doesn't
    // count it either.
    const long double beta_y = gemv.beta == 0 ? 0 : gemv.beta * old;
    const long double expected = gemv.alpha * sum + beta_y;
    // Allows one rounding for each term of the sum and three more for alpha, beta and the final
    // addition; the factor 1.01 leaves room for higher-order terms. The bound is scaled by
    // absolute values, so cancellation in the sum doesn't make it too tight.
    const double bound = (length_x + 3) * unit_roundoff<double> *
                         (std::fabs(gemv.alpha) * magnitude + std::fabs(beta_y)) * 1.01;
    ASSERT_LE(std::fabs(y[element(i, length_y, gemv.incy)] - expected), bound)
        << gemv.trans << " " << gemv.m << " x " << gemv.n << " at " << i;
  }
}

TEST(Level2, GemvIsRightOnEverySplit) {
  const ThreadLimit threads(4);
  // The shapes go from tall to wide, with steps of both signs. The case with alpha = 0 and beta =
  // 2 must only double y.
  const Gemv cases[] = {
      {'N', 110, 100, 1, 1, 1, 0},   {'N', 112, 100, 2, -1, 2, 1},   {'N', 50, 500, 1, 1, -1, 0.5},
      {'N', 1000, 300, 1, 1, 1, 0},  {'N', 2000, 3, -3, 2, 1, 1},    {'T', 20000, 50, 1, 1, 1, 0.5},
      {'T', 20000, 50, -2, 3, 2, 0}, {'T', 300, 400, 1, -1, 1, 1},   {'T', 63, 63, 1, 1, 1, 2},
      {'N', 300, 2000, 1, 1, 0, 2},  {'T', 300, 2000, 1, 1, 0.5, 0},
  };
  for (const Gemv& gemv : cases) expect_right_gemv(gemv);
}

TEST(Level2, GerIsRightOnTeamsAndAlone) {
  for (const int threads : {1, 8}) {
    const ThreadLimit limit(threads);
    for (const int n : {127, 128, 1000}) {
      for (const double beta : {0.0, 1.0, -0.5}) {
        for (const char pair : {'N', 'T'}) {
          // The dgemm driver's rank-1 route: op(A) is m x 1 and op(B) 1 x n.
          const auto run = [](const char* ta, const char* tb, const int* m, const int* n,
                              const int*, const double* alpha, const double* a, const int* lda,
                              const double* b, const int* ldb, const double* beta, double* c,
                              const int* ldc) {
            // The lambda has the parameters of dgemm so that expect_right_product can call it, and
            // it ignores k, which is 1. The increments come from the storage: a plain A is a
            // column with step 1, a transposed one is a row with step lda. For B it is the other
            // way round.
            const int one = 1;
            const bool a_t = *ta != 'N', b_t = *tb != 'N';
            zor_blas_dger_driver(ta, tb, m, n, alpha, a, a_t ? lda : &one, b, b_t ? &one : ldb,
                                 beta, c, ldc);
          };
          expect_right_product(run, {pair, pair, 37, n, 1, 1.5, beta});
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

class GemvOrders : public testing::Test {
 protected:
  void SetUp() override {
    if (zor_serv_variant() != Variant::v2) GTEST_SKIP() << "The models are those of AVX2.";
  }
  // Passes values where the kernel wants pointers. alpha comes last so that it can default to 1.5.
  static void run(char trans, int m, int n, const Matrix& a, const double* x, int incx, double beta,
                  double* y, int incy, double alpha = 1.5) {
    zor_blas_dgemv_kernel(&trans, &m, &n, &alpha, a.data(), &a.ld, x, &incx, &beta, y, &incy);
  }
};

TEST_F(GemvOrders, EightColumnsSumByTheKindOfRow) {
  const Matrix a(5, 8, 1, 30);
  const auto x = random_values<double>(8, 31);
  std::vector<double> y = random_values<double>(5, 32);
  const std::vector<double> before = y;
  run('N', 5, 8, a, x.data(), 1, 1, y.data(), 1);
  for (int i = 0; i < 5; ++i) {
    // Columns count from 1 here. alpha is multiplied into x before A comes in; f adds such a
    // product with one rounding, while q rounds it on its own and starts a new chain.
    const auto f = [&](double s, int k) { return std::fma(a(i, k - 1), 1.5 * x[k - 1], s); };
    const auto q = [&](int k) { return a(i, k - 1) * (1.5 * x[k - 1]); };
    const double old = before[i];
    // The first four rows fill one vector of four lanes and the fifth is left over, and the two
    // kinds take the columns in different orders. In rows 0 to 3 the old y picks up columns 7 and
    // 5, while 8 goes with 6, 3 with 1 and 4 with 2. The four chains are then joined in pairs.
    // Both orders give the same sum on paper but may differ in the last bit.
    const double expected = i < 4 ? (f(f(old, 7), 5) + f(q(8), 6)) + (f(q(3), 1) + f(q(4), 2))
                                  : (f(f(old, 6), 8) + f(q(5), 7)) + (f(q(2), 4) + f(q(1), 3));
    EXPECT_EQ(y[i], expected) << i;
  }
}

TEST_F(GemvOrders, ATransposedColumnSumsFromItsFirstRow) {
  const Matrix a(10, 1, 1, 33);
  const auto x = random_values<double>(10, 34);
  std::vector<double> y = {0.25};
  run('T', 10, 1, a, x.data(), 1, 2, y.data(), 1);
  // Rows 2 to 9 in two steps of four lanes that start with the first product, then row 10.
  double lanes[4] = {x[0] * a(0, 0), 0, 0, 0};
  // Product and addition round separately here. Indices 1 to 4 go to lanes 0 to 3, and 5 to 8 go
  // there again.
  for (int i = 1; i < 9; ++i) lanes[(i - 1) % 4] = lanes[(i - 1) % 4] + x[i] * a(i, 0);
  const double s = (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]) + x[9] * a(9, 0);
  // The 0.5 is beta times the old y, 2 * 0.25, which is exact. The final step with alpha is fused,
  // so the model has to use fma too.
  EXPECT_EQ(y[0], std::fma(1.5, s, 0.5));
}

TEST_F(GemvOrders, AZeroIncrementOfYScalesItByPowersOfBeta) {
  const Matrix a(20, 1, 1, 35);
  const auto x = random_values<double>(1, 36);
  std::vector<double> y = {1.0 / 3};
  const double beta = 1.1;
  // With alpha at 0 the product adds nothing, and with a step of 0 all 20 rows scale the same
  // element: y becomes beta to the 20th power divided by 3.
  run('N', 20, 1, a, x.data(), 1, beta, y.data(), 0, 0);
  // The first lane carries y and the others start at 1. Each takes four factors of beta, 16 in
  // all, before the lanes are multiplied together.
  double lanes[4] = {1.0 / 3, 1, 1, 1};
  for (double& lane : lanes) lane = ((lane * beta * beta) * beta) * beta;
  double expected = (lanes[0] * lanes[2]) * (lanes[1] * lanes[3]);
  // The last four factors, for rows 16 to 19, follow one at a time, since the exact comparison
  // depends on this order.
  for (int factor = 16; factor < 20; ++factor) expected *= beta;
  EXPECT_EQ(y[0], expected);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

class UnfusedGemvOrders : public testing::Test {
 protected:
  void SetUp() override {
    // The variant is kept because the two kinds of processor peel different numbers of rows and
    // use different accumulators.
    variant = zor_serv_variant();
    if (variant != Variant::v3 && variant != Variant::v4) GTEST_SKIP() << "AVX and SSE4.2 only.";
  }
  Variant variant{};
};

TEST_F(UnfusedGemvOrders, EightColumnsPeelToTheBoundaryOfY) {
  // y 8 bytes past a 32-byte boundary: AVX peels three rows, SSE4.2 one.
  const int m = 8, n = 8, one = 1;
  const Matrix a(m, n, 1, 40);
  const auto x = random_values<double>(n, 41);
  alignas(64) double storage[16];
  // The next 32-byte boundary is at storage[4], three elements on, and the next 16-byte one at
  // storage[2], one element on. That is where the counts of peeled rows come from.
  double* y = storage + 1;
  const auto start = random_values<double>(m, 42);
  std::copy(start.begin(), start.end(), y);
  const double alpha = 1.5, beta = 1;
  zor_blas_dgemv_kernel("N", &m, &n, &alpha, a.data(), &a.ld, x.data(), &one, &beta, y, &one);
  const int peeled = variant == Variant::v3 ? 3 : 1;
  for (int i = 0; i < m; ++i) {
    const auto q = [&](int k) { return a(i, k) * (alpha * x[k]); };
    double expected = start[i];
    // A peeled row adds the first four columns to y, sums the last four on their own and joins the
    // two. The other rows add all eight columns to y one after another.
    if (i < peeled) {
      const double first = (((expected + q(0)) + q(1)) + q(2)) + q(3);
      expected = (((q(4) + q(5)) + q(6)) + q(7)) + first;
    } else {
      for (int k = 0; k < 8; ++k) expected = expected + q(k);
    }
    EXPECT_EQ(y[i], expected) << i;
  }
}

TEST_F(UnfusedGemvOrders, SingleColumnsSumInTheAccumulatorsOfTheirWidth) {
  // x(2) on a 32-byte boundary, and rows 2 to 10 of one column.
  const int m = 10, n = 1, one = 1;
  const Matrix a(m, n, 1, 43);
  alignas(64) double storage[16];
  // This puts x[1] at storage[4], so the vector steps start aligned after the first row has been
  // taken alone.
  double* x = storage + 3;
  const auto values = random_values<double>(m, 44);
  std::copy(values.begin(), values.end(), x);
  double y = 0.25;
  const double alpha = 2, beta = 1;
  zor_blas_dgemv_kernel("T", &m, &n, &alpha, a.data(), &a.ld, x, &one, &beta, &y, &one);
  const auto p = [&](int i) { return x[i] * a(i, 0); };
  // The first row's product starts the sum on both variants.
  double s = p(0);
  if (variant == Variant::v4) {
    // One step of eight rows in three accumulators of two lanes, then row 10.
    double a1[2] = {s, 0}, a2[2] = {}, a3[2] = {};
    for (int l = 0; l < 2; ++l) {
      a1[l] = a1[l] + p(1 + l);
      a2[l] = a2[l] + p(3 + l);
      a3[l] = a3[l] + p(5 + l);
      // The first accumulator is used twice: it holds rows 1, 2, 7 and 8 counted from 0, the
      // second 3 and 4, the third 5 and 6.
      a1[l] = a1[l] + p(7 + l);
    }
    // Each lane is summed over the three accumulators before the two lanes meet.
    s = ((a1[0] + a2[0]) + a3[0]) + ((a1[1] + a2[1]) + a3[1]);
    s = s + p(9);
  } else {
    // Fewer rows than a step of sixteen: one by one.
    for (int i = 1; i < m; ++i) s = s + p(i);
  }
  // beta is 1, so the old 0.25 is added unchanged. alpha * s is rounded before the addition,
  // unlike in the fused AVX2 model.
  EXPECT_EQ(y, alpha * s + 0.25);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(Level2, ReproducibleGemvSumsInEightsWhereverTheArraysLie) {
  if (zor_serv_variant() != Variant::v6c) GTEST_SKIP() << "Only the reproducible variant.";
  const int m = 10, n = 1, one = 1;
  const double alpha = 2, beta = 1;
  const auto values = random_values<double>(2 * m + 2, 50);
  double results[2];
  for (const int offset : {0, 1}) {
    // A and x at either parity of a 16-byte boundary.
    std::vector<double> storage(2 * m + 4);
    double* a = storage.data() + offset;
    // The distance from A to x is 11 elements, an odd number, so the two have opposite parity.
    // Moving the offset from 0 to 1 then swaps their parities.
    double* x = a + m + 1;
    std::copy(values.begin(), values.begin() + m, a);
    std::copy(values.begin() + m, values.begin() + 2 * m, x);
    double y = 0.25;
    zor_blas_dgemv_kernel("T", &m, &n, &alpha, a, &m, x, &one, &beta, &y, &one);
    results[offset] = y;
    // The first product opens lane 0, rows 1 to 8 fill the eight lanes once, and row 9 is added
    // after the reduction. The lanes combine evens with evens and odds with odds.
    double sums[8] = {a[0] * x[0]};
    for (int i = 1; i < 9; ++i) sums[(i - 1) % 8] = sums[(i - 1) % 8] + a[i] * x[i];
    const double s = (((sums[0] + sums[2]) + (sums[4] + sums[6])) +
                      ((sums[1] + sums[3]) + (sums[5] + sums[7]))) +
                     a[9] * x[9];
    EXPECT_EQ(y, s * alpha + 0.25);
  }
  // Both placements already matched the model of the same values; this states directly that the
  // position in memory leaves no trace.
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(Level2, TheOrdersOfEveryVariantGiveTheProduct) {
  // Each variant's kernel, and the AVX-512 orders on this variant's lanes.
  std::vector<DgemvKernel*> kernels = {zor_blas_dgemv_kernel};
  // Without the probes the test still runs on this variant's own kernel.
  if (const WideProbes* probes = wide_probes()) kernels.push_back(probes->gemv);
  for (DgemvKernel* kernel : kernels) {
    for (const char trans : {'N', 'T'}) {
      for (const auto& [incx, incy] : {std::pair{1, 1}, {2, 1}, {1, -2}, {-3, 2}}) {
        // The small sizes stay below or just above typical vector steps, and 150 and 520 rows give
        // long columns. With the nine widths, the two letters and the four pairs of steps this
        // makes 648 products per kernel.
        for (const int m : {1, 2, 3, 9, 17, 30, 40, 150, 520}) {
          for (const int n : {1, 2, 3, 5, 7, 8, 9, 13, 16}) {
            // Checked against an error bound rather than bit by bit, because the orders of
            // summation differ between kernels.
            expect_right_gemv({trans, m, n, incx, incy, 1.25, 0.5}, kernel);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test

namespace zor::test {
namespace {

TEST(Level2, WideGemvKeepsTheBitsOfItsScalarModel) {
  const WideProbes* const probes = wide_probes();
  if (!probes) GTEST_SKIP() << "The probes need AVX2.";
  const auto span = [](int length, int inc) { return 1 + (length - 1) * std::abs(inc); };
  for (const char trans : {'N', 'T'}) {
    for (const auto& [incx, incy] : {std::pair{1, 1}, {2, 1}, {1, -2}, {-3, 2}, {1, 0}, {2, 0}}) {
      for (const int m : {1, 2, 7, 9, 16, 17, 31, 33, 40, 64, 70}) {
        for (const int n : {1, 2, 3, 4, 5, 7, 8, 11, 17}) {
          for (const double beta : {0.0, 0.75, 1.0}) {
            // A zero step of y is compared for the plain product only, where all m rows update the
            // one element and their order decides its bits.
            if (trans == 'T' && incy == 0) continue;
            const int length_x = trans == 'N' ? n : m, length_y = trans == 'N' ? m : n;
            const Matrix a(m, n, 1, 70);
            const auto x = random_values<double>(span(length_x, incx), 71);
            std::vector<double> y = random_values<double>(span(length_y, incy), 72);
            // Both runs must start from the same y, so the copy is taken before the first of them
            // writes.
            std::vector<double> model = y;
            const double alpha = 1.25;
            probes->gemv(&trans, &m, &n, &alpha, a.data(), &a.ld, x.data(), &incx, &beta, y.data(),
                         &incy);
            probes->gemv_model(&trans, &m, &n, &alpha, a.data(), &a.ld, x.data(), &incx, &beta,
                               model.data(), &incy);
            // The whole arrays are compared, gaps between the steps included, so a write between
            // two elements of y would show as well.
            ASSERT_TRUE(same_bits(y, model)) << trans << " " << m << " x " << n << " incx " << incx
                                             << " incy " << incy << " beta " << beta;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zor::test

#include "tests/support/fresh_process.h"

namespace zor::test {
namespace {

TEST(Level2, UnderABranchGemvIgnoresWhereTheArraysLie) {
  // The variable is set for a process of its own, so the branch doesn't apply to the other tests.
  in_fresh_process({{"ZOR_CBWR", "AVX2"}}, [] {
    for (const auto& [trans, m, n] : {std::tuple{'N', 200, 8}, {'T', 600, 7}, {'N', 150, 5}}) {
      const Matrix a(m, n, 0, 60);
      const int length_x = trans == 'N' ? n : m, length_y = trans == 'N' ? m : n, one = 1;
      const auto x = random_values<double>(length_x, 61), y = random_values<double>(length_y, 62);
      const double alpha = 1.5, beta = 0.5;
      std::vector<double> first;
      for (const int shift : {0, 1, 2, 3}) {
        // The three arrays share one block and are each moved on by shift, so y lies 3 * shift
        // elements further than without it. For the largest shift that is 9, within the 16 spare
        // elements.
        std::vector<double> storage(a.values.size() + x.size() + y.size() + 16);
        // Shifts of 0 to 3 elements take A through four different places relative to a 32-byte
        // boundary.
        double* a_copy = storage.data() + shift;
        double* x_copy = a_copy + a.values.size() + shift;
        double* y_copy = x_copy + x.size() + shift;
        // The values are copied with their full storage, so a.ld still fits the copy.
        std::copy(a.values.begin(), a.values.end(), a_copy);
        std::copy(x.begin(), x.end(), x_copy);
        std::copy(y.begin(), y.end(), y_copy);
        zor_blas_dgemv_kernel(&trans, &m, &n, &alpha, a_copy, &a.ld, x_copy, &one, &beta, y_copy,
                              &one);
        const std::vector<double> result(y_copy, y_copy + length_y);
        // The unshifted run sets the reference, so it must come first in the list of shifts.
        if (shift == 0) first = result;
        EXPECT_TRUE(same_bits(result, first)) << trans << " " << m << " shift " << shift;
      }
    }
  });
}

}  // namespace
}  // namespace zor::test
