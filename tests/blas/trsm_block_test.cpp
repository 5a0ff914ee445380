// The triangular block kernels of the level-3 framework, on packed operands built here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "blas/kernels/trsm/block_kernels.h"
#include "tests/blas/solve_residual.h"
#include "tests/support/numerics.h"

namespace zor::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct PanelShape {
  int main_rows;
  int main_columns;
};

// The panels of `count` from the first: whole ones, then one per binary digit of the rest.
std::vector<std::pair<int, int>> panels(int count, int whole) {
  std::vector<std::pair<int, int>> result;
  int first = 0;
  for (; first + whole <= count; first += whole) result.emplace_back(first, whole);
  for (int size = 8; size >= 1; size /= 2) {
    if (size < whole && ((count - first) & size)) {
      result.emplace_back(first, size);
      first += size;
    }
  }
  return result;
}

class TrsmBlockKernel : public testing::Test {
 protected:
  void SetUp() override {
    const Variant variant = zor_serv_variant();
    if (variant > Variant::v2) GTEST_SKIP() << "no level-3 framework";
    shape = variant == Variant::v1 ? PanelShape{8, 6} : PanelShape{12, 2};
  }

  // op(A) of order k, lower or upper: entries of size 1/k, a diagonal in [1, 2].
  static std::vector<double> triangle(int k, bool upper) {
    const auto values = random_values<double>(std::size_t(k) * k, k);
    std::vector<double> a(std::size_t(k) * k, 0);
    for (int i = 0; i < k; ++i) {
      for (int l = 0; l < k; ++l) {
        if (i == l) a[i + l * k] = 1.5 + values[i + l * k] / 2;
        if ((l > i) == upper && i != l) a[i + l * k] = values[i + l * k] / k;
      }
    }
    return a;
  }

  // Rows first .. first + m - 1 of op(A), negated, with reciprocals in their diagonal tiles and
  // NaN where nothing may be read.
  std::vector<double> pack_rows(const std::vector<double>& a, int k, int first, int m,
                                bool upper) const {
    std::vector<double> packed(std::size_t(m) * k, nan);
    for (const auto& [start, height] : panels(m, shape.main_rows)) {
      double* panel = packed.data() + std::size_t(start) * k;
      const int p = first + start;
      for (int l = 0; l < k; ++l) {
        for (int r = 0; r < height; ++r) {
          const int row = p + r;
          const bool solved_before = upper ? l >= p + height : l < p;
          const bool in_tile = l >= p && l < p + height;
          if (solved_before || (in_tile && (upper ? l > row : l < row))) {
            panel[l * height + r] = -a[row + l * k];
          } else if (in_tile && l == row) {
            panel[l * height + r] = 1 / a[row + l * k];
          }
        }
      }
    }
    return packed;
  }

  // Packed B from the k x n matrix x, column-major.
  std::vector<double> pack_columns(const std::vector<double>& x, int k, int n) const {
    std::vector<double> packed(std::size_t(k) * n, nan);
    for (const auto& [start, width] : panels(n, shape.main_columns)) {
      for (int l = 0; l < k; ++l) {
        for (int j = 0; j < width; ++j) packed[start * k + l * width + j] = x[l + (start + j) * k];
      }
    }
    return packed;
  }

  double packed_value(const std::vector<double>& packed, int k, int n, int row, int column) const {
    for (const auto& [start, width] : panels(n, shape.main_columns)) {
      if (column < start + width) return packed[start * k + row * width + column - start];
    }
    return nan;
  }

  static blas::BlasTrsmBlockKernel* kernel(bool upper) {
    if (zor_serv_variant() == Variant::v1) {
      return upper ? blas::v1::zor_blas_level3_trsm_block_a
                   : blas::v1::zor_blas_level3_trsm_block_b;
    }
    return upper ? blas::v2::zor_blas_level3_trsm_block_a : blas::v2::zor_blas_level3_trsm_block_b;
  }

  static blas::BlasTrsmRightBlockKernel* right_kernel(bool upper) {
    if (zor_serv_variant() == Variant::v1) {
      return upper ? blas::v1::zor_blas_level3_trsm_block_c
                   : blas::v1::zor_blas_level3_trsm_block_d;
    }
    return upper ? blas::v2::zor_blas_level3_trsm_block_c : blas::v2::zor_blas_level3_trsm_block_d;
  }

  // Columns first .. first + n - 1 of op(A) in column panels, negated, with reciprocals.
  std::vector<double> pack_right(const std::vector<double>& a, int k, int first, int n,
                                 bool upper) const {
    std::vector<double> packed(std::size_t(k) * n, nan);
    for (const auto& [start, width] : panels(n, shape.main_columns)) {
      for (int j = 0; j < width; ++j) {
        const int q = first + start + j;
        for (int s = 0; s < k; ++s) {
          double& entry = packed[std::size_t(start) * k + s * width + j];
          if (s == q) entry = 1 / a[q + q * k];
          if (upper ? s < q : s > q) entry = -a[s + q * k];
        }
      }
    }
    return packed;
  }

  // The kernels' own order for rows first .. first + m - 1 of x: each unknown is its right-hand
  // side plus the fused products of the rows solved outside its panel, summed from zero in
  // ascending position, then the fused products of its panel's unknowns in the order they were
  // found, times the reciprocal of its diagonal.
  void model_solve(const std::vector<double>& a, int k, int n, int first, int m, bool upper,
                   std::vector<double>& x) const {
    auto blocks = panels(m, shape.main_rows);
    if (upper) std::ranges::reverse(blocks);
    for (const auto& [start, height] : blocks) {
      const int p = first + start;
      for (int j = 0; j < n; ++j) {
        double* column = x.data() + std::size_t(j) * k;
        for (int step = 0; step < height; ++step) {
          const int row = upper ? p + height - 1 - step : p + step;
          double sum = 0;
          for (int l = upper ? p + height : 0; l < (upper ? k : p); ++l) {
            sum = std::fma(-a[row + l * k], column[l], sum);
          }
          double t = column[row] + sum;
          for (int s = 0; s < step; ++s) {
            const int found = upper ? p + height - 1 - s : p + s;
            t = std::fma(column[found], -a[row + found * k], t);
          }
          column[row] = t * (1 / a[row + row * k]);
        }
      }
    }
  }

  static constexpr double one = 1;
  PanelShape shape{};
};

// A block of order k solved in two calls: first the rows that come first, then the others from
// them, as the framework's drivers call the kernels.
TEST_F(TrsmBlockKernel, SolvesInStepsAndLeavesTheSolutionInPackedB) {
  for (const bool upper : {false, true}) {
    for (const int k : {1, 7, 12, 25, 40}) {
      for (const int n : {1, 2, 3, 7, 9, 10, 13, 30, 52}) {
        SCOPED_TRACE(testing::Message() << "upper " << upper << " k " << k << " n " << n);
        const auto a = triangle(k, upper);
        const auto rhs = random_values<double>(std::size_t(k) * n, 11);
        std::vector<double> x = rhs;
        std::vector<double> expected = rhs;
        std::vector<double> packed_b =
            pack_columns(std::vector<double>(std::size_t(k) * n, nan), k, n);
        const int first_part = k / 3;
        const int parts[2][2] = {{first_part, 0}, {k - first_part, first_part}};
        for (const auto& [m, offset] : parts) {
          const int first = upper ? k - offset - m : offset;
          const auto packed_a = pack_rows(a, k, first, m, upper);
          kernel(upper)(&m, &n, &k, &one, packed_a.data(), packed_b.data(), x.data() + first, k,
                        offset);
          model_solve(a, k, n, first, m, upper, expected);
        }
        ASSERT_TRUE(same_bits(x, expected));
        for (int j = 0; j < n; ++j) {
          for (int i = 0; i < k; ++i) {
            const SolveResidual r = solve_residual(rhs[i + j * k], k, [&](int l) {
              return static_cast<long double>(a[i + l * k]) * x[l + j * k];
            });
            ASSERT_LE(r.value, r.bound);
            ASSERT_EQ(packed_value(packed_b, k, n, i, j), x[i + j * k]);
          }
        }
      }
    }
  }
}

// X op(A) = B for a diagonal block, its columns in two calls.
TEST_F(TrsmBlockKernel, SolvesColumnsFromTheRight) {
  for (const bool upper : {false, true}) {
    for (const int k : {1, 6, 13, 25}) {
      for (const int m : {1, 5, 12, 29}) {
        SCOPED_TRACE(testing::Message() << "upper " << upper << " k " << k << " m " << m);
        const auto a = triangle(k, upper);
        const auto rhs = random_values<double>(std::size_t(m) * k, 13);
        std::vector<double> x = rhs;
        std::vector<double> solutions(std::size_t(m) * k, nan);
        const int first_part = k / 2;
        const int parts[2][2] = {{first_part, 0}, {k - first_part, first_part}};
        for (const auto& [n, offset] : parts) {
          const int first = upper ? offset : k - offset - n;
          const auto packed_b = pack_right(a, k, first, n, upper);
          right_kernel(upper)(&m, &n, &k, &one, solutions.data(), packed_b.data(),
                              x.data() + std::size_t(first) * m, m, offset);
        }
        for (int i = 0; i < m; ++i) {
          for (int j = 0; j < k; ++j) {
            const SolveResidual r = solve_residual(rhs[i + j * m], k, [&](int l) {
              return static_cast<long double>(x[i + l * m]) * a[l + j * k];
            });
            ASSERT_LE(r.value, r.bound);
          }
        }
      }
    }
  }
}

// An infinite unknown found last in its tile leaves the rows found before it alone.
TEST_F(TrsmBlockKernel, KeepsSolvedRowsFiniteBesideAnInfinity) {
  const int k = 4;
  const int n = 1;
  const double infinity = std::numeric_limits<double>::infinity();
  for (const bool upper : {false, true}) {
    std::vector<double> a(16, 0);
    for (int i = 0; i < 4; ++i) a[i + 4 * i] = 1;
    const auto packed_a = pack_rows(a, k, 0, k, upper);
    std::vector<double> packed_b(4, nan);
    std::vector<double> x = {1, 1, 1, 1};
    x[upper ? 0 : 3] = infinity;
    kernel(upper)(&k, &n, &k, &one, packed_a.data(), packed_b.data(), x.data(), k, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(x[i], i == (upper ? 0 : 3) ? infinity : 1) << upper;
  }
}

}  // namespace
}  // namespace zor::test
