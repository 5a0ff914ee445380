// The triangular solve with one right-hand side: diagonal blocks of 32 solved by a kernel, the
// coupling between them applied by dgemv. The kernels solve a column of updates at a time for
// op(A) = A and a dot product per unknown for op(A) = A'; how a variant groups the dot products,
// and whether it fuses, is its own and shows in the last bits.
#include <algorithm>
#include <cstdint>

#include "blas/drivers/level2.h"
#include "blas/kernels/trsm/dtrsv.h"
#include "service/parameter_error.h"
#include "service/variant.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

struct Grouping {
  bool fuses;              // the main loops of the dot products and every column update
  int lanes;               // of the contiguous dot products, and the strided ones of cases 5, 6
  int strided_lanes_up;    // of the strided dot products of cases 7 and 8
  bool middle_for_pairs;   // a loop of 4-lane steps after the main loop of a pair
  bool middle_for_single;  // and after that of the last row of an odd count
  bool peels;              // main loops start at a 16-byte boundary of their operand
};

constexpr Grouping grouping = this_variant <= Variant::v2 ? Grouping{true, 4, 2, true, true, false}
                              : this_variant == Variant::v3
                                  ? Grouping{false, 4, 2, true, false, false}
                              : this_variant == Variant::v5 || this_variant == Variant::v6
                                  ? Grouping{false, 2, 2, false, false, true}
                                  : Grouping{false, 2, 2, false, false, false};

double multiply_subtract(double from, double a, double b, bool fused) {
  return fused ? __builtin_fma(-a, b, from) : from - a * b;
}

// (e0 + e2) + (e1 + e3), or e0 + e1.
double horizontal_sum(const double* lanes, int count) {
  return count == 4 ? (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]) : lanes[0] + lanes[1];
}

// Terms before a main loop: none when `operand` lies on 16 bytes, 1 on 8 only; -1 when no main
// loop runs.
int peeled_terms(const double* operand, int terms) {
  if (!grouping.peels) return terms >= 4 * grouping.lanes ? 0 : -1;
  const auto address = reinterpret_cast<std::uintptr_t>(operand);
  if (terms < 8 || address % 8 != 0) return -1;
  const int peeled = address % 16 == 0 ? 0 : 1;
  return terms < 8 + peeled ? -1 : peeled;
}

// s - the sum of a(k) y(k) over the terms, in four partial sums of `lanes` lanes over steps of
// 4 lanes terms, an optional middle loop of 4-lane steps, and a tail. a(k) and y(k) return the
// k-th term's factors.
template <class Coefficient, class Value>
double dot_product(double s, int terms, int lanes, int peeled, bool middle, const Coefficient& a,
                   const Value& y) {
  int k = 0;
  if (peeled >= 0) {
    for (; k < peeled; ++k) s -= a(k) * y(k);
    double sums[4][4] = {{s}};
    const int step = 4 * lanes;
    for (; k + step <= terms; k += step) {
      for (int q = 0; q < 4; ++q) {
        for (int l = 0; l < lanes; ++l) {
          const int term = k + q * lanes + l;
          sums[q][l] = multiply_subtract(sums[q][l], a(term), y(term), grouping.fuses);
        }
      }
    }
    double total[4];
    for (int l = 0; l < lanes; ++l)
      total[l] = (sums[0][l] + sums[1][l]) + (sums[2][l] + sums[3][l]);
    s = horizontal_sum(total, lanes);
  }
  if (middle && k + 4 <= terms) {
    double sums[4] = {s};
    for (; k + 4 <= terms; k += 4) {
      for (int l = 0; l < 4; ++l) sums[l] -= a(k + l) * y(k + l);
    }
    s = horizontal_sum(sums, 4);
  }
  for (; k < terms; ++k) s -= a(k) * y(k);
  return s;
}

struct Block {
  int nb;
  const double* a;
  std::ptrdiff_t lda;
  double* y;  // y(0)
  std::ptrdiff_t inc;
  bool unit;

  double& at(int i) const { return y[i * inc]; }
  double element(int i, int j) const { return a[i + j * lda]; }
};

// Cases 1 to 4: each solved unknown updates the others at once.
void solve_by_columns(const Block& block, bool upper) {
  for (int step = 0; step < block.nb; ++step) {
    const int j = upper ? block.nb - 1 - step : step;
    if (!block.unit) block.at(j) /= block.element(j, j);
    const double x = block.at(j);
    const int first = upper ? 0 : j + 1;
    const int end = upper ? j : block.nb;
    for (int i = first; i < end; ++i) {
      block.at(i) = multiply_subtract(block.at(i), block.element(i, j), x, grouping.fuses);
    }
  }
}

// Cases 5 to 8, one unknown at a time: upper takes the earlier rows in ascending order, lower
// the later ones in descending order.
void solve_by_dots_strided(const Block& block, bool upper) {
  for (int step = 0; step < block.nb; ++step) {
    const int j = upper ? step : block.nb - 1 - step;
    const int terms = upper ? j : block.nb - 1 - j;
    const auto row = [&](int k) { return upper ? k : block.nb - 1 - k; };
    const auto a = [&](int k) { return block.element(row(k), j); };
    const auto y = [&](int k) { return block.at(row(k)); };
    const int lanes = upper ? grouping.lanes : grouping.strided_lanes_up;
    int peeled = -1;
    if (!grouping.peels) {
      peeled = terms >= 4 * lanes ? 0 : -1;
    } else if (upper) {
      peeled = peeled_terms(block.a + j * block.lda, terms);
    } else {
      peeled = terms >= 8 ? 0 : -1;
    }
    double s = dot_product(block.at(j), terms, lanes, peeled, false, a, y);
    if (!block.unit) s /= block.element(j, j);
    block.at(j) = s;
  }
}

// Cases 5 to 8 on a contiguous vector: two unknowns at a time, r1 then r2, sharing the terms of
// the rows solved before them, in ascending order.
void solve_by_dots_in_pairs(const Block& block, bool upper) {
  const int lanes = grouping.lanes;
  const int step = 4 * lanes;
  int solved = 0;
  for (; solved + 2 <= block.nb; solved += 2) {
    const int r1 = upper ? solved : block.nb - 1 - solved;
    const int r2 = upper ? r1 + 1 : r1 - 1;
    const int first = upper ? 0 : r1 + 1;
    const int terms = solved;
    const double* y = block.y + first;
    const double* a1 = block.a + first + r1 * block.lda;
    const double* a2 = block.a + first + r2 * block.lda;
    double s1 = block.at(r1);
    double s2 = block.at(r2);
    int peeled = terms >= step ? 0 : -1;
    if (grouping.peels) peeled = peeled_terms(a2, terms);
    int k = 0;
    if (peeled >= 0) {
      for (; k < peeled; ++k) {
        s1 -= a1[k] * y[k];
        s2 -= a2[k] * y[k];
      }
      double p0[4] = {s1};
      double p1[4] = {};
      double q[4] = {s2};
      for (; k + step <= terms; k += step) {
        for (int group = 0; group < 4; ++group) {
          double* p = group % 2 == 0 ? p0 : p1;
          for (int l = 0; l < lanes; ++l) {
            const int term = k + group * lanes + l;
            p[l] = multiply_subtract(p[l], a1[term], y[term], grouping.fuses);
            q[l] -= a2[term] * y[term];
          }
        }
      }
      double sum[4];
      for (int l = 0; l < lanes; ++l) sum[l] = p0[l] + p1[l];
      s1 = horizontal_sum(sum, lanes);
      s2 = horizontal_sum(q, lanes);
    }
    if (grouping.middle_for_pairs && k + 4 <= terms) {
      double m1[4] = {s1};
      double m2[4] = {s2};
      for (; k + 4 <= terms; k += 4) {
        for (int l = 0; l < 4; ++l) {
          m1[l] -= a1[k + l] * y[k + l];
          m2[l] -= a2[k + l] * y[k + l];
        }
      }
      s1 = horizontal_sum(m1, 4);
      s2 = horizontal_sum(m2, 4);
    }
    for (; k < terms; ++k) {
      s1 -= a1[k] * y[k];
      s2 -= a2[k] * y[k];
    }
    if (!block.unit) s1 /= block.element(r1, r1);
    block.at(r1) = s1;
    s2 = multiply_subtract(s2, block.element(r1, r2), s1, grouping.fuses);
    if (!block.unit) s2 /= block.element(r2, r2);
    block.at(r2) = s2;
  }
  if (solved == block.nb) return;
  const int j = upper ? block.nb - 1 : 0;
  const int first = upper ? 0 : 1;
  const int terms = block.nb - 1;
  const double* y = block.y + first;
  const double* column = block.a + first + j * block.lda;
  const auto a = [&](int k) { return column[k]; };
  const auto value = [&](int k) { return y[k]; };
  const int peeled = grouping.peels ? peeled_terms(y, terms) : terms >= step ? 0 : -1;
  double s = dot_product(block.at(j), terms, lanes, peeled, grouping.middle_for_single, a, value);
  if (!block.unit) s /= block.element(j, j);
  block.at(j) = s;
}

void solve_block(const Block& block, bool upper, bool transposed) {
  if (block.nb < 1) return;
  if (!transposed) return solve_by_columns(block, upper);
  if (block.inc == 1) return solve_by_dots_in_pairs(block, upper);
  solve_by_dots_strided(block, upper);
}

constexpr int block_order = 32;

}  // namespace

void zor_blas_dtrsv(const char* uplo, const char* trans, const char* diag, const int* n_argument,
                    const double* a, const int* lda_argument, double* x, const int* incx_argument) {
  const int n = *n_argument;
  if (n < 1) return;
  const bool upper = zor_serv_lsame(uplo, "U");
  const bool transposed = !zor_serv_lsame(trans, "N");
  const bool unit = !zor_serv_lsame(diag, "N");
  const std::ptrdiff_t lda = *lda_argument;
  const std::ptrdiff_t inc = *incx_argument;
  // x(k), counted from 0; with a negative increment x(0) lies highest.
  double* const x0 = inc > 0 ? x : x - (n - 1) * inc;
  const auto element = [&](int k) { return x0 + k * inc; };
  // A run of x from x(k) as dgemv takes it: at its lowest address for a negative increment.
  const auto run = [&](int k, int length) {
    return inc > 0 ? element(k) : element(k + length - 1);
  };
  const auto solve = [&](int first, int order) {
    solve_block({order, a + first + first * lda, lda, element(first), inc, unit}, upper,
                transposed);
  };
  const auto subtract = [&](int rows, int columns, const double* block, int from, int length,
                            int to, int to_length) {
    if (rows < 1 || columns < 1) return;
    constexpr double minus_one = -1;
    constexpr double one = 1;
    zor_blas_dgemv_driver(trans, &rows, &columns, &minus_one, block, lda_argument,
                          run(from, length), incx_argument, &one, run(to, to_length),
                          incx_argument);
  };
  const auto at = [&](int i, int j) { return a + i + j * lda; };
  const int full = n / block_order;
  const int rest = n - full * block_order;

  if (!transposed && upper) {
    for (int b = 1; b <= full; ++b) {
      const int s = n - block_order * b;
      solve(s, block_order);
      subtract(s, block_order, at(0, s), s, block_order, 0, s);
    }
    if (rest > 0) solve(0, rest);
  } else if (!transposed) {
    for (int b = 0; b < full; ++b) {
      const int s = block_order * b;
      solve(s, block_order);
      const int below = n - s - block_order;
      subtract(below, block_order, at(s + block_order, s), s, block_order, s + block_order, below);
    }
    if (rest > 0) solve(full * block_order, rest);
  } else if (upper) {
    for (int s = 0; s < n; s += block_order) {
      const int order = std::min(block_order, n - s);
      subtract(s, order, at(0, s), 0, s, s, order);
      solve(s, order);
    }
  } else {
    for (int e = n; e > 0; e -= block_order) {
      const int s = std::max(e - block_order, 0);
      const int order = e - s;
      subtract(n - e, order, at(e, s), e, n - e, s, order);
      solve(s, order);
    }
  }
}

}  // namespace zor::blas::ZOR_VARIANT
