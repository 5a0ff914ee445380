// The operation kernels of GEMMT, SYRK, SYR2K, SYMM and TRMM: the whole operation on the caller's
// arrays, with no packing and no work memory. The kernel-by-operation entry sends small problems
// and the problems whose work buffer could not be allocated here.
//
// The loops follow the reference routines case for case; every update of an element by one product
// is a fused multiply-add. The dot products are summed in a fixed lane order that the variant's
// vector width gives; `DotOrder` names the orders and `dot` evaluates them element by element.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "blas/kernels/level3/level3.h"
#include "service/parameter_error.h"
#include "service/variant.h"
#include "simd/memory.h"
#include "simd/pack.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr bool wide = this_variant == Variant::v1;

// The lane count and the block of positions that the unrolled loop of a dot product takes.
constexpr int lanes = wide ? 8 : 4;
constexpr int block = 4 * lanes;

// How the remaining positions of the narrow variant are taken before the one-by-one tail.
enum class Middle { none, fused, rounded };

// A summation order. The block of positions is four groups of one lane width; group g goes into
// set g % sets. The narrow variant adds the terms of group g fused when bit g of `fused` is set and
// as rounded products otherwise, then reduces the sets at once and takes the middle positions in a
// fresh set. The wide variant adds every term fused and keeps its lanes to the end.
struct DotOrder {
  int sets;
  unsigned fused;
  Middle middle;
};

using V = simd::Pack<double>;
static_assert(V::lanes == lanes);

// Values `stride` doubles apart: a column of a matrix (1) or a row (its leading dimension).
struct Strided {
  const double* data;
  std::ptrdiff_t stride;

  double operator[](std::ptrdiff_t p) const { return data[p * stride]; }
  V vector(std::ptrdiff_t p) const {
    return stride == 1 ? V::load(data + p) : simd::load_strided<V>(data + p * stride, stride);
  }
};

// A fused or a rounded term added to each lane.
V add_terms(V sum, V x, V y, bool fused) { return fused ? x * y + sum : sum + rounded(x * y); }

// The sum over p = 0 to length - 1 of x[p] y[p] in the given order; the lanes of a set are those
// of a vector. The narrow variant starts lane 0 of set 0 (or the sum, with no whole block) at
// `start`; the wide one starts from zero.
double dot(DotOrder order, int length, Strided x, Strided y, double start = 0.0) {
  const int blocks = length > 0 ? length / block : 0;
  V set[4] = {};
  if (!wide) set[0] = simd::select_lanes(0, 1, V::broadcast(start), V{});
  for (int first = 0; first < blocks * block; first += block) {
    for (int g = 0; g < 4; ++g) {
      V& s = set[g % order.sets];
      const int p = first + g * lanes;
      s = add_terms(s, x.vector(p), y.vector(p), wide || ((order.fused >> g) & 1u));
    }
  }
  V u = set[0];
  if (order.sets == 4) u = (set[0] + set[1]) + (set[2] + set[3]);
  if (order.sets == 2) u = set[0] + set[1];
  int p = blocks * block;
  if constexpr (wide) {
    for (; p + lanes <= length; p += lanes) u = x.vector(p) * y.vector(p) + u;
    double lane[lanes];
    simd::store(lane, u);
    for (; p < length; ++p) lane[p % lanes] = std::fma(x[p], y[p], lane[p % lanes]);
    return ((lane[0] + lane[4]) + (lane[2] + lane[6])) +
           ((lane[1] + lane[5]) + (lane[3] + lane[7]));
  } else {
    double e = blocks > 0 ? (u[0] + u[2]) + (u[1] + u[3]) : start;
    const int left = length - p;
    if (order.middle != Middle::none && left >= 4) {
      V w = simd::select_lanes(0, 1, V::broadcast(e), V{});
      const int end = p + left / 4 * 4;
      for (; p < end; p += 4) {
        w = add_terms(w, x.vector(p), y.vector(p), order.middle == Middle::fused);
      }
      e = (w[0] + w[2]) + (w[1] + w[3]);
    }
    for (; p < length; ++p) e = e + x[p] * y[p];
    return e;
  }
}

// y[i] := fma(t, x[i], y[i]) for i below count: the update of a column by one product.
void add_scaled(int count, double t, Strided x, double* y) {
  int i = 0;
  for (; i + lanes <= count; i += lanes) simd::store(y + i, x.vector(i) * t + V::load(y + i));
  for (; i < count; ++i) y[i] = std::fma(t, x[i], y[i]);
}

// y[i] := t y[i] for i below count, or 0 without reading y when clear.
void scale(int count, double t, double* y, bool clear = false) {
  int i = 0;
  for (; i + lanes <= count; i += lanes) {
    simd::store(y + i, clear ? V{} : rounded(V::load(y + i) * t));
  }
  for (; i < count; ++i) y[i] = clear ? 0.0 : t * y[i];
}

// A column-major matrix seen through its leading dimension.
template <class T>
struct Matrix {
  T* data;
  std::ptrdiff_t ld;
  T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const { return data[i + j * ld]; }
  // Column j from row i on, and row i from column j on.
  Strided column(std::ptrdiff_t j, std::ptrdiff_t i = 0) const { return {&(*this)(i, j), 1}; }
  Strided row(std::ptrdiff_t i, std::ptrdiff_t j = 0) const { return {&(*this)(i, j), ld}; }
};

// The rows of column j that belong to a triangle of an n x n matrix.
struct Part {
  int first;
  int end;
  int size() const { return end - first; }
};
Part column_part(bool upper, int j, int n) { return upper ? Part{0, j + 1} : Part{j, n}; }

// Clears (beta = 0, without reading) or scales by beta rows [first, end) of column j.
void scale_rows(Matrix<double> c, int j, Part rows, double beta) {
  scale(rows.size(), beta, &c(rows.first, j), beta == 0.0);
}

void scale_triangle(Matrix<double> c, bool upper, int n, double beta) {
  for (int j = 0; j < n; ++j) scale_rows(c, j, column_part(upper, j, n), beta);
}

// The triangle of C that GEMMT, SYRK and SYR2K update, as their arguments give it.
struct TriangleUpdate {
  bool upper;
  int n;
  int k;
  double alpha;
  double beta;
  Matrix<double> c;
};

TriangleUpdate triangle_update(const char* uplo, const std::int32_t* n, const std::int32_t* k,
                               const double* alpha, const double* beta, double* c,
                               const std::int32_t* ldc) {
  return {zor_serv_lsame(uplo, "U"), *n, *k, *alpha, *beta, {c, *ldc}};
}

// The quick returns and the alpha = 0 case that the three share; true when done.
bool triangle_trivial(const TriangleUpdate& update) {
  const auto& [upper, n, k, alpha, beta, c] = update;
  if (n == 0) return true;
  if ((alpha == 0.0 || k == 0) && beta == 1.0) return true;
  if (alpha == 0.0) {
    scale_triangle(c, upper, n, beta);
    return true;
  }
  return false;
}

// The column updates of the untransposed rank updates: each column part of the triangle of C is
// scaled by beta (cleared for 0, untouched for 1), then terms(rows, l, j) adds the products of
// step l into it, for l from 0 to k - 1.
template <class Terms>
void column_updates(bool upper, int n, int k, double beta, Matrix<double> c, Terms terms) {
  for (int j = 0; j < n; ++j) {
    const Part rows = column_part(upper, j, n);
    if (beta != 1.0) scale_rows(c, j, rows, beta);
    for (int l = 0; l < k; ++l) terms(rows, l, j);
  }
}

// The orders of the transposed dot products of GEMMT and SYRK: a lone row, and the two rows of a
// pair. GEMMT's narrow orders depend on whether B is read transposed.
struct PairOrders {
  DotOrder single;
  DotOrder first;
  DotOrder second;
};

constexpr PairOrders syrk_orders{
    {4, 0xF, Middle::rounded}, {2, 0xF, Middle::rounded}, {1, 0x0, Middle::rounded}};
constexpr PairOrders gemmt_tn_orders = syrk_orders;
constexpr PairOrders gemmt_tt_orders{
    {4, 0xF, Middle::none}, {2, 0xF, Middle::fused}, {1, 0x1, Middle::fused}};

// C := fma(beta, C, alpha d) over the triangle, rows in pairs from the first of each column part
// and a lone last row; or, for beta = 0, the triangle cleared, the single-order sums stored and
// the triangle scaled by alpha. x(i) and y(j) are the vectors whose dot product is d(i, j).
template <class X, class Y>
void dot_updates(bool upper, int n, int k, double alpha, double beta, Matrix<double> c,
                 const PairOrders& orders, X x, Y y) {
  const auto d = [&](DotOrder order, int i, int j) { return dot(order, k, x(i), y(j)); };
  if (beta == 0.0) {
    scale_triangle(c, upper, n, 0.0);
    if (k >= 1) {
      for (int j = 0; j < n; ++j) {
        const Part rows = column_part(upper, j, n);
        for (int i = rows.first; i < rows.end; ++i) c(i, j) = c(i, j) + d(orders.single, i, j);
      }
    }
    return scale_triangle(c, upper, n, alpha);
  }
  for (int j = 0; j < n; ++j) {
    const Part rows = column_part(upper, j, n);
    int i = rows.first;
    for (; i + 1 < rows.end; i += 2) {
      const double d0 = d(orders.first, i, j);
      const double d1 = d(orders.second, i + 1, j);
      c(i, j) = std::fma(beta, c(i, j), alpha * d0);
      c(i + 1, j) = std::fma(beta, c(i + 1, j), alpha * d1);
    }
    if (i < rows.end) c(i, j) = std::fma(beta, c(i, j), alpha * d(orders.single, i, j));
  }
}

// The letter "N" or "T", as false or true; false for any other letter too, which `known` reports.
bool transposition(const char* letter, bool& known) {
  known = zor_serv_lsame(letter, "N") || zor_serv_lsame(letter, "T");
  return zor_serv_lsame(letter, "T");
}

}  // namespace

void zor_blas_level3_gemmt_kernel(const char* uplo, const char* transa, const char* transb,
                                  const std::int32_t* n_, const std::int32_t* k_,
                                  const double* alpha_, const double* a_, const std::int32_t* lda,
                                  const double* b_, const std::int32_t* ldb, const double* beta_,
                                  double* c_, const std::int32_t* ldc) {
  const TriangleUpdate update = triangle_update(uplo, n_, k_, alpha_, beta_, c_, ldc);
  if (triangle_trivial(update)) return;
  const auto [upper, n, k, alpha, beta, c] = update;
  const Matrix<const double> a{a_, *lda};
  const Matrix<const double> b{b_, *ldb};
  bool known_b;
  bool known_a;
  const bool b_transposed = transposition(transb, known_b);
  const bool a_transposed = transposition(transa, known_a);
  if (!known_b || !known_a) return;
  const auto op_b = [&](int l, int j) { return b_transposed ? b(j, l) : b(l, j); };

  if (!a_transposed) {
    return column_updates(upper, n, k, beta, c, [&](Part rows, int l, int j) {
      add_scaled(rows.size(), alpha * op_b(l, j), a.column(l, rows.first), &c(rows.first, j));
    });
  }
  const auto x = [&](int i) { return a.column(i); };
  const auto y = [&](int j) { return b_transposed ? b.row(j) : b.column(j); };
  if (beta != 0.0 || !b_transposed) {
    return dot_updates(upper, n, k, alpha, beta, c,
                       b_transposed ? gemmt_tt_orders : gemmt_tn_orders, x, y);
  }
  // TT with beta = 0: fused column updates from zero, without alpha, then alpha.
  column_updates(upper, n, k, 0.0, c, [&](Part rows, int l, int j) {
    add_scaled(rows.size(), b(j, l), a.row(l, rows.first), &c(rows.first, j));
  });
  scale_triangle(c, upper, n, alpha);
}

void zor_blas_level3_syrk_kernel(const char* uplo, const char* trans, const std::int32_t* n_,
                                 const std::int32_t* k_, const double* alpha_, const double* a_,
                                 const std::int32_t* lda, const double* beta_, double* c_,
                                 const std::int32_t* ldc) {
  const TriangleUpdate update = triangle_update(uplo, n_, k_, alpha_, beta_, c_, ldc);
  if (triangle_trivial(update)) return;
  const auto [upper, n, k, alpha, beta, c] = update;
  const Matrix<const double> a{a_, *lda};

  if (zor_serv_lsame(trans, "N")) {
    return column_updates(upper, n, k, beta, c, [&](Part rows, int l, int j) {
      add_scaled(rows.size(), alpha * a(j, l), a.column(l, rows.first), &c(rows.first, j));
    });
  }
  const auto column = [&](int i) { return a.column(i); };
  dot_updates(upper, n, k, alpha, beta, c, syrk_orders, column, column);
}

void zor_blas_level3_syr2k_kernel(const char* uplo, const char* trans, const std::int32_t* n_,
                                  const std::int32_t* k_, const double* alpha_, const double* a_,
                                  const std::int32_t* lda, const double* b_,
                                  const std::int32_t* ldb, const double* beta_, double* c_,
                                  const std::int32_t* ldc) {
  const TriangleUpdate update = triangle_update(uplo, n_, k_, alpha_, beta_, c_, ldc);
  if (triangle_trivial(update)) return;
  const auto [upper, n, k, alpha, beta, c] = update;
  const Matrix<const double> a{a_, *lda};
  const Matrix<const double> b{b_, *ldb};

  if (zor_serv_lsame(trans, "N")) {
    // Each element takes the A term and then the B term of a step.
    return column_updates(upper, n, k, beta, c, [&](Part rows, int l, int j) {
      if (a(j, l) == 0.0 && b(j, l) == 0.0) return;
      double* target = &c(rows.first, j);
      add_scaled(rows.size(), alpha * b(j, l), a.column(l, rows.first), target);
      add_scaled(rows.size(), alpha * a(j, l), b.column(l, rows.first), target);
    });
  }
  constexpr DotOrder first{2, 0xF, Middle::fused};
  constexpr DotOrder second{1, 0x3, Middle::fused};
  for (int j = 0; j < n; ++j) {
    const Part rows = column_part(upper, j, n);
    for (int i = rows.first; i < rows.end; ++i) {
      const double d1 = dot(first, k, a.column(i), b.column(j));
      const double d2 = dot(second, k, b.column(i), a.column(j));
      const double s = d1 + d2;
      if (beta == 0.0) {
        c(i, j) = alpha * s;
      } else if (upper) {
        c(i, j) = std::fma(beta, c(i, j), alpha * s);
      } else {
        c(i, j) = std::fma(alpha, s, beta * c(i, j));
      }
    }
  }
}

void zor_blas_level3_symm_kernel(const char* side, const char* uplo, const std::int32_t* m_,
                                 const std::int32_t* n_, const double* alpha_, const double* a_,
                                 const std::int32_t* lda, const double* b_, const std::int32_t* ldb,
                                 const double* beta_, double* c_, const std::int32_t* ldc) {
  const bool upper = zor_serv_lsame(uplo, "U");
  const int m = *m_;
  const int n = *n_;
  const double alpha = *alpha_;
  const double beta = *beta_;
  const Matrix<const double> a{a_, *lda};
  const Matrix<const double> b{b_, *ldb};
  const Matrix<double> c{c_, *ldc};
  if (m == 0 || n == 0) return;
  if (alpha == 0.0 && beta == 1.0) return;
  if (alpha == 0.0) {
    for (int j = 0; j < n; ++j) scale_rows(c, j, {0, m}, beta);
    return;
  }
  // The stored triangle of A: (min, max) for upper, (max, min) for lower.
  const auto sym = [&](int i, int j) {
    const bool swap = upper ? i > j : i < j;
    return swap ? a(j, i) : a(i, j);
  };

  if (!zor_serv_lsame(side, "L")) {
    for (int j = 0; j < n; ++j) {
      const double s = alpha * a(j, j);
      double* target = &c(0, j);
      const double* source = &b(0, j);
      int i = 0;
      for (; i + lanes <= m; i += lanes) {
        const V term = rounded(V::load(source + i) * s);
        simd::store(target + i, beta == 0.0 ? term : V::load(target + i) * beta + term);
      }
      for (; i < m; ++i) {
        target[i] = beta == 0.0 ? s * source[i] : std::fma(beta, target[i], s * source[i]);
      }
      for (int k = 0; k < n; ++k) {
        if (k != j) add_scaled(m, alpha * sym(k, j), b.column(k), target);
      }
    }
    return;
  }

  // Side left: row i adds s A(k, i) to the rows k of its pass and takes their row sum. The short
  // columns of 3 to 5 rows give the row without a row sum no alpha d term.
  constexpr DotOrder order{2, 0xF, Middle::fused};
  const bool short_column = m >= 3 && m <= 5;
  for (int j = 0; j < n; ++j) {
    for (int step = 0; step < m; ++step) {
      const int i = upper ? step : m - 1 - step;
      const int first = upper ? 0 : i + 1;
      const int length = upper ? i : m - 1 - i;
      const double s = alpha * b(i, j);
      add_scaled(length, s, a.column(i, first), &c(first, j));
      const double diagonal = beta == 0.0 ? s * a(i, i) : std::fma(beta, c(i, j), s * a(i, i));
      if (short_column && length == 0) {
        c(i, j) = diagonal;
        continue;
      }
      c(i, j) = diagonal + alpha * dot(order, length, a.column(i, first), b.column(j, first));
    }
  }
}

void zor_blas_level3_trmm_kernel(const char* side, const char* uplo, const char* transa,
                                 const char* diag, const std::int32_t* m_, const std::int32_t* n_,
                                 const double* alpha_, const double* a_, const std::int32_t* lda,
                                 double* b_, const std::int32_t* ldb) {
  const bool left = zor_serv_lsame(side, "L");
  const bool non_unit = zor_serv_lsame(diag, "N");
  const bool upper = zor_serv_lsame(uplo, "U");
  const int m = *m_;
  const int n = *n_;
  const double alpha = *alpha_;
  const Matrix<const double> a{a_, *lda};
  const Matrix<double> b{b_, *ldb};
  if (n == 0) return;
  if (alpha == 0.0) {
    for (int j = 0; j < n; ++j) scale_rows(b, j, {0, m}, 0.0);
    return;
  }
  const bool transposed = !zor_serv_lsame(transa, "N");

  if (left && !transposed) {
    for (int j = 0; j < n; ++j) {
      for (int step = 0; step < m; ++step) {
        const int k = upper ? step : m - 1 - step;
        if (b(k, j) == 0.0) continue;
        const double t = alpha * b(k, j);
        const int first = upper ? 0 : k + 1;
        const int end = upper ? k : m;
        if (!upper) b(k, j) = non_unit ? t * a(k, k) : t;
        add_scaled(end - first, t, a.column(k, first), &b(first, j));
        if (upper) b(k, j) = non_unit ? t * a(k, k) : t;
      }
    }
    return;
  }
  if (left) {
    // Upper rows go down and lower rows up, so that each sum reads rows not yet overwritten.
    constexpr DotOrder order{4, 0xF, Middle::rounded};
    for (int j = 0; j < n; ++j) {
      for (int step = 0; step < m; ++step) {
        const int i = upper ? m - 1 - step : step;
        const int first = upper ? 0 : i + 1;
        const int length = upper ? i : m - 1 - i;
        const double t = non_unit ? b(i, j) * a(i, i) : b(i, j);
        const Strided x = a.column(i, first);
        const Strided y = b.column(j, first);
        if constexpr (wide) {
          b(i, j) = length == 0 ? alpha * t : alpha * (dot(order, length, x, y) + t);
        } else {
          b(i, j) = alpha * dot(order, length, x, y, t);
        }
      }
    }
    return;
  }

  const auto scale_column = [&](int j, double t) { scale(m, t, &b(0, j)); };
  const auto add_column = [&](int target, double s, int source) {
    add_scaled(m, s, b.column(source), &b(0, target));
  };
  if (!transposed) {
    for (int step = 0; step < n; ++step) {
      const int j = upper ? n - 1 - step : step;
      scale_column(j, non_unit ? alpha * a(j, j) : alpha);
      const int first = upper ? 0 : j + 1;
      const int end = upper ? j : n;
      for (int k = first; k < end; ++k) add_column(j, alpha * a(k, j), k);
    }
    return;
  }
  for (int step = 0; step < n; ++step) {
    const int k = upper ? step : n - 1 - step;
    const int first = upper ? 0 : k + 1;
    const int end = upper ? k : n;
    for (int j = first; j < end; ++j) add_column(j, alpha * a(j, k), k);
    const double t = non_unit ? alpha * a(k, k) : alpha;
    if (t != 1.0) scale_column(k, t);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
