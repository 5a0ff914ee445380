#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "blas/kernels/trsm/left_solve.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

using blas::TrsmLeftCase;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A plain product, enough for the coupling of the solved blocks.
void reference_gemm(bool transpose_a, bool transpose_b, int m, int n, int k, const double* a,
                    std::ptrdiff_t lda, const double* b, std::ptrdiff_t ldb, double* c,
                    std::ptrdiff_t ldc) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) {
      double sum = 0;
      for (int l = 0; l < k; ++l) {
        sum += (transpose_a ? a[l + i * lda] : a[i + l * lda]) *
               (transpose_b ? b[j + l * ldb] : b[l + j * ldb]);
      }
      c[i + j * ldc] -= sum;
    }
  }
}

struct System {
  int m;
  int n;
  bool upper;
  bool transposed;
  bool unit;
  std::ptrdiff_t lda;
  std::ptrdiff_t ldb;
  std::vector<double> a;
  std::vector<double> b;

  // A well-conditioned triangle: off-diagonal entries of size 1/m, a diagonal in [1, 2]. The other
  // triangle holds NaN, and so does the diagonal of a unit triangle. The rows of B below m hold a
  // marker.
  System(int m, int n, bool upper, bool transposed, bool unit, unsigned seed = 7)
      : m(m), n(n), upper(upper), transposed(transposed), unit(unit), lda(m + 3), ldb(m + 2) {
    const auto values = random_values<double>(lda * m + ldb * n, seed);
    a.assign(lda * m, nan);
    for (int j = 0; j < m; ++j) {
      for (int i = 0; i < m; ++i) {
        const double value = values[i + j * lda];
        if (i == j) {
          a[i + j * lda] = unit ? nan : 1.5 + value / 2;
        } else if ((i < j) == upper) {
          a[i + j * lda] = value / m;
        }
      }
    }
    b.assign(values.begin() + lda * m, values.end());
    for (int j = 0; j < n; ++j) {
      for (std::ptrdiff_t i = m; i < ldb; ++i) b[i + j * ldb] = -7;
    }
  }

  TrsmLeftCase left_case() const {
    if (!transposed) return upper ? TrsmLeftCase::upper : TrsmLeftCase::lower;
    return upper ? TrsmLeftCase::upper_transposed : TrsmLeftCase::lower_transposed;
  }

  double op_a(int i, int k) const {
    if (i == k && unit) return 1;
    return transposed ? a[k + i * lda] : a[i + k * lda];
  }

  // op(A) X = B holds to within the bound of a triangular solve, row by row, and the rows below
  // m are untouched.
  void expect_solved_by(const std::vector<double>& x) const {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < m; ++i) {
        long double residual = -static_cast<long double>(b[i + j * ldb]);
        long double magnitude = std::fabs(b[i + j * ldb]);
        for (int k = 0; k < m; ++k) {
          const bool inside = upper != transposed ? k >= i : k <= i;
          if (!inside) continue;
          const long double term = static_cast<long double>(op_a(i, k)) * x[k + j * ldb];
          residual += term;
          magnitude += std::fabs(term);
        }
        ASSERT_LE(std::fabs(residual), 4 * (m + 2) * unit_roundoff<double> * magnitude)
            << "row " << i << " column " << j;
      }
      for (std::ptrdiff_t i = m; i < ldb; ++i) ASSERT_EQ(x[i + j * ldb], -7);
    }
  }
};

class SideLeft : public testing::Test {
 protected:
  void SetUp() override {
    if (!blas::trsm_left_solver.get()) GTEST_SKIP() << "solved by the blocked framework";
  }
  const blas::TrsmLeftSolver& solver() const { return *blas::trsm_left_solver.get(); }
};

TEST_F(SideLeft, PacksTilesOfFourRowsByTwoColumns) {
  std::vector<double> a(6 * 4);
  for (int at = 0; at < 24; ++at) a[at] = at;  // element (i, k) is i + 6k
  std::vector<double> packed(16, -1);
  solver().pack(a.data(), 6, 4, 4, false, packed.data());
  const std::vector<double> expected = {0, 6, 1, 7, 2, 8, 3, 9, 12, 18, 13, 19, 14, 20, 15, 21};
  EXPECT_EQ(packed, expected);

  // The transposed form reads A(k, i) for element (i, k).
  std::vector<double> transposed(16, -1);
  solver().pack(a.data(), 6, 4, 4, true, transposed.data());
  for (int g = 0, at = 0; g < 2; ++g) {
    for (int r = 0; r < 4; ++r) {
      for (int l = 0; l < 2; ++l, ++at) EXPECT_EQ(transposed[8 * g + 2 * r + l], r * 6 + 2 * g + l);
    }
  }
}

TEST_F(SideLeft, UpdatesSumEvenAndOddTermsApart) {
  // Left to right, 1e16 + 1 - 1e16 + 1 would give 1.
  alignas(16) double packed[16] = {};
  for (int k = 0; k < 4; ++k) packed[8 * (k / 2) + k % 2] = 1;  // row 0 of P is (1, 1, 1, 1)
  const double solved[4] = {1e16, 1, -1e16, 1};
  double target[4] = {5, -0.0, 3, 4};
  solver().update(4, 1, packed, 4, solved, 4, target, 4);
  EXPECT_EQ(target[0], 3);
  // Rows whose terms are all zero keep their value, a negative zero included.
  EXPECT_TRUE(std::signbit(target[1]));
  EXPECT_EQ(target[2], 3);
}

struct Shape {
  int m;
  int n;
};

// Around the cuts, outer blocks and column blocks of the four cases.
constexpr Shape small_shapes[] = {{1, 3},   {2, 2},  {3, 5},  {4, 1},   {5, 3},  {12, 2}, {15, 4},
                                  {16, 33}, {17, 2}, {28, 3}, {32, 65}, {33, 2}, {44, 3}};
constexpr Shape large_shapes[] = {{63, 3},  {64, 2},  {65, 129}, {100, 5}, {128, 4}, {129, 3},
                                  {256, 2}, {257, 3}, {300, 2},  {385, 2}, {513, 3}, {600, 2}};

void expect_all_cases_solved(const blas::TrsmLeftSolver& solver, std::span<const Shape> shapes) {
  for (const Shape shape : shapes) {
    for (const bool upper : {false, true}) {
      for (const bool transposed : {false, true}) {
        for (const bool unit : {false, true}) {
          const System system(shape.m, shape.n, upper, transposed, unit);
          SCOPED_TRACE(testing::Message()
                       << "m " << shape.m << " n " << shape.n << " case "
                       << static_cast<int>(system.left_case()) << " unit " << unit);
          std::vector<double> x = system.b;
          solver.solve(system.left_case(), unit, shape.m, shape.n, system.a.data(), system.lda,
                       x.data(), system.ldb, reference_gemm);
          system.expect_solved_by(x);
        }
      }
    }
  }
}

TEST_F(SideLeft, SolvesSmallSystems) { expect_all_cases_solved(solver(), small_shapes); }

TEST_F(SideLeft, SolvesLargeSystems) { expect_all_cases_solved(solver(), large_shapes); }

TEST_F(SideLeft, GivesTheSameBitsForAnyAlignmentOfB) {
  const System system(70, 5, false, false, false);
  std::vector<double> aligned = system.b;
  solver().solve(system.left_case(), false, 70, 5, system.a.data(), system.lda, aligned.data(),
                 system.ldb, reference_gemm);
  std::vector<double> shifted(system.b.size() + 1);
  std::copy(system.b.begin(), system.b.end(), shifted.begin() + 1);
  solver().solve(system.left_case(), false, 70, 5, system.a.data(), system.lda, shifted.data() + 1,
                 system.ldb, reference_gemm);
  EXPECT_TRUE(same_bits(aligned, std::span(shifted).subspan(1)));
}

}  // namespace
}  // namespace zor::test
