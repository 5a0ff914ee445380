// The two-row kernels of the SSSE3 record A: C += packed A times B over pairs of rows, the depth in
// pairs of steps. Each element keeps a sum of its even steps and one of its odd steps, from +0 and
// in step order; C takes their sum in one addition.
#include "blas/kernels/packed/record.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double, 16>;

// The B columns of a tile start at column[j]; the two values of step pair t lie side by side,
// PairStep t doubles on. One step for all columns lets the loop move a single offset.
template <int Columns, int PairStep>
void tile_of(const double* a, const double* const* column, int k, double* c, std::ptrdiff_t ldc) {
  const double* b[Columns];
  ZOR_UNROLL
  for (int j = 0; j < Columns; ++j) b[j] = column[j];
  V sums[2][Columns] = {};
  const int pairs = k / 2;
  for (int t = 0; t < pairs; ++t) {
    const V rows[2] = {V::load(a + 4 * t), V::load(a + 4 * t + 2)};
    ZOR_UNROLL
    for (int j = 0; j < Columns; ++j) {
      const V values = V::load(b[j] + t * PairStep);
      ZOR_UNROLL
      for (int r = 0; r < 2; ++r) sums[r][j] = sums[r][j] + rounded(rows[r] * values);
    }
  }
  // An odd last step pairs its value with a zero.
  if (k % 2 == 1) {
    const V rows[2] = {V::load(a + 4 * pairs), V::load(a + 4 * pairs + 2)};
    for (int j = 0; j < Columns; ++j) {
      const V values{typename V::Native{b[j][pairs * PairStep], 0.0}};
      for (int r = 0; r < 2; ++r) sums[r][j] = sums[r][j] + rounded(rows[r] * values);
    }
  }
  for (int j = 0; j < Columns; ++j) {
    for (int r = 0; r < 2; ++r) c[r + j * ldc] += sums[r][j][0] + sums[r][j][1];
  }
}

template <int PairStep>
void tiles_of(int columns, const double* a, const double* const* column, int k, double* c,
              std::ptrdiff_t ldc) {
  switch (columns) {
    case 6: return tile_of<6, PairStep>(a, column, k, c, ldc);
    case 5: return tile_of<5, PairStep>(a, column, k, c, ldc);
    case 4: return tile_of<4, PairStep>(a, column, k, c, ldc);
    case 3: return tile_of<3, PairStep>(a, column, k, c, ldc);
    case 2: return tile_of<2, PairStep>(a, column, k, c, ldc);
    default: return tile_of<1, PairStep>(a, column, k, c, ldc);
  }
}

// Six columns at a time, then what is left. The first `wide` columns of B have step pairs
// PairStep doubles apart, the others two: those go in a tile of their own.
template <int PairStep, class ColumnOf>
void sections(const int* m, const int* n, int k, int wide, const double* a, const int* sa,
              double* c, const int* ldc, ColumnOf column_of) {
  const std::ptrdiff_t c_stride = *ldc, a_stride = *sa;
  for (int j = 0; j < *n; j += 6) {
    const int columns = *n - j < 6 ? *n - j : 6;
    const int first = wide - j < 0 ? 0 : wide - j < columns ? wide - j : columns;
    const double* b[6];
    for (int t = 0; t < columns; ++t) b[t] = column_of(j + t);
    for (int i = 0; i + 1 < *m; i += 2) {
      const double* panel = a + i / 2 * a_stride;
      double* to = c + i + j * c_stride;
      if (first > 0) tiles_of<PairStep>(first, panel, b, k, to, c_stride);
      if (first < columns) {
        tiles_of<2>(columns - first, panel, b + first, k, to + first * c_stride, c_stride);
      }
    }
  }
}

}  // namespace

// B in the record's panels: pairs of columns, and a last column alone for an odd count.
void zor_blas_dgemm_micro_asm1_a(const char*, const char*, const int* m, const int* n, const int* k,
                                 const double*, const double* a, const int* sa, const double* b,
                                 const int* sb, const double*, double* c, const int* ldc, void*) {
  const std::ptrdiff_t b_stride = *sb;
  const int paired = *n / 2 * 2;
  sections<4>(m, n, *k, paired, a, sa, c, ldc, [&](int j) {
    const double* panel = b + j / 2 * b_stride;
    return j < paired ? panel + 2 * (j % 2) : panel;
  });
}

// B in place, plain or transposed: the columns of a section are first copied into the work area,
// each over the depth raised to even with a zero, and read from there in pairs of steps.
void zor_blas_dgemm_micro_asm2_a(const char*, const char* transb, const int* m, const int* n,
                                 const int* k, const double*, const double* a, const int* sa,
                                 const double* b, const int* ldb, const double*, double* c,
                                 const int* ldc, void* work) {
  const std::ptrdiff_t b_stride = *ldb;
  const bool plain = (*transb & 0xDF) == 'N';
  const int depth = *k, padded = depth + depth % 2;
  double* staged = static_cast<double*>(work);
  const auto column = [&](int j) -> double* {
    double* to = staged + j % 6 * padded;
    for (int l = 0; l < depth; ++l) to[l] = plain ? b[l + j * b_stride] : b[j + l * b_stride];
    if (padded > depth) to[depth] = 0.0;
    return to;
  };
  sections<2>(m, n, padded, *n, a, sa, c, ldc, column);
}

}  // namespace zor::blas::ZOR_VARIANT
