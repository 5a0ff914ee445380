// The orders of summation of the AVX2 matrix-vector product. Rows go in steps of 4 or 16 and one
// by one, with peels to 32-byte boundaries on long problems; each kind of row has its own formula,
// so the thresholds and the alignment of the arrays decide the rounding. Written on scalars, each
// step fused or rounded as stated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT::gemv {

ZOR_INLINE double fused(double a, double b, double c) { return __builtin_fma(a, b, c); }

// (e0 + e2) + (e1 + e3).
ZOR_INLINE double lanesum(const double (&lanes)[4]) {
  return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

struct Problem {
  bool transposed;
  int m, n;
  double alpha, beta;
  const double* a;
  std::ptrdiff_t lda;
  const double* x;  // element 1
  std::ptrdiff_t incx;
  double* y;  // element 1
  std::ptrdiff_t incy;

  double x_at(int i) const { return x[i * incx]; }
  double& y_at(int i) const { return y[i * incy]; }
  // Elements i, i + 1, ... of y, as many as U has lanes; incy is not 0.
  template <class U>
  U y_lanes(int i) const {
    return incy == 1 ? U::load(y + i) : simd::load_strided<U>(&y_at(i), incy);
  }
  template <class U>
  void store_y(int i, U value) const {
    incy == 1 ? simd::store(y + i, value) : simd::store_strided(&y_at(i), value, incy);
  }
  // The bodies of the reproducibility branch take every address as aligned.
  bool ignores_addresses = false;
  const double* column(int j) const { return a + j * lda; }
};

// Elements i, i + 1, ... of x, as many as U has lanes.
template <class U>
ZOR_INLINE U x_lanes(const Problem& p, int i) {
  return p.incx == 1 ? U::load(p.x + i) : simd::load_strided<U>(p.x + i * p.incx, p.incx);
}

// (e0 + e2) + (e1 + e3) of four lanes.
template <simd::IsPack V>
ZOR_INLINE double lanesum(V lanes) {
  return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

// The rows to do one at a time before a 32-byte boundary, or -1 when the address never gets there.
inline int peel_of(const Problem& p, const void* address) {
  if (p.ignores_addresses) return 0;
  const auto at = reinterpret_cast<std::uintptr_t>(address) % 32;
  if (at % 8 != 0) return -1;
  return at == 0 ? 0 : static_cast<int>((32 - at) / 8);
}

// The split of rows into single rows before, steps, and single rows after.
struct Rows {
  int steps_begin = 0, steps_end = 0;
};

// Steps of `step` rows over the range, from row 0, or after a peel to `target` when the problem
// has at least `aligned_from` rows. No steps at all when the peel cannot be made or leaves fewer
// than `step` rows.
inline Rows plan_rows(const Problem& p, int rows, int step, int least, int aligned_from,
                      const void* target, int tail_step = 0) {
  if (rows < least) return {0, 0};
  int peel = 0;
  if (rows >= aligned_from) {
    peel = peel_of(p, target);
    if (peel < 0 || peel + step > rows) return {0, 0};
  }
  const int unit = tail_step ? tail_step : step;
  return {peel, peel + (rows - peel) / unit * unit};
}

// y := beta y ahead of the products: scale() takes each element by beta, a zero beta giving +0.
// With an increment of 0, y is one element that takes beta once for each of its `length` places:
// power(y_0) gives y_0 beta^length in the variant's order.
template <class Power, class Scale>
void beta_pass(const Problem& p, Power power, Scale scale) {
  if (p.beta == 1.0) return;
  if (p.incy != 0) return scale();
  p.y[0] = p.beta == 0.0 ? 0.0 : power(p.y[0]);
}

template <class Power>
void beta_pass(const Problem& p, int length, Power power) {
  beta_pass(p, power, [&] {
    for (int i = 0; i < length; ++i) p.y_at(i) = p.beta == 0.0 ? 0.0 : p.beta * p.y_at(i);
  });
}

// beta to the power of the length, sixteen factors at a time in four lanes.
inline void beta_pass(const Problem& p, int length) {
  beta_pass(p, length, [&](double value) {
    const int grouped = length >= 16 ? length / 16 * 16 : 0;
    if (grouped) {
      double lanes[4] = {value, 1, 1, 1};
      for (int factor = 0; factor < grouped; factor += 16) {
        for (double& lane : lanes) {
          for (int times = 0; times < 4; ++times) lane = lane * p.beta;
        }
      }
      value = (lanes[0] * lanes[2]) * (lanes[1] * lanes[3]);
    }
    for (int factor = grouped; factor < length; ++factor) value = value * p.beta;
    return value;
  });
}

template <class Row>
ZOR_INLINE void rows_of_kind(int begin, int end, Row row) {
  using V = simd::Pack<double>;
  int i = begin;
  for (; i + V::lanes <= end; i += V::lanes) row(V{}, i);
  for (; i < end; ++i) row(simd::Lane<double>{}, i);
}

// The eight columns from j, with t = alpha x: y += their products in the order of the row's kind.
inline void eight_columns(const Problem& p, int j) {
  double t[8];
  const double* c[8];
  for (int k = 0; k < 8; ++k) t[k] = p.alpha * p.x_at(j + k), c[k] = p.column(j + k);
  Rows rows{0, p.m / 4 * 4};
  if (p.m < 4) {
    rows = {0, 0};
  } else if (p.m >= 142) {
    const int peel = peel_of(p, p.y);
    rows = peel < 0 || peel + 4 > p.m ? Rows{0, 0} : Rows{peel, p.m - (p.m - peel) % 4};
  }
  const auto row_of = [&](int kind) {
    return [&, kind]<class U>(U, int i) {
      const auto f = [&](U sum, int k) {
        return U::load(c[k - 1] + i) * U::broadcast(t[k - 1]) + sum;
      };
      const auto q = [&](int k) { return rounded(U::load(c[k - 1] + i) * U::broadcast(t[k - 1])); };
      const U y = U::load(p.y + i);
      U result;
      if (kind == 0) {
        result = (f(f(y, 2), 4) + f(q(1), 3)) + (f(q(5), 8) + f(q(6), 7));
      } else if (kind == 1) {
        result = (f(f(y, 7), 5) + f(q(8), 6)) + (f(q(3), 1) + f(q(4), 2));
      } else {
        result = (f(f(y, 6), 8) + f(q(5), 7)) + (f(q(2), 4) + f(q(1), 3));
      }
      simd::store(p.y + i, result);
    };
  };
  rows_of_kind(0, rows.steps_begin, row_of(0));
  rows_of_kind(rows.steps_begin, rows.steps_end, row_of(1));
  rows_of_kind(rows.steps_end, p.m, row_of(2));
}

// Four columns: steps chain their products, single rows pair them.
inline void four_columns_unit(const Problem& p, int j, Rows rows) {
  double t[4];
  const double* c[4];
  for (int k = 0; k < 4; ++k) t[k] = p.alpha * p.x_at(j + k), c[k] = p.column(j + k);
  const auto row_of = [&](bool stepped) {
    return [&, stepped]<class U>(U, int i) {
      const auto f = [&](U sum, int k) {
        return U::load(c[k - 1] + i) * U::broadcast(t[k - 1]) + sum;
      };
      const U y = p.y_lanes<U>(i);
      const U result = stepped
                           ? f(f(f(f(y, 1), 2), 3), 4)
                           : f(f(y, 3), 1) + f(rounded(U::load(c[3] + i) * U::broadcast(t[3])), 2);
      p.store_y(i, result);
    };
  };
  rows_of_kind(0, rows.steps_begin, row_of(false));
  rows_of_kind(rows.steps_begin, rows.steps_end, row_of(true));
  rows_of_kind(rows.steps_end, p.m, row_of(false));
}

// Columns j .. j + count - 1 each add their products in turn: no kind of row rounds otherwise.
inline void chained_columns(const Problem& p, int j, int count) {
  for (int k = 0; k < count; ++k) {
    const double t = p.alpha * p.x_at(j + k);
    const double* c = p.column(j + k);
    rows_of_kind(0, p.m, [&]<class U>(U, int i) {
      p.store_y(i, U::load(c + i) * U::broadcast(t) + p.y_lanes<U>(i));
    });
  }
}

// All m n terms into y(1): the four columns of a block, or a single one.
template <class V = simd::Pack<double, 32>>
void reduce_block(const Problem& p, int j, int columns) {
  const double* target = p.column(j + columns - 1);
  const Rows sixteen = plan_rows(p, p.m, 16, 16, 29, target);
  double t[4];
  const double* c[4];
  for (int k = 0; k < columns; ++k) t[k] = p.alpha * p.x_at(j + k), c[k] = p.column(j + k);
  const auto q = [&](int k, int i) { return V::load(c[k] + i) * V::broadcast(t[k]); };
  // The term of a row: the block's products summed from one of them, or the single product.
  const auto single_term = [&](int i) {
    if (columns == 1) return c[0][i] * t[0];
    return fused(c[3][i], t[3], fused(c[2][i], t[2], fused(c[0][i], t[0], c[1][i] * t[1])));
  };
  const auto step_term = [&](int i) { return q(0, i) + (q(1, i) + (q(2, i) + rounded(q(3, i)))); };
  const auto leading = [](double value) { return simd::load_first<V, 1>(&value); };
  double s = p.y[0];
  int i = 0;
  for (; i < sixteen.steps_begin; ++i) s = single_term(i) + s;
  if (sixteen.steps_end > sixteen.steps_begin) {
    V lanes[4] = {leading(s)};
    for (; i < sixteen.steps_end; i += 16) {
      ZOR_UNROLL
      for (int v = 0; v < 4; ++v) {
        const int row = i + 4 * v;
        if (columns == 1) {
          lanes[v] = q(0, row) + lanes[v];
        } else {
          lanes[v % 2] = step_term(row) + lanes[v % 2];
        }
      }
    }
    s = lanesum(columns == 1 ? (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]) : lanes[0] + lanes[1]);
  }
  if (i + 4 <= p.m) {
    V lanes = leading(s);
    for (; i + 4 <= p.m; i += 4) {
      lanes = columns == 1 ? lanes + rounded(q(0, i)) : step_term(i) + lanes;
    }
    s = lanesum(lanes);
  }
  for (; i < p.m; ++i) s = single_term(i) + s;
  p.y[0] = s;
}

// The AVX2 paths; V is a vector of four.
template <class V = simd::Pack<double, 32>>
void not_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  if (p.incy == 1) {
    int j = 0;
    for (; j + 8 <= c4; j += 8) eight_columns(p, j);
    const Rows rows = plan_rows(p, p.m, 16, 16, 16, p.y, 4);
    const Rows fours = {0, p.m / 4 * 4};
    if (j < c4) four_columns_unit(p, j, rows.steps_end > 0 ? rows : fours);
    chained_columns(p, c4, p.n - c4);
    return;
  }
  for (int j = 0; j < c4; j += 4) {
    if (p.incy == 0) {
      reduce_block<V>(p, j, 4);
    } else {
      four_columns_unit(p, j, plan_rows(p, p.m, 16, 16, 29, p.column(j + 3)));
    }
  }
  for (int j = c4; j < p.n; ++j) {
    p.incy == 0 ? reduce_block<V>(p, j, 1) : chained_columns(p, j, 1);
  }
}

// Sums over rows 2 .. m of x(i) A(i, j), on top of the first row's rounded product.
struct ColumnSums {
  const Problem& p;
  double x_at(int i) const { return p.x_at(i); }
  double product(int i, int j) const { return p.x_at(i) * p.column(j)[i]; }
  double fuse(double s, int i, int j) const { return fused(p.x_at(i), p.column(j)[i], s); }
  void finish(int j, double s) const { p.y_at(j) = fused(p.alpha, s, p.y_at(j)); }
};

inline void transposed_block(const ColumnSums& sums, int j) {
  const Problem& p = sums.p;
  const int r = p.m - 1;
  Rows rows{0, r / 4 * 4};
  if (r < 4) {
    rows = {0, 0};
  } else if (r >= 509) {
    const int peel = peel_of(p, p.column(j + 3) + 1);
    rows = peel < 0 || peel + 4 > r ? Rows{0, 0} : Rows{peel, r - (r - peel) % 4};
  }
  // The four columns go through their rows side by side, each in its own order, so that an
  // element of x is fetched once for all four.
  double s[4];
  for (int k = 0; k < 4; ++k) s[k] = sums.product(0, j + k);
  int i = 1;
  for (; i <= rows.steps_begin; ++i) {
    for (int k = 0; k < 4; ++k) s[k] = sums.fuse(s[k], i, j + k);
  }
  if (rows.steps_end > rows.steps_begin) {
    using V = simd::Pack<double, std::min(32, simd::vector_bytes)>;
    if constexpr (V::lanes == 4) {
      // Lane l takes the rows at offset l of each step of four.
      V sum[4];
      for (int k = 0; k < 4; ++k) sum[k] = simd::load_first<V, 1>(&s[k]);
      for (; i + 3 <= rows.steps_end; i += 4) {
        const V x =
            p.incx == 1 ? V::load(p.x + i) : simd::load_strided<V>(p.x + i * p.incx, p.incx);
        ZOR_UNROLL
        for (int k = 0; k < 4; ++k) sum[k] = x * V::load(p.column(j + k) + i) + sum[k];
      }
      for (int k = 0; k < 4; ++k) s[k] = lanesum(sum[k]);
    } else {
      const int begin = i;
      for (int k = 0; k < 4; ++k) {
        double lanes[4] = {s[k]};
        for (i = begin; i <= rows.steps_end; ++i) {
          const int lane = (i - 1 - rows.steps_begin) % 4;
          lanes[lane] = sums.fuse(lanes[lane], i, j + k);
        }
        s[k] = lanesum(lanes);
      }
    }
  }
  for (; i < p.m; ++i) {
    for (int k = 0; k < 4; ++k) s[k] = sums.fuse(s[k], i, j + k);
  }
  for (int k = 0; k < 4; ++k) sums.finish(j + k, s[k]);
}

// A pair of columns (unit x) or a single column; `strided_x` for the forms with gathered x.
template <class V = simd::Pack<double, 32>>
void transposed_columns(const ColumnSums& sums, int j, int columns, bool strided_x) {
  const Problem& p = sums.p;
  const int r = p.m - 1;
  const void* target = strided_x ? p.column(j + columns - 1) + 1 : p.x + p.incx;
  const Rows sixteen = plan_rows(p, r, 16, 16, 29, target);
  const bool fours = !(strided_x && columns == 1);
  double s[2] = {};  // Only the first `columns` are used.
  for (int k = 0; k < columns; ++k) s[k] = sums.product(0, j + k);
  const auto column = [&](int k, int i) { return V::load(p.column(j + k) + i); };
  const auto leading = [](double value) { return simd::load_first<V, 1>(&value); };
  // Rows are numbered from 1 here: row 0 has been taken.
  const auto separate = [&](double sum, int i, int k) { return sum + sums.product(i, j + k); };
  int i = 1;
  for (; i <= sixteen.steps_begin; ++i) {
    for (int k = 0; k < columns; ++k) s[k] = separate(s[k], i, k);
  }
  if (sixteen.steps_end > sixteen.steps_begin) {
    const int end = sixteen.steps_end + 1;
    if (columns == 2) {
      // The first column fuses into two accumulators by turns; the second rounds its products,
      // except the first of each step when x is gathered.
      V a = leading(s[0]), b{}, other = leading(s[1]);
      for (; i < end; i += 16) {
        ZOR_UNROLL
        for (int v = 0; v < 4; ++v) {
          const int row = i + 4 * v;
          const V x = x_lanes<V>(p, row);
          V& half = v % 2 ? b : a;
          half = x * column(0, row) + half;
          other = strided_x && v == 0 ? x * column(1, row) + other
                                      : other + rounded(x * column(1, row));
        }
      }
      s[0] = lanesum(a + b);
      s[1] = lanesum(other);
    } else {
      V lanes[4] = {leading(s[0])};
      for (; i < end; i += 16) {
        ZOR_UNROLL
        for (int v = 0; v < 4; ++v) {
          const int row = i + 4 * v;
          lanes[v] = x_lanes<V>(p, row) * column(0, row) + lanes[v];
        }
      }
      s[0] = lanesum((lanes[0] + lanes[1]) + (lanes[2] + lanes[3]));
    }
  }
  if (fours && i + 3 <= r) {
    const bool fused_steps = strided_x && columns == 2;
    int row = i;
    for (int k = 0; k < columns; ++k) {
      V lanes = leading(s[k]);
      for (row = i; row + 3 <= r; row += 4) {
        const V x = x_lanes<V>(p, row);
        lanes = fused_steps ? x * column(k, row) + lanes : lanes + rounded(x * column(k, row));
      }
      s[k] = lanesum(lanes);
    }
    i = row;
  }
  for (; i <= r; ++i) {
    for (int k = 0; k < columns; ++k) s[k] = separate(s[k], i, k);
  }
  for (int k = 0; k < columns; ++k) sums.finish(j + k, s[k]);
}

template <class V = simd::Pack<double, 32>>
void transposed(const Problem& p) {
  const ColumnSums sums{p};
  const int c4 = p.n / 4 * 4;
  for (int j = 0; j < c4; j += 4) transposed_block(sums, j);
  const bool strided_x = p.incx != 1;
  int j = c4;
  if (p.incy == 1 && p.n - c4 >= 2) {
    transposed_columns<V>(sums, j, 2, strided_x);
    j += 2;
  }
  for (; j < p.n; ++j) transposed_columns<V>(sums, j, 1, strided_x);
}

}  // namespace zor::blas::ZOR_VARIANT::gemv
