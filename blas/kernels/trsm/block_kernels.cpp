// The side-left triangular block kernels of the level-3 framework: one template for the upper and
// the lower case and for both variants, which differ only in the heights of their row panels and
// the widths of their column panels. The rounding depends on neither.
#include "blas/kernels/trsm/block_kernels.h"

#include "service/variant.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr int main_rows = this_variant == Variant::v1 ? 8 : 12;
constexpr int column_width = this_variant == Variant::v1 ? 6 : 2;

// Rows from the first of the m rows, or columns.
struct Panel {
  int first;
  int height;  // or width
};

// Panel `index` of `count` rows or columns from the first: as many of `whole` as fit, then one of
// each binary digit of the rest, largest first.
Panel panel_of(int count, int whole, int index) {
  const int full = count / whole;
  if (index < full) return {index * whole, whole};
  int first = full * whole;
  int wanted = index - full;
  for (int size = 8; size >= 1; size /= 2) {
    if (size >= whole || !((count - full * whole) & size)) continue;
    if (wanted-- == 0) return {first, size};
    first += size;
  }
  return {count, 0};
}

int panel_count(int count, int whole) { return count / whole + __builtin_popcount(count % whole); }

// A tile of `height` rows at k-positions first .. first + height - 1, for one column of B.
void solve_column(bool upper, int height, int first, int k, const double* a, double* b, int width,
                  int column, double* c) {
  double x[main_rows];
  const int begin = upper ? first + height : 0;
  const int end = upper ? k : first;
  for (int i = 0; i < height; ++i) {
    double sum = 0;
    for (int l = begin; l < end; ++l)
      sum = __builtin_fma(a[l * height + i], b[l * width + column], sum);
    x[i] = c[i] + sum;
  }
  // Each unknown, once found, updates only the rows of the tile that are not yet solved.
  for (int step = 0; step < height; ++step) {
    const int q = upper ? height - 1 - step : step;
    const double* diagonal_column = a + (first + q) * height;
    x[q] *= diagonal_column[q];
    const int rest_begin = upper ? 0 : q + 1;
    const int rest_end = upper ? q : height;
    for (int r = rest_begin; r < rest_end; ++r)
      x[r] = __builtin_fma(diagonal_column[r], x[q], x[r]);
  }
  for (int i = 0; i < height; ++i) {
    b[(first + i) * width + column] = x[i];
    c[i] = x[i];
  }
}

void solve_block(bool upper, int m, int n, int k, const double* packed_a, double* packed_b,
                 double* c, int ldc, int offset) {
  if (m <= 0 || n <= 0) return;
  const int rows = panel_count(m, main_rows);
  const int columns = panel_count(n, column_width);
  const int first_row = upper ? k - offset - m : offset;
  // Upper triangles are solved from the last panel up, lower ones from the first down.
  for (int step = 0; step < rows; ++step) {
    const Panel row = panel_of(m, main_rows, upper ? rows - 1 - step : step);
    const double* a = packed_a + static_cast<std::ptrdiff_t>(row.first) * k;
    for (int index = 0; index < columns; ++index) {
      const Panel column = panel_of(n, column_width, index);
      double* b = packed_b + static_cast<std::ptrdiff_t>(column.first) * k;
      for (int j = 0; j < column.height; ++j) {
        solve_column(upper, row.height, first_row + row.first, k, a, b, column.height, j,
                     c + row.first + static_cast<std::ptrdiff_t>(column.first + j) * ldc);
      }
    }
  }
}

// Side right: the m rows of B by n columns of a diagonal block of order k. The solutions of the
// rows go into packed_a, in row panels; packed_b holds op(A)'s columns, negated, with the
// reciprocal of the diagonal. Within a column panel, each unknown passes itself on to the columns
// after it (upper) or before it (lower), after the panel's sum of the solved columns.
void solve_right_block(bool upper, int m, int n, int k, double* packed_a, const double* packed_b,
                       double* c, int ldc, int offset) {
  if (m <= 0 || n <= 0) return;
  const int rows = panel_count(m, main_rows);
  const int columns = panel_count(n, column_width);
  const int first_position = upper ? offset : k - offset - n;
  for (int index = 0; index < rows; ++index) {
    const Panel row = panel_of(m, main_rows, index);
    double* a = packed_a + static_cast<std::ptrdiff_t>(row.first) * k;
    const int h = row.height;
    for (int step = 0; step < columns; ++step) {
      const Panel column = panel_of(n, column_width, upper ? step : columns - 1 - step);
      const int w = column.height;
      const int first = first_position + column.first;
      const double* b = packed_b + static_cast<std::ptrdiff_t>(column.first) * k;
      const int begin = upper ? 0 : first + w;
      const int end = upper ? first : k;
      for (int r = 0; r < h; ++r) {
        double x[8];
        for (int j = 0; j < w; ++j) {
          double sum = 0;
          for (int l = begin; l < end; ++l) sum = __builtin_fma(a[l * h + r], b[l * w + j], sum);
          x[j] = c[row.first + r + static_cast<std::ptrdiff_t>(column.first + j) * ldc] + sum;
        }
        for (int done = 0; done < w; ++done) {
          const int q = upper ? done : w - 1 - done;
          const double* entries = b + (first + q) * w;
          x[q] *= entries[q];
          const int rest_begin = upper ? q + 1 : 0;
          const int rest_end = upper ? w : q;
          for (int l = rest_begin; l < rest_end; ++l) x[l] = __builtin_fma(x[q], entries[l], x[l]);
        }
        for (int j = 0; j < w; ++j) {
          a[(first + j) * h + r] = x[j];
          c[row.first + r + static_cast<std::ptrdiff_t>(column.first + j) * ldc] = x[j];
        }
      }
    }
  }
}

}  // namespace

void zor_blas_level3_trsm_block_a(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  const double* packed_a, double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_block(true, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_b(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  const double* packed_a, double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_block(false, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_c(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  double* packed_a, const double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_right_block(true, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_d(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  double* packed_a, const double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_right_block(false, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

}  // namespace zor::blas::ZOR_VARIANT
