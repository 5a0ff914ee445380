// The two-row kernels of the SSE4.2 record, which the SSSE3 record B shares: C += packed A times B
// over pairs of rows, B packed by the record or read in place. Every element takes its products in
// step order from +0, the padded steps included, and reaches C in one addition.
#include "blas/kernels/packed/record.h"
#include "blas/kernels/scheduled/tile.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using V = simd::Pack<double, 16>;

// Where column j of a strip of B starts, and how far apart its steps lie.
struct Strip {
  const double* column[4];
  std::ptrdiff_t step;
};

// B's steps lie Step apart; a constant step lets one register index A and B.
template <int Rows, int Columns, int Step>
void tile_of(const double* a, std::ptrdiff_t sa, const Strip& b, int k, double* c,
             std::ptrdiff_t ldc) {
  tile::Sources<Rows, Columns> from;
  for (int r = 0; r < Rows; ++r) from.a[r] = a + r * sa;
  from.a_step = 2;
  for (int j = 0; j < Columns; ++j) from.b[j] = b.column[j];
  from.b_step = Step;
  const auto sums = tile::chain<V, Rows, Columns>(from, k);
  for (int r = 0; r < Rows; ++r) {
    for (int j = 0; j < Columns; ++j) {
      tile::put<tile::Update::add>(c + 2 * r + j * ldc, sums.value[r][j], 2, 1.0);
    }
  }
}

// Two row pairs at a time, eight sums in flight, then the one left.
template <int Columns, int Step>
void strip(int pairs, const double* a, std::ptrdiff_t sa, const Strip& b, int k, double* c,
           std::ptrdiff_t ldc) {
  int p = 0;
  for (; p + 2 <= pairs; p += 2) tile_of<2, Columns, Step>(a + p * sa, sa, b, k, c + 2 * p, ldc);
  if (p < pairs) tile_of<1, Columns, Step>(a + p * sa, sa, b, k, c + 2 * p, ldc);
}

// The steps of B lie 4 apart, or 2 in a last panel of one or two columns.
void strip_of(int columns, int pairs, const double* a, std::ptrdiff_t sa, const Strip& b, int k,
              double* c, std::ptrdiff_t ldc) {
  const bool narrow = b.step == 2;
  switch (columns) {
    case 4: return strip<4, 4>(pairs, a, sa, b, k, c, ldc);
    case 3: return strip<3, 4>(pairs, a, sa, b, k, c, ldc);
    case 2:
      return narrow ? strip<2, 2>(pairs, a, sa, b, k, c, ldc)
                    : strip<2, 4>(pairs, a, sa, b, k, c, ldc);
    default:
      return narrow ? strip<1, 2>(pairs, a, sa, b, k, c, ldc)
                    : strip<1, 4>(pairs, a, sa, b, k, c, ldc);
  }
}

// B in the record's panels: four columns a step, a last panel two wide for one or two columns.
void packed_b(const int* m, const int* n, const int* k, const double* a, const int* sa,
              const double* b, const int* sb, double* c, const int* ldc) {
  const std::ptrdiff_t c_stride = *ldc;
  for (int j = 0; j < *n; j += 4) {
    const int columns = *n - j < 4 ? *n - j : 4;
    const int width = columns <= 2 ? 2 : 4;
    const double* panel = b + j / 4 * std::ptrdiff_t{*sb};
    const Strip strip{{panel, panel + 1, panel + 2, panel + 3}, width};
    strip_of(columns, *m / 2, a, *sa, strip, *k, c + j * c_stride, c_stride);
  }
}

// B in place: each strip of four columns is first copied, step by step, into the work area,
// which the rows then read as a panel. Its padded steps would add nothing, so the true depth is
// summed.
void b_in_place(const char* transb, const int* m, const int* n, const int* k, const double* a,
                const int* sa, const double* b, const int* ldb, double* c, const int* ldc,
                double* work) {
  const std::ptrdiff_t c_stride = *ldc, b_stride = *ldb;
  const bool plain = (*transb & 0xDF) == 'N';
  for (int j = 0; j < *n; j += 4) {
    const int columns = *n - j < 4 ? *n - j : 4;
    for (int l = 0; l < *k; ++l) {
      for (int t = 0; t < columns; ++t) {
        work[4 * l + t] = plain ? b[l + (j + t) * b_stride] : b[j + t + l * b_stride];
      }
    }
    const Strip strip{{work, work + 1, work + 2, work + 3}, 4};
    strip_of(columns, *m / 2, a, *sa, strip, *k, c + j * c_stride, c_stride);
  }
}

}  // namespace

void zor_blas_dgemm_micro_asm1(const char*, const char*, const int* m, const int* n, const int* k,
                               const double*, const double* a, const int* sa, const double* b,
                               const int* sb, const double*, double* c, const int* ldc, void*) {
  packed_b(m, n, k, a, sa, b, sb, c, ldc);
}

void zor_blas_dgemm_micro_asm2(const char*, const char* transb, const int* m, const int* n,
                               const int* k, const double*, const double* a, const int* sa,
                               const double* b, const int* ldb, const double*, double* c,
                               const int* ldc, void* work) {
  b_in_place(transb, m, n, k, a, sa, b, ldb, c, ldc, static_cast<double*>(work));
}

}  // namespace zor::blas::ZOR_VARIANT
