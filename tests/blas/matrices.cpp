/*
 * Runs a matrix product through a BLAS-style entry point and judges it against a long double
 * reference. Random operands are built for the sizes and transposes asked for, C is copied before
 * the call, and afterwards the m x n block is held to an error bound while the rows below it must
 * keep their bits.
 */
#include "tests/blas/matrices.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/numerics.h"

namespace zor::test {

// Members are initialised in declaration order, so ld is ready when values is sized. Zero columns
// still get the storage of one.
Matrix::Matrix(int rows, int columns, int padding, unsigned seed)
    : rows(rows),
      columns(columns),
      ld(rows + padding),
      values(random_values<double>(static_cast<std::size_t>(ld) * std::max(columns, 1), seed)) {}

void expect_right_product(GemmCall* run, const Gemm& gemm) {
  const bool ta = gemm.transa != 'N' && gemm.transa != 'n';
  const bool tb = gemm.transb != 'N' && gemm.transb != 'n';
  const Matrix a = ta ? Matrix(gemm.k, gemm.m, 2, 1) : Matrix(gemm.m, gemm.k, 2, 1);
  const Matrix b = tb ? Matrix(gemm.n, gemm.k, 1, 2) : Matrix(gemm.k, gemm.n, 1, 2);
  Matrix c(gemm.m, gemm.n, 3, 3);
  const Matrix before = c;
  run(&gemm.transa, &gemm.transb, &gemm.m, &gemm.n, &gemm.k, &gemm.alpha, a.data(), &a.ld, b.data(),
      &b.ld, &gemm.beta, c.data(), &c.ld);

  const double u = unit_roundoff<double>;
  int wrong = 0;
  for (int j = 0; j < gemm.n; ++j) {
    for (int i = 0; i < c.ld; ++i) {
      if (i >= gemm.m) {
        if (!same_bits(std::vector{c(i, j)}, std::vector{before(i, j)})) ++wrong;
        continue;
      }
      long double sum = 0, magnitude = 0;
      for (int l = 0; l < gemm.k; ++l) {
        const long double product =
            static_cast<long double>(ta ? a(l, i) : a(i, l)) * (tb ? b(j, l) : b(l, j));
        sum += product;
        magnitude += std::fabs(product);
      }
      const long double beta_c = gemm.beta == 0 ? 0 : gemm.beta * before(i, j);
      const long double expected = gemm.alpha * sum + beta_c;
      const long double bound =
          (gemm.k + 3) * u * (std::fabs(gemm.alpha) * magnitude + std::fabs(beta_c)) * 1.01;
      // Written as a negated <= so that a NaN, which fails any comparison, counts as wrong.
      if (!(std::fabs(c(i, j) - expected) <= bound)) {
        // Only the first four mismatches are printed; the count goes on.
        if (++wrong < 5) {
          ADD_FAILURE() << "C(" << i << ", " << j << ") = " << c(i, j) << ", not "
                        << static_cast<double>(expected);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << gemm.transa << gemm.transb << " m " << gemm.m << " n " << gemm.n << " k "
                      << gemm.k << " alpha " << gemm.alpha << " beta " << gemm.beta;
}

}  // namespace zor::test
