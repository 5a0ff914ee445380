// The block kernels, panel copies and C scaling of the SSE2 and reproducible products: one 4 x 2
// kernel over the source of B, the update of C and the order of the steps.
//
// Each element of C has one sum from +0 over the steps of the block. The kernels that take the
// depth in fours give the first two rows of each full group of four the order 0, 2, 1, 3 within
// every four steps; all other rows, and the kernels in pairs, go in step order.
#include <cstring>

#include "blas/kernels/packed/panels.h"
#include "blas/kernels/scheduled/sse2.h"
#include "blas/kernels/scheduled/tile.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using V = simd::Pack<double, 16>;

constexpr panels::Layout a_panel{.width = 4, .depth_unit = 2, .scaled_neighbour = true};
constexpr panels::Layout b_panel{.width = 2, .depth_unit = 2};

enum class Source { plain, transposed, packed };

struct Kind {
  Source source;
  bool fours;  // steps in groups of four, with the crossed order
  tile::Update update;
  bool full_depth;  // 104 steps, k not read
};

constexpr int full_depth = 104;

// Two groups of four rows at a time against one column pair: eight sums in flight.
template <Kind kind, int Groups>
void rows_tile(const double* a, int kk, const double* const (&b)[2], std::ptrdiff_t b_step,
               double* c, std::ptrdiff_t ldc, double beta) {
  constexpr int rows = 2 * Groups;
  tile::Sources<rows, 2> from;
  for (int r = 0; r < rows; ++r) from.a[r] = a + r / 2 * 4 * kk + 2 * (r % 2);
  from.a_step = 4;
  from.b[0] = b[0];
  from.b[1] = b[1];
  from.b_step = b_step;
  constexpr unsigned crossed = kind.fours ? 0x15u & ((1u << rows) - 1) : 0u;
  const auto sums = tile::chain<V, rows, 2, crossed>(from, kk);
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < 2; ++j) {
      tile::put<kind.update>(c + 2 * r + j * ldc, sums.value[r][j], 2, beta);
    }
  }
}

// The rows of the last group: step order, the rows that exist stored.
template <Kind kind>
void remainder_rows(const double* a, int kk, int rows, const double* const (&b)[2],
                    std::ptrdiff_t b_step, double* c, std::ptrdiff_t ldc, double beta) {
  tile::Sources<2, 2> from;
  from.a[0] = a;
  from.a[1] = a + 2;
  from.a_step = 4;
  from.b[0] = b[0];
  from.b[1] = b[1];
  from.b_step = b_step;
  const auto sums = tile::chain<V, 2, 2>(from, kk);
  for (int j = 0; j < 2; ++j) {
    tile::put<kind.update>(c + j * ldc, sums.value[0][j], rows < 2 ? rows : 2, beta);
    if (rows > 2) tile::put<kind.update>(c + 2 + j * ldc, sums.value[1][j], rows - 2, beta);
  }
}

template <Kind kind>
void block(const int* m_in, const int* n_in, const int* k_in, const double* a, const double* b,
           const int* ldb_in, double* c, const int* ldc_in, const double* beta_pair) {
  const int m = *m_in, pairs = *n_in / 2;
  const int k = kind.full_depth ? full_depth : *k_in;
  const int kk = k + k % 2;
  const std::ptrdiff_t ldc = *ldc_in;
  const double beta = kind.update == tile::Update::scale ? beta_pair[0] : 1.0;
  const int groups = m / 4, left = m % 4;
  // A pair of columns of B in place is copied with its zero step, a packed one read as it is.
  alignas(16) double staged[2][full_depth];
  for (int p = 0; p < pairs; ++p) {
    const double* columns[2];
    std::ptrdiff_t step;
    if constexpr (kind.source == Source::packed) {
      columns[0] = b + std::ptrdiff_t{2} * kk * p;
      columns[1] = columns[0] + 1;
      step = 2;
    } else {
      const std::ptrdiff_t ldb = *ldb_in;
      for (int j = 0; j < 2; ++j) {
        for (int l = 0; l < k; ++l) {
          staged[j][l] =
              kind.source == Source::plain ? b[l + (2 * p + j) * ldb] : b[2 * p + j + l * ldb];
        }
        if (k < kk) staged[j][k] = 0.0;
      }
      columns[0] = staged[0];
      columns[1] = staged[1];
      step = 1;
    }
    const double* const pair[2] = {columns[0], columns[1]};
    double* to = c + 2 * p * ldc;
    int g = 0;
    for (; g + 2 <= groups; g += 2) {
      rows_tile<kind, 2>(a + 4 * g * kk, kk, pair, step, to + 4 * g, ldc, beta);
    }
    if (g < groups) rows_tile<kind, 1>(a + 4 * g * kk, kk, pair, step, to + 4 * g, ldc, beta);
    if (left > 0) {
      remainder_rows<kind>(a + 4 * groups * kk, kk, left, pair, step, to + 4 * groups, ldc, beta);
    }
  }
}

using enum Source;
using Update = tile::Update;

}  // namespace

#define ZOR_SSE2_KERNEL(number, ...)                                                           \
  void zor_blas_dgemm_asm_##number(const int* m, const int* n, const int* k, const double* a,  \
                                   const double* b, const int* ldb, double* c, const int* ldc, \
                                   double*, const double* beta_pair) {                         \
    block<Kind{__VA_ARGS__}>(m, n, k, a, b, ldb, c, ldc, beta_pair);                           \
  }

ZOR_SSE2_KERNEL(01, plain, true, Update::add, false)
ZOR_SSE2_KERNEL(02, plain, false, Update::add, false)
ZOR_SSE2_KERNEL(05, plain, true, Update::add, true)
ZOR_SSE2_KERNEL(07, transposed, true, Update::add, false)
ZOR_SSE2_KERNEL(08, transposed, false, Update::add, false)
ZOR_SSE2_KERNEL(04, transposed, true, Update::add, true)
ZOR_SSE2_KERNEL(09, packed, false, Update::scale, false)
ZOR_SSE2_KERNEL(10, packed, false, Update::store, false)
ZOR_SSE2_KERNEL(12, packed, true, Update::add, true)
ZOR_SSE2_KERNEL(13, packed, false, Update::add, false)
ZOR_SSE2_KERNEL(14, packed, true, Update::add, false)

#undef ZOR_SSE2_KERNEL

void zor_blas_dgemm_asm_03(const int* rows, const int* depth, const double* a, const int* lda,
                           double* panel, const double* alpha) {
  const int stride = 4 * (*depth + *depth % 2);
  panels::copy_a_n<a_panel>(rows, depth, a, lda, panel, &stride, alpha);
}

void zor_blas_dgemm_asm_06(const int* rows, const int* depth, const double* a, const int* lda,
                           double* panel, const double* alpha) {
  const int stride = 4 * (*depth + *depth % 2);
  panels::copy_a_t<a_panel>(rows, depth, a, lda, panel, &stride, alpha);
}

void zor_blas_dgemm_asm_11(const int* depth, const int* columns, const double* b, const int* ldb,
                           double* panel) {
  const int stride = 2 * (*depth + *depth % 2);
  panels::copy_b_n<b_panel>(depth, columns, b, ldb, panel, &stride, nullptr);
}

void zor_blas_dgemm_pack2(const int* depth, const int* columns, const double* b, const int* ldb,
                          double* panel) {
  const int stride = 2 * (*depth + *depth % 2);
  panels::copy_b_t<b_panel>(depth, columns, b, ldb, panel, &stride, nullptr);
}

// One multiplication an element, by columns; the access pattern does not change the values.
void zor_blas_dgemm_beta(const int* m, const int* n, const double* beta, double* c,
                         const int* ldc) {
  const std::ptrdiff_t stride = *ldc;
  const double factor = *beta;
  for (int j = 0; j < *n; ++j) {
    double* column = c + j * stride;
    for (int i = 0; i < *m; ++i) column[i] *= factor;
  }
}

void zor_blas_dgemm_zero_c(const int* m, const int* n, double* c, const int* ldc) {
  if (*m <= 0) return;
  const std::ptrdiff_t stride = *ldc;
  for (int j = 0; j < *n; ++j) {
    std::memset(c + j * stride, 0, sizeof(double) * static_cast<std::size_t>(*m));
  }
}

}  // namespace zor::blas::ZOR_VARIANT
