// The two-row kernels of the SSSE3 record A: C += packed A times B over pairs of rows, the depth in
// pairs of steps. Each element keeps a sum of its even steps and one of its odd steps, from +0 and
// in step order; C takes their sum in one addition.
#include "blas/kernels/packed/record.h"
#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using namespace simd;
using V = Pack<double, 16>;

// Column j of B: the two values of step pair t at base + t pair_step and one element further.
struct Column {
  const double* base;
  std::ptrdiff_t pair_step;
  std::ptrdiff_t element_step;

  template <bool contiguous>
  ZOR_INLINE V pair(int t) const {
    const double* at = base + t * pair_step;
    if constexpr (contiguous) return V::load(at);
    return {typename V::Native{at[0], at[element_step]}};
  }
  // The pair of an odd last step: its value and a zero.
  ZOR_INLINE V last(int t) const { return {typename V::Native{base[t * pair_step], 0.0}}; }
};

// The two values of a step pair lie side by side, or ldb apart in a transposed B.
template <int Columns, bool contiguous>
void tile_of(const double* a, const Column* b, int k, double* c, std::ptrdiff_t ldc) {
  V sums[2][Columns] = {};
  const int pairs = k / 2;
  for (int t = 0; t < pairs; ++t) {
    const V rows[2] = {V::load(a + 4 * t), V::load(a + 4 * t + 2)};
    ZOR_UNROLL
    for (int j = 0; j < Columns; ++j) {
      const V values = b[j].template pair<contiguous>(t);
      ZOR_UNROLL
      for (int r = 0; r < 2; ++r) sums[r][j] = sums[r][j] + rounded(rows[r] * values);
    }
  }
  if (k % 2 == 1) {
    const V rows[2] = {V::load(a + 4 * pairs), V::load(a + 4 * pairs + 2)};
    for (int j = 0; j < Columns; ++j) {
      const V values = b[j].last(pairs);
      for (int r = 0; r < 2; ++r) sums[r][j] = sums[r][j] + rounded(rows[r] * values);
    }
  }
  for (int j = 0; j < Columns; ++j) {
    for (int r = 0; r < 2; ++r) c[r + j * ldc] += sums[r][j][0] + sums[r][j][1];
  }
}

// Six columns at a time, then what is left.
template <bool contiguous, class ColumnOf>
void sections(const int* m, const int* n, int k, const double* a, const int* sa, double* c,
              const int* ldc, ColumnOf column_of) {
  const std::ptrdiff_t c_stride = *ldc, a_stride = *sa;
  for (int j = 0; j < *n; j += 6) {
    const int columns = *n - j < 6 ? *n - j : 6;
    Column b[6];
    for (int t = 0; t < columns; ++t) b[t] = column_of(j + t);
    for (int i = 0; i + 1 < *m; i += 2) {
      const double* panel = a + i / 2 * a_stride;
      double* to = c + i + j * c_stride;
      switch (columns) {
        case 6: tile_of<6, contiguous>(panel, b, k, to, c_stride); break;
        case 5: tile_of<5, contiguous>(panel, b, k, to, c_stride); break;
        case 4: tile_of<4, contiguous>(panel, b, k, to, c_stride); break;
        case 3: tile_of<3, contiguous>(panel, b, k, to, c_stride); break;
        case 2: tile_of<2, contiguous>(panel, b, k, to, c_stride); break;
        default: tile_of<1, contiguous>(panel, b, k, to, c_stride);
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
  sections<true>(m, n, *k, a, sa, c, ldc, [&](int j) {
    const double* panel = b + j / 2 * b_stride;
    return j < paired ? Column{panel + 2 * (j % 2), 4, 1} : Column{panel, 2, 1};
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
  sections<true>(m, n, padded, a, sa, c, ldc, [&](int j) { return Column{column(j), 2, 1}; });
}

}  // namespace zor::blas::ZOR_VARIANT
