// The kernels of the AVX record: whole panels of four rows in a register tile, and the one to three
// rows left over in dot-product form, each with the order of sums that it fixes.
#include "blas/kernels/packed/record_kernel.h"
#include "blas/kernels/scheduled/tile.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using V = simd::Pack<double, 32>;

// Tiles of two panels of A against one panel of four columns of B: eight sums in flight; the last B
// panel is padded with zero columns, of which none is stored.
template <tile::Update update, int Panels>
void panels_tile(const double* a, std::ptrdiff_t sa, const double* b, int columns, int k, double* c,
                 std::ptrdiff_t ldc) {
  tile::Sources<Panels, 4> from;
  for (int r = 0; r < Panels; ++r) from.a[r] = a + r * sa;
  from.a_step = 4;
  for (int j = 0; j < 4; ++j) from.b[j] = b + j;
  from.b_step = 4;
  const auto sums = tile::chain<V, Panels, 4>(from, k);
  for (int r = 0; r < Panels; ++r) {
    for (int j = 0; j < columns; ++j)
      tile::put<update>(c + 4 * r + j * ldc, sums.value[r][j], 4, 1.0);
  }
}

// Rows go in chunks whose panels of A stay in the second-level cache while every panel of B passes.
constexpr int chunk_panels = 24;

template <tile::Update update>
void four_rows(const int* m, const int* n, const int* k, const double* a, const int* sa,
               const double* b, const int* sb, double* c, const int* ldc) {
  const std::ptrdiff_t a_stride = *sa, b_stride = *sb, c_stride = *ldc;
  const int panels = *m / 4;
  for (int first = 0; first < panels; first += chunk_panels) {
    const int end = panels - first < chunk_panels ? panels : first + chunk_panels;
    for (int j = 0; j < *n; j += 4) {
      const int columns = *n - j < 4 ? *n - j : 4;
      const double* b_panel = b + j / 4 * b_stride;
      int p = first;
      for (; p + 2 <= end; p += 2) {
        panels_tile<update, 2>(a + p * a_stride, a_stride, b_panel, columns, *k,
                               c + 4 * p + j * c_stride, c_stride);
      }
      if (p < end) {
        panels_tile<update, 1>(a + p * a_stride, a_stride, b_panel, columns, *k,
                               c + 4 * p + j * c_stride, c_stride);
      }
    }
  }
}

// The rows left over, in dot-product form. Lane t of a w-lane accumulator takes the products of
// the steps l = t mod w in increasing l; R4 of it is (x0 + x2) + (x1 + x3), R2 is x0 + x1.
struct RowOperands {
  const double* a;
  const double* b;
  std::ptrdiff_t b_stride;
  BPath path;

  double product(int i, int l, int j) const {
    double value;
    switch (path) {
      case BPath::packed: value = b[j / 4 * b_stride + 4 * l + j % 4]; break;
      case BPath::plain: value = b[l + j * b_stride]; break;
      default: value = b[j + l * b_stride];
    }
    return a[4 * l + i] * value;
  }
};

double reduce(const double* lanes, int w) {
  return w == 4 ? (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]) : lanes[0] + lanes[1];
}

// Adds the products of [begin, end) to w lanes; begin is a multiple of w.
void to_lanes(const RowOperands& p, int i, int j, int begin, int end, int w, double* lanes) {
  for (int l = begin; l < end; ++l) lanes[(l - begin) % w] += p.product(i, l, j);
}

double tail(const RowOperands& p, int i, int j, int begin, int end, double s) {
  for (int l = begin; l < end; ++l) s += p.product(i, l, j);
  return s;
}

// A column of a full group of four: one accumulator over the whole steps of w, then the tail.
double group_sum(const RowOperands& p, int i, int j, int k, int w) {
  double lanes[4] = {};
  const int whole = k > 0 ? k / w * w : 0;
  to_lanes(p, i, j, 0, whole, w, lanes);
  return tail(p, i, j, whole, k, reduce(lanes, w));
}

// A single column: blocks of 4w steps over one to four accumulators, a second pass of four lanes
// seeded with the sum so far (rows of two and three, B not transposed), and the tail.
double single_sum(const RowOperands& p, int rows, int i, int j, int k) {
  const int w = p.path == BPath::transposed ? 2 : 4;
  const int accumulators = rows == 1 ? 4 : rows == 2 && i == 0 ? 2 : 1;
  const int blocked = k > 0 ? k / (4 * w) * (4 * w) : 0;
  double q[4][4] = {};
  for (int l = 0; l < blocked; ++l) {
    const int at = l % (accumulators * w);
    q[at / w][at % w] += p.product(i, l, j);
  }
  double lanes[4];
  for (int t = 0; t < w; ++t) {
    lanes[t] = accumulators == 4   ? (q[0][t] + q[1][t]) + (q[2][t] + q[3][t])
               : accumulators == 2 ? q[0][t] + q[1][t]
                                   : q[0][t];
  }
  double s = reduce(lanes, w);
  int l = blocked;
  if (p.path != BPath::transposed && rows > 1 && k - blocked >= 4) {
    double seeded[4] = {s, 0.0, 0.0, 0.0};
    const int end = blocked + (k - blocked) / 4 * 4;
    to_lanes(p, i, j, blocked, end, 4, seeded);
    s = reduce(seeded, 4);
    l = end;
  }
  return tail(p, i, j, l, k, s);
}

}  // namespace

void zor_blas_dgemm_micro_store(const char*, const char*, const int* m, const int* n, const int* k,
                                const double*, const double* a, const int* sa, const double* b,
                                const int* sb, const double*, double* c, const int* ldc, void*) {
  four_rows<tile::Update::store>(m, n, k, a, sa, b, sb, c, ldc);
}

void zor_blas_dgemm_micro_add(const char*, const char*, const int* m, const int* n, const int* k,
                              const double*, const double* a, const int* sa, const double* b,
                              const int* sb, const double*, double* c, const int* ldc, void*) {
  four_rows<tile::Update::add>(m, n, k, a, sa, b, sb, c, ldc);
}

void zor_blas_dgemm_micro(const char*, const char* transb, const int* m, const int* n, const int* k,
                          const double*, const double* a, const int*, const double* b,
                          const int* ldb, const double* beta, double* c, const int* ldc,
                          DgemmBForm form) {
  const int rows = *m, columns = *n, depth = *k;
  if (rows <= 0 || columns <= 0) return;
  const BPath path = b_path(form, transb);
  const RowOperands p{a, b, *ldb, path};
  const bool stores = *beta == 0.0;
  const std::ptrdiff_t c_stride = *ldc;
  const int grouped = columns / 4 * 4;
  const int group_lanes = path == BPath::transposed && rows == 1 ? 2 : 4;
  for (int j = 0; j < columns; ++j) {
    for (int i = 0; i < rows; ++i) {
      const double s =
          j < grouped ? group_sum(p, i, j, depth, group_lanes) : single_sum(p, rows, i, j, depth);
      double& to = c[i + j * c_stride];
      to = stores ? s : s + to;
    }
  }
}

void zor_blas_dgemm_record_kernel(const char* transa, const char* transb, const int* m,
                                  const int* n, const int* k, const double* alpha, const double* a,
                                  const int* sa, const double* b, const int* sb, const double* beta,
                                  double* c, const int* ldc, void* work, DgemmBForm form) {
  DgemmMainKernel* const main =
      *beta == 0.0 ? &zor_blas_dgemm_micro_store : &zor_blas_dgemm_micro_add;
  drive_record_rows(4, main, &zor_blas_dgemm_micro, transa, transb, m, n, k, alpha, a, sa, b, sb,
                    beta, c, ldc, work, form);
}

}  // namespace zor::blas::ZOR_VARIANT
