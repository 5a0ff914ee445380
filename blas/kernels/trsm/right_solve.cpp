// The side-right solve X op(A) = B: the columns are cut into panels along the triangle at three
// levels, 256, 128 and 64 columns wide, each panel solved in row blocks and then taken out of the
// columns that it precedes by one dgemm product per row block. The 64-column panels are solved
// column by column, with the reciprocals of the diagonal.
#include "blas/kernels/trsm/parts.h"

#include <algorithm>

namespace zor::blas::ZOR_VARIANT {
namespace {

struct Level {
  int columns;
  int rows;
};

constexpr Level levels[] = {{256, 1024}, {128, 1024}, {64, 256}};
constexpr int level_count = sizeof levels / sizeof *levels;

// column -= source * factor, on m rows.
void subtract(int m, double* column, const double* source, double factor) {
  for (int i = 0; i < m; ++i) column[i] -= source[i] * factor;
}

void scale(int m, double* column, double factor) {
  for (int i = 0; i < m; ++i) column[i] *= factor;
}

// Each column j receives the columns that precede it in the order of the case: ascending in the
// three cases but the transposed upper one, which gives them in descending order.
void solve_columns(bool upper, bool transposed, bool unit, int m, int n, const double* a,
                   std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb) {
  const auto column = [&](int j) { return b + j * ldb; };
  const auto element = [&](int i, int k) { return a[i + k * lda]; };
  const auto divide = [&](int j) {
    if (!unit) scale(m, column(j), 1.0 / element(j, j));
  };
  if (!transposed && upper) {
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < j; ++k) subtract(m, column(j), column(k), element(k, j));
      divide(j);
    }
  } else if (!transposed) {
    for (int j = n - 1; j >= 0; --j) {
      for (int k = j + 1; k < n; ++k) subtract(m, column(j), column(k), element(k, j));
      divide(j);
    }
  } else if (!upper) {
    for (int k = 0; k < n; ++k) {
      divide(k);
      for (int j = k + 1; j < n; ++j) subtract(m, column(j), column(k), element(j, k));
    }
  } else {
    for (int k = n - 1; k >= 0; --k) {
      divide(k);
      for (int j = 0; j < k; ++j) subtract(m, column(j), column(k), element(j, k));
    }
  }
}

void solve_level(int level, bool upper, bool transposed, bool unit, int m, int n, const double* a,
                 std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm) {
  if (level == level_count) return solve_columns(upper, transposed, unit, m, n, a, lda, b, ldb);
  const auto [panel_columns, block_rows] = levels[level];
  // Column j of X depends on the columns before it for an upper op(A), after it for a lower one.
  const bool forward = upper != transposed;
  const int panels = (n + panel_columns - 1) / panel_columns;
  const Triangle triangle{a, lda, transposed};
  for (int panel = 0; panel < panels; ++panel) {
    int first;
    int width;
    if (forward) {
      first = panel * panel_columns;
      width = std::min(panel_columns, n - first);
    } else {
      const int end = n - panel * panel_columns;
      width = std::min(panel_columns, end);
      first = end - width;
    }
    const int after = first + width;
    for (int row = 0; row < m; row += block_rows) {
      const int rows = std::min(block_rows, m - row);
      double* solved = b + row + first * ldb;
      solve_level(level + 1, upper, transposed, unit, rows, width, triangle.address(first, first),
                  lda, solved, ldb, gemm);
      // The rest of these rows loses X(block) times the coupling block of op(A).
      if (forward) {
        gemm(false, transposed, rows, n - after, width, solved, ldb, triangle.address(first, after),
             lda, b + row + after * ldb, ldb);
      } else {
        gemm(false, transposed, rows, first, width, solved, ldb, triangle.address(first, 0), lda,
             b + row, ldb);
      }
    }
  }
}

}  // namespace

void trsm_right(bool upper, bool transposed, bool unit, int m, int n, const double* a,
                std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm) {
  if (m < 1 || n < 1) return;
  solve_level(0, upper, transposed, unit, m, n, a, lda, b, ldb, gemm);
}

}  // namespace zor::blas::ZOR_VARIANT
