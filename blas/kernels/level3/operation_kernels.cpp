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

double rounded_sum(double x, double y) { return x + y; }

// The sum over p = 0 to length - 1 of x(p) y(p) in the given order. The narrow variant starts
// lane 0 of set 0 (or the sum, with no whole block) at `start`; the wide one starts from zero.
template <class X, class Y>
double dot(DotOrder order, int length, X x, Y y, double start = 0.0) {
  const auto add = [&](double lane, int p, bool fused) {
    return fused ? std::fma(x(p), y(p), lane) : rounded_sum(lane, x(p) * y(p));
  };
  const int blocks = length > 0 ? length / block : 0;
  double set[4][lanes] = {};
  set[0][0] = wide ? 0.0 : start;
  for (int first = 0; first < blocks * block; first += block) {
    for (int g = 0; g < 4; ++g) {
      double* s = set[g % order.sets];
      const bool fused = wide || ((order.fused >> g) & 1u);
      for (int r = 0; r < lanes; ++r) s[r] = add(s[r], first + g * lanes + r, fused);
    }
  }
  double u[lanes];
  for (int r = 0; r < lanes; ++r) {
    switch (order.sets) {
      case 4: u[r] = (set[0][r] + set[1][r]) + (set[2][r] + set[3][r]); break;
      case 2: u[r] = set[0][r] + set[1][r]; break;
      default: u[r] = set[0][r]; break;
    }
  }
  int p = blocks * block;
  if constexpr (wide) {
    for (; p < length; ++p) u[p % lanes] = std::fma(x(p), y(p), u[p % lanes]);
    return ((u[0] + u[4]) + (u[2] + u[6])) + ((u[1] + u[5]) + (u[3] + u[7]));
  } else {
    double e = blocks > 0 ? (u[0] + u[2]) + (u[1] + u[3]) : start;
    const int left = length - p;
    if (order.middle != Middle::none && left >= 4) {
      double w[4] = {e, 0.0, 0.0, 0.0};
      const int end = p + left / 4 * 4;
      for (; p < end; ++p) w[p % 4] = add(w[p % 4], p, order.middle == Middle::fused);
      e = (w[0] + w[2]) + (w[1] + w[3]);
    }
    for (; p < length; ++p) e = rounded_sum(e, x(p) * y(p));
    return e;
  }
}

// A column-major matrix seen through its leading dimension.
template <class T>
struct Matrix {
  T* data;
  std::ptrdiff_t ld;
  T& operator()(std::ptrdiff_t i, std::ptrdiff_t j) const { return data[i + j * ld]; }
};

// The rows of column j that belong to a triangle of an n x n matrix.
struct Part {
  int first;
  int end;
};
Part column_part(bool upper, int j, int n) { return upper ? Part{0, j + 1} : Part{j, n}; }

// Clears (beta = 0, without reading) or scales by beta rows [first, end) of column j.
void scale_rows(Matrix<double> c, int j, Part rows, double beta) {
  for (int i = rows.first; i < rows.end; ++i) c(i, j) = beta == 0.0 ? 0.0 : beta * c(i, j);
}

void scale_triangle(Matrix<double> c, bool upper, int n, double beta) {
  for (int j = 0; j < n; ++j) scale_rows(c, j, column_part(upper, j, n), beta);
}

// The quick returns and the alpha = 0 case shared by GEMMT, SYRK and SYR2K; true when done.
bool triangle_trivial(bool upper, int n, int k, double alpha, double beta, Matrix<double> c) {
  if (n == 0) return true;
  if ((alpha == 0.0 || k == 0) && beta == 1.0) return true;
  if (alpha == 0.0) {
    scale_triangle(c, upper, n, beta);
    return true;
  }
  return false;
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
// and a lone last row. dot(order, i, j) gives d(i, j).
template <class Dot>
void paired_update(bool upper, int n, double alpha, double beta, Matrix<double> c,
                   const PairOrders& orders, Dot d) {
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

// Clears the triangle, stores the single-order sums and scales the triangle by alpha.
template <class Dot>
void cleared_update(bool upper, int n, int k, double alpha, Matrix<double> c,
                    const PairOrders& orders, Dot d) {
  scale_triangle(c, upper, n, 0.0);
  if (k >= 1) {
    for (int j = 0; j < n; ++j) {
      const Part rows = column_part(upper, j, n);
      for (int i = rows.first; i < rows.end; ++i) c(i, j) = c(i, j) + d(orders.single, i, j);
    }
  }
  scale_triangle(c, upper, n, alpha);
}

}  // namespace

void zor_blas_level3_gemmt_kernel(const char* uplo, const char* transa, const char* transb,
                                  const std::int32_t* n_, const std::int32_t* k_,
                                  const double* alpha_, const double* a_, const std::int32_t* lda,
                                  const double* b_, const std::int32_t* ldb, const double* beta_,
                                  double* c_, const std::int32_t* ldc) {
  const bool upper = zor_serv_lsame(uplo, "U");
  const int n = *n_;
  const int k = *k_;
  const double alpha = *alpha_;
  const double beta = *beta_;
  const Matrix<const double> a{a_, *lda};
  const Matrix<const double> b{b_, *ldb};
  const Matrix<double> c{c_, *ldc};
  if (triangle_trivial(upper, n, k, alpha, beta, c)) return;

  bool b_transposed;
  if (zor_serv_lsame(transb, "N")) {
    b_transposed = false;
  } else if (zor_serv_lsame(transb, "T")) {
    b_transposed = true;
  } else {
    return;
  }
  bool a_transposed;
  if (zor_serv_lsame(transa, "N")) {
    a_transposed = false;
  } else if (zor_serv_lsame(transa, "T")) {
    a_transposed = true;
  } else {
    return;
  }
  const auto op_b = [&](int l, int j) { return b_transposed ? b(j, l) : b(l, j); };

  if (!a_transposed) {
    for (int j = 0; j < n; ++j) {
      const Part rows = column_part(upper, j, n);
      if (beta != 1.0) scale_rows(c, j, rows, beta);
      for (int l = 0; l < k; ++l) {
        const double t = alpha * op_b(l, j);
        for (int i = rows.first; i < rows.end; ++i) c(i, j) = std::fma(t, a(i, l), c(i, j));
      }
    }
    return;
  }

  const PairOrders& orders = b_transposed ? gemmt_tt_orders : gemmt_tn_orders;
  const auto d = [&](DotOrder order, int i, int j) {
    return dot(order, k, [&](int p) { return a(p, i); }, [&](int p) { return op_b(p, j); });
  };
  if (beta != 0.0) return paired_update(upper, n, alpha, beta, c, orders, d);
  if (!b_transposed) return cleared_update(upper, n, k, alpha, c, orders, d);
  // TT with beta = 0: fused column updates from zero, without alpha.
  scale_triangle(c, upper, n, 0.0);
  for (int j = 0; j < n; ++j) {
    const Part rows = column_part(upper, j, n);
    for (int l = 0; l < k; ++l) {
      const double t = b(j, l);
      for (int i = rows.first; i < rows.end; ++i) c(i, j) = std::fma(t, a(l, i), c(i, j));
    }
  }
  scale_triangle(c, upper, n, alpha);
}

void zor_blas_level3_syrk_kernel(const char* uplo, const char* trans, const std::int32_t* n_,
                                 const std::int32_t* k_, const double* alpha_, const double* a_,
                                 const std::int32_t* lda, const double* beta_, double* c_,
                                 const std::int32_t* ldc) {
  const bool upper = zor_serv_lsame(uplo, "U");
  const int n = *n_;
  const int k = *k_;
  const double alpha = *alpha_;
  const double beta = *beta_;
  const Matrix<const double> a{a_, *lda};
  const Matrix<double> c{c_, *ldc};
  if (triangle_trivial(upper, n, k, alpha, beta, c)) return;

  if (zor_serv_lsame(trans, "N")) {
    if (beta == 0.0) scale_triangle(c, upper, n, 0.0);
    for (int j = 0; j < n; ++j) {
      const Part rows = column_part(upper, j, n);
      if (beta != 0.0 && beta != 1.0) scale_rows(c, j, rows, beta);
      for (int l = 0; l < k; ++l) {
        const double t = alpha * a(j, l);
        for (int i = rows.first; i < rows.end; ++i) c(i, j) = std::fma(t, a(i, l), c(i, j));
      }
    }
    return;
  }
  const auto d = [&](DotOrder order, int i, int j) {
    return dot(order, k, [&](int p) { return a(p, i); }, [&](int p) { return a(p, j); });
  };
  if (beta != 0.0) return paired_update(upper, n, alpha, beta, c, syrk_orders, d);
  cleared_update(upper, n, k, alpha, c, syrk_orders, d);
}

void zor_blas_level3_syr2k_kernel(const char* uplo, const char* trans, const std::int32_t* n_,
                                  const std::int32_t* k_, const double* alpha_, const double* a_,
                                  const std::int32_t* lda, const double* b_,
                                  const std::int32_t* ldb, const double* beta_, double* c_,
                                  const std::int32_t* ldc) {
  const bool upper = zor_serv_lsame(uplo, "U");
  const int n = *n_;
  const int k = *k_;
  const double alpha = *alpha_;
  const double beta = *beta_;
  const Matrix<const double> a{a_, *lda};
  const Matrix<const double> b{b_, *ldb};
  const Matrix<double> c{c_, *ldc};
  if (triangle_trivial(upper, n, k, alpha, beta, c)) return;

  if (zor_serv_lsame(trans, "N")) {
    for (int j = 0; j < n; ++j) {
      const Part rows = column_part(upper, j, n);
      if (beta != 1.0) scale_rows(c, j, rows, beta);
      for (int l = 0; l < k; ++l) {
        if (a(j, l) == 0.0 && b(j, l) == 0.0) continue;
        const double t1 = alpha * b(j, l);
        const double t2 = alpha * a(j, l);
        for (int i = rows.first; i < rows.end; ++i) {
          c(i, j) = std::fma(t2, b(i, l), std::fma(t1, a(i, l), c(i, j)));
        }
      }
    }
    return;
  }
  constexpr DotOrder first{2, 0xF, Middle::fused};
  constexpr DotOrder second{1, 0x3, Middle::fused};
  for (int j = 0; j < n; ++j) {
    const Part rows = column_part(upper, j, n);
    for (int i = rows.first; i < rows.end; ++i) {
      const double d1 =
          dot(first, k, [&](int p) { return a(p, i); }, [&](int p) { return b(p, j); });
      const double d2 =
          dot(second, k, [&](int p) { return b(p, i); }, [&](int p) { return a(p, j); });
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
      for (int i = 0; i < m; ++i) {
        c(i, j) = beta == 0.0 ? s * b(i, j) : std::fma(beta, c(i, j), s * b(i, j));
      }
      for (int k = 0; k < n; ++k) {
        if (k == j) continue;
        const double sk = alpha * sym(k, j);
        for (int i = 0; i < m; ++i) c(i, j) = std::fma(sk, b(i, k), c(i, j));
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
      for (int k = first; k < first + length; ++k) c(k, j) = std::fma(a(k, i), s, c(k, j));
      const double diagonal = beta == 0.0 ? s * a(i, i) : std::fma(beta, c(i, j), s * a(i, i));
      if (short_column && length == 0) {
        c(i, j) = diagonal;
        continue;
      }
      const double d = dot(
          order, length, [&](int p) { return a(first + p, i); },
          [&](int p) { return b(first + p, j); });
      c(i, j) = diagonal + alpha * d;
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
        for (int i = first; i < end; ++i) b(i, j) = std::fma(a(i, k), t, b(i, j));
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
        const auto x = [&](int p) { return a(first + p, i); };
        const auto y = [&](int p) { return b(first + p, j); };
        if constexpr (wide) {
          b(i, j) = length == 0 ? alpha * t : alpha * (dot(order, length, x, y) + t);
        } else {
          b(i, j) = alpha * dot(order, length, x, y, t);
        }
      }
    }
    return;
  }

  const auto scale_column = [&](int j, double t) {
    for (int i = 0; i < m; ++i) b(i, j) = t * b(i, j);
  };
  const auto add_column = [&](int target, double s, int source) {
    for (int i = 0; i < m; ++i) b(i, target) = std::fma(s, b(i, source), b(i, target));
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
