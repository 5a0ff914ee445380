// The threaded solve and the solve with one right-hand side, on every variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "blas/drivers/dtrsm.h"
#include "blas/kernels/trsm/dtrsv.h"
#include "service/threads.h"
#include "tests/blas/solve_residual.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

// NaN spreads through arithmetic, so a solver that uses an entry it may not read ruins its own
// result.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// op(A) of order n: off-diagonal entries of size 1/n, a diagonal in [1, 2], NaN in the other
// triangle and, when unit, on the diagonal.
std::vector<double> triangle(int n, int lda, bool upper, bool unit, unsigned seed) {
  const auto values = random_values<double>(std::size_t(lda) * n, seed);
  std::vector<double> a(std::size_t(lda) * n, nan);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const double value = values[i + j * lda];
      if (i == j) {
        a[i + j * lda] = unit ? nan : 1.5 + value / 2;
      } else if ((i < j) == upper) {
        // Off the diagonal, i < j holds just above it, so the comparison with upper selects the
        // stored triangle. Dividing by n keeps the off-diagonal entries of a row below 1 in total,
        // against a diagonal of at least 1. The system is thus diagonally dominant and the
        // solution cannot grow out of hand.
        a[i + j * lda] = value / n;
      }
    }
  }
  return a;
}

// (op(A) x)(i) - alpha b(i) against the bound of the solve, where x(k) is at x[k * step].
void expect_solution(int n, const std::vector<double>& a, int lda, bool upper, bool transposed,
                     bool unit, const double* x, const double* b, std::ptrdiff_t step,
                     double alpha = 1) {
  for (int i = 0; i < n; ++i) {
    // The lambda supplies op(A)(i, k) * x(k) in long double, which on x86 is wider than double, so
    // that the check's own rounding stays small beside the bound.
    const SolveResidual r =
        solve_residual(static_cast<long double>(alpha) * b[i * step], n, [&](int k) -> long double {
          const int row = transposed ? k : i;
          const int column = transposed ? i : k;
          // This return has to come before the element is read, because the other triangle holds
          // NaN. A unit diagonal is likewise taken as 1 without looking at it.
          if (row != column && (row < column) != upper) return 0;
          const double element = row == column && unit ? 1 : a[row + column * lda];
          return static_cast<long double>(element) * x[k * step];
        });
    ASSERT_LE(r.value, r.bound) << "row " << i;
  }
}

TEST(Dtrsv, SolvesEveryCaseAndIncrement) {
  // The orders run from a single unknown to 100, with 31, 32, 33 and 64 for the edges of blocks.
  for (const int n : {1, 2, 3, 5, 17, 31, 32, 33, 64, 100}) {
    for (const int incx : {1, 3, -2}) {
      for (const char* uplo : {"U", "l"}) {
        for (const char* trans : {"N", "T", "c"}) {
          for (const char* diag : {"N", "U"}) {
            SCOPED_TRACE(testing::Message()
                         << uplo << trans << diag << " n " << n << " incx " << incx);
            const int lda = n + 1;
            const bool upper = *uplo == 'U';
            const bool transposed = *trans != 'N';
            const bool unit = *diag == 'U';
            const auto a = triangle(n, lda, upper, unit, n);
            const int step = std::abs(incx);
            const std::vector<double> b = random_values<double>(std::size_t(n) * step, 3);
            std::vector<double> x = b;
            blas::zor_blas_dtrsv(uplo, trans, diag, &n, a.data(), &lda, x.data(), &incx);
            // With a negative increment x(0) is the last element.
            const std::ptrdiff_t first = incx < 0 ? std::ptrdiff_t(n - 1) * step : 0;
            expect_solution(n, a, lda, upper, transposed, unit, x.data() + first, b.data() + first,
                            incx);
            for (std::size_t at = 0; at < x.size(); ++at) {
              // Elements between the strides do not belong to the vector and must come back
              // unchanged; with a step of 1 there are none.
              if (at % step != 0) ASSERT_EQ(x[at], b[at]);
            }
          }
        }
      }
    }
  }
}

// The second unknown is 1 - (1 + e)(1 - e): e^2 in one fused step, 0 in two.
TEST(Dtrsv, FusesOnAvx2AndAvx512Only) {
  // Both 1 + e and 1 - e are exact doubles, but their product 1 - e^2 is far closer to 1 than to
  // the next double below and rounds to 1. Only a fused step keeps the e^2.
  const double e = std::numeric_limits<double>::epsilon();
  const int n = 2;
  const int lda = 2;
  const Variant variant = zor_serv_variant();
  const double expected = variant <= Variant::v2 ? e * e : 0;
  for (const bool upper : {false, true}) {
    for (const bool transposed : {false, true}) {
      // The unknown found first, and the element of op(A) that couples the other to it.
      const int first = upper != transposed ? 1 : 0;
      const int second = 1 - first;
      std::vector<double> a(4, nan);
      // For upper as stored, first is 1 and second is 0, so the element lands at index 2, above
      // the diagonal. The remaining entries stay NaN, the diagonal included, since the call
      // declares it unit.
      a[transposed ? first + second * lda : second + first * lda] = 1 + e;
      std::vector<double> x(2);
      x[first] = 1 - e;
      x[second] = 1;
      const int one = 1;
      blas::zor_blas_dtrsv(upper ? "U" : "L", transposed ? "T" : "N", "U", &n, a.data(), &lda,
                           x.data(), &one);
      EXPECT_EQ(x[second], expected) << upper << transposed;
    }
  }
}

// The sizes are those of B; the order of the triangle is m from the left and n from the right. The
// options are strings because the driver takes its arguments by address.
struct Case {
  const char* side;
  const char* uplo;
  const char* transa;
  const char* diag;
  int m;
  int n;
  double alpha;
};

TEST(DtrsmDriver, SolvesOnOneThreadAndOnTeams) {
  std::vector<Case> cases;
  for (const char* side : {"L", "R"}) {
    for (const char* uplo : {"U", "L"}) {
      for (const char* transa : {"N", "T", "C"}) {
        for (const char* diag : {"N", "U"}) {
          // One right-hand side with alpha 1 takes dtrsv; the others a split.
          for (const auto& [m, n] : {std::pair{40, 1},
                                     {1, 40},
                                     {40, 50},
                                     {100, 9},
                                     {9, 100},
                                     {17, 17},
                                     {130, 40},
                                     {270, 12},
                                     {12, 270}}) {
            for (const double alpha : {1.0, -0.5})
              cases.push_back({side, uplo, transa, diag, m, n, alpha});
          }
        }
      }
    }
  }
  for (const int threads : {1, 4}) {
    // The limit covers the whole run over the cases, so the same systems are solved with one
    // thread and then with four.
    const ThreadLimit limit(threads);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.side << c.uplo << c.transa << c.diag << " m " << c.m << " n " << c.n
                   << " alpha " << c.alpha << " threads " << threads);
      const bool left = *c.side == 'L';
      const int order = left ? c.m : c.n;
      const int lda = order + 2;
      // One spare row below B separates its columns. It keeps its random values, which the loop at
      // the end compares with the original.
      const int ldb = c.m + 1;
      const bool upper = *c.uplo == 'U';
      const bool transposed = *c.transa != 'N';
      const bool unit = *c.diag == 'U';
      const auto a = triangle(order, lda, upper, unit, order);
      const auto b = random_values<double>(std::size_t(ldb) * c.n, 5);
      std::vector<double> x = b;
      blas::zor_blas_dtrsm_driver(c.side, c.uplo, c.transa, c.diag, &c.m, &c.n, &c.alpha, a.data(),
                                  &lda, x.data(), &ldb);
      if (left) {
        for (int j = 0; j < c.n; ++j) {
          expect_solution(order, a, lda, upper, transposed, unit, x.data() + j * ldb,
                          b.data() + j * ldb, 1, c.alpha);
        }
      } else {
        // X op(A) = alpha B is op(A)' x' = alpha b' for each row.
        for (int i = 0; i < c.m; ++i) {
          // A row of X has its elements ldb apart, hence the step. Only the transposition is
          // reversed: upper describes the triangle as stored, and that does not change.
          expect_solution(order, a, lda, upper, !transposed, unit, x.data() + i, b.data() + i, ldb,
                          c.alpha);
        }
      }
      for (int j = 0; j < c.n; ++j) ASSERT_EQ(x[c.m + j * ldb], b[c.m + j * ldb]);
    }
  }
}

TEST(DtrsmDriver, ClearsBForAlphaZero) {
  const int m = 30;
  const int n = 20;
  const int lda = 30;
  const double zero = 0;
  // With NaN throughout A and B, multiplying B by zero would leave NaN, and so would any use of A.
  // B has to be overwritten.
  const std::vector<double> a(lda * m, nan);
  std::vector<double> b(std::size_t(m) * n, nan);
  blas::zor_blas_dtrsm_driver("L", "L", "N", "N", &m, &n, &zero, a.data(), &lda, b.data(), &m);
  // Comparing the bits demands positive zero; an ordinary comparison would accept -0.0 too.
  for (const double value : b) ASSERT_EQ(std::bit_cast<std::uint64_t>(value), 0);
}

}  // namespace
}  // namespace zor::test
