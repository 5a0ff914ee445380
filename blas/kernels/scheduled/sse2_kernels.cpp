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

// One group of four rows against up to three columns: six sums in flight, and the values of B of
// two steps in registers, which the crossed order needs at once. The rows of a whole group may take
// the crossed order; a last group of one to three rows goes in step order and stores the rows that
// exist.
template <Kind kind, int Columns, bool whole>
void group_tile(const double* a, int kk, int rows, const double* const* b, std::ptrdiff_t b_step,
                double* c, std::ptrdiff_t ldc, double beta) {
  tile::Sources<2, Columns> from;
  from.a[0] = a;
  from.a[1] = a + 2;
  from.a_step = 4;
  for (int j = 0; j < Columns; ++j) from.b[j] = b[j];
  from.b_step = b_step;
  constexpr unsigned crossed = kind.fours && whole ? 1u : 0u;
  const auto sums = tile::chain<V, 2, Columns, crossed, true>(from, kk);
  for (int j = 0; j < Columns; ++j) {
    tile::put<kind.update>(c + j * ldc, sums.value[0][j], rows < 2 ? rows : 2, beta);
    if (rows > 2) tile::put<kind.update>(c + 2 + j * ldc, sums.value[1][j], rows - 2, beta);
  }
}

template <Kind kind, int Columns>
void columns_of_groups(const double* a, int kk, int m, const double* const* b,
                       std::ptrdiff_t b_step, double* c, std::ptrdiff_t ldc, double beta) {
  const int groups = m / 4;
  for (int g = 0; g < groups; ++g) {
    group_tile<kind, Columns, true>(a + 4 * g * kk, kk, 4, b, b_step, c + 4 * g, ldc, beta);
  }
  if (m % 4 > 0) {
    group_tile<kind, Columns, false>(a + 4 * groups * kk, kk, m % 4, b, b_step, c + 4 * groups, ldc,
                                     beta);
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
  // Each value of B is copied twice side by side, with the zero step of an odd depth, so that a
  // step multiplies whole vectors without a shuffle.
  alignas(16) double staged[3][2 * full_depth];
  const int total = 2 * pairs;
  for (int first = 0; first < total; first += 3) {
    const int columns = total - first < 3 ? total - first : 3;
    const double* from[3];
    for (int j = 0; j < columns; ++j) {
      const int column = first + j;
      const auto value = [&](int l) {
        if constexpr (kind.source == Source::packed) {
          return b[std::ptrdiff_t{2} * kk * (column / 2) + 2 * l + column % 2];
        } else if constexpr (kind.source == Source::plain) {
          return b[l + column * std::ptrdiff_t{*ldb_in}];
        } else {
          return b[column + l * std::ptrdiff_t{*ldb_in}];
        }
      };
      for (int l = 0; l < k; ++l) staged[j][2 * l] = staged[j][2 * l + 1] = value(l);
      if (k < kk) staged[j][2 * k] = staged[j][2 * k + 1] = 0.0;
      from[j] = staged[j];
    }
    const std::ptrdiff_t step = 2;
    double* to = c + first * ldc;
    if (columns == 3) {
      columns_of_groups<kind, 3>(a, kk, m, from, step, to, ldc, beta);
    } else if (columns == 2) {
      columns_of_groups<kind, 2>(a, kk, m, from, step, to, ldc, beta);
    } else {
      columns_of_groups<kind, 1>(a, kk, m, from, step, to, ldc, beta);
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
