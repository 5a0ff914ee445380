// The orders of the AVX-512 matrix-vector product: eight lanes, no alignment, masked steps for the
// rows left after the full ones. Strided x and y are gathered and scattered, so there are two
// cases per transposition: unit increments, and every other.
#pragma once

#include <algorithm>

#include "blas/kernels/dgemv_orders.h"
#include "blas/kernels/eight.h"

namespace zor::blas::ZOR_VARIANT::gemv {

// `count` elements of a vector from `first`, 8 at most.
template <class W>
ZOR_INLINE W load_elements(const double* first, std::ptrdiff_t inc, int count) {
  if (inc == 1) return count == W::lanes ? W::load(first) : W::load_first(first, count);
  return W::gather(first, inc, count);
}

template <class W>
ZOR_INLINE void store_elements(double* first, std::ptrdiff_t inc, int count, W value) {
  if (inc != 1) return value.scatter(first, inc, count);
  count == W::lanes ? value.store(first) : value.store_first(first, count);
}

// y by beta eight elements at a time; beta to the power of the length by four factors a lane per
// 32, then masked steps of eight.
template <class W = Eight<>>
void wide_beta_pass(const Problem& p, int length) {
  const W beta = W::broadcast(p.beta);
  const auto scale = [&] {
    for (int i = 0; i < length; i += W::lanes) {
      const int count = std::min(W::lanes, length - i);
      double* first = &p.y_at(i);
      const W scaled = p.beta == 0.0 ? W{} : rounded(beta * load_elements<W>(first, p.incy, count));
      store_elements(first, p.incy, count, scaled);
    }
  };
  const auto power = [&](double value) {
    W powers = W::broadcast(1.0);
    int factor = 0;
    for (; factor + 32 <= length; factor += 32) {
      for (int times = 0; times < 4; ++times) powers = rounded(powers * beta);
    }
    for (; factor < length; factor += W::lanes) {
      powers = keep_first(length - factor, rounded(powers * beta), powers);
    }
    const auto times = [](auto left, auto right) ZOR_INLINED { return rounded(left * right); };
    return value * folded(powers, times);
  };
  beta_pass(p, power, scale);
}

// Columns j .. j + Columns - 1 with t = alpha x, and their products in one row vector.
template <int Columns>
struct ColumnGroup {
  double t[Columns];
  const double* c[Columns];

  ColumnGroup(const Problem& p, int j) {
    for (int k = 0; k < Columns; ++k) t[k] = p.alpha * p.x_at(j + k), c[k] = p.column(j + k);
  }
  template <class W>
  ZOR_INLINE auto product(int k, int i, int count) const {
    const W column = count == W::lanes ? W::load(c[k] + i) : W::load_first(c[k] + i, count);
    return column * W::broadcast(t[k]);
  }
  // sum ⊕ q1 ⊕ q2 ... in column order.
  template <class W>
  ZOR_INLINE W chained(W sum, int i, int count) const {
    ZOR_UNROLL
    for (int k = 0; k < Columns; ++k) sum = product<W>(k, i, count) + sum;
    return sum;
  }
};

// Unit increments: every row fuses the products of the columns in their order.
template <class W, int Columns>
void chained_columns(const Problem& p, int j) {
  const ColumnGroup<Columns> group(p, j);
  for (int i = 0; i < p.m; i += W::lanes) {
    const int count = std::min(W::lanes, p.m - i);
    store_elements(p.y + i, 1, count, group.chained(load_elements<W>(p.y + i, 1, count), i, count));
  }
}

// Increments other than 1: four columns or one, into y in place or, for incy = 0, into y(1).
template <class W, int Columns>
void general_columns(const Problem& p, int j) {
  const ColumnGroup<Columns> group(p, j);
  if (p.incy != 0) {
    // Full steps of 16 chain; the rows after them pair the four products.
    const int stepped = p.m / 16 * 16;
    for (int i = 0; i < p.m; i += W::lanes) {
      const int count = std::min(W::lanes, p.m - i);
      double* first = &p.y_at(i);
      const W y = load_elements<W>(first, p.incy, count);
      W result;
      if (Columns == 1 || i < stepped) {
        result = group.chained(y, i, count);
      } else {
        const auto q = [&](int k) { return group.template product<W>(k, i, count); };
        result = (q(0) + (q(2) + y)) + (q(1) + rounded(q(3)));
      }
      store_elements(first, p.incy, count, result);
    }
    return;
  }
  // Rows 1-8 and 17-24 of a step of 32 to one accumulator, 9-16 and 25-32 to the other; the two
  // joined before the masked rest continues in the first.
  W first{}, second{};
  int i = 0;
  for (; i + 32 <= p.m; i += 32) {
    for (int v = 0; v < 4; v += 2) {
      first = group.chained(first, i + W::lanes * v, W::lanes);
      second = group.chained(second, i + W::lanes * (v + 1), W::lanes);
    }
  }
  first = first + second;
  for (; i < p.m; i += W::lanes) {
    const int count = std::min(W::lanes, p.m - i);
    first = keep_first(count, group.chained(first, i, count), first);
  }
  p.y[0] = p.y[0] + folded(first);
}

template <class W = Eight<>>
void wide_not_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  if (p.incx == 1 && p.incy == 1) {
    int j = 0;
    for (; j + 8 <= p.n; j += 8) chained_columns<W, 8>(p, j);
    if (p.n - j >= 4) chained_columns<W, 4>(p, j), j += 4;
    if (p.n - j >= 2) chained_columns<W, 2>(p, j), j += 2;
    if (j < p.n) chained_columns<W, 1>(p, j);
    return;
  }
  for (int j = 0; j < c4; j += 4) general_columns<W, 4>(p, j);
  for (int j = c4; j < p.n; ++j) general_columns<W, 1>(p, j);
}

// Columns j .. j + Columns - 1 of A^T x, each summed from its first row's product: rows 2 to m in
// full steps of `Step` rows into Step / 8 accumulators (by the position of the step's vectors),
// joined, then masked steps; y(j) ← fma(alpha, s, y(j)) in column order.
template <class W, int Columns, int Step>
void transposed_columns(const Problem& p, int j) {
  constexpr int vectors = Step / W::lanes;
  const double* c[Columns];
  W sums[Columns][vectors] = {};
  for (int k = 0; k < Columns; ++k) {
    c[k] = p.column(j + k) + 1;
    const double first = p.x_at(0) * p.column(j + k)[0];
    sums[k][0] = W::load_first(&first, 1);
  }
  const double* x = p.x + p.incx;
  const int r = p.m - 1;
  int i = 0;
  for (; i + Step <= r; i += Step) {
    ZOR_UNROLL
    for (int v = 0; v < vectors; ++v) {
      const int row = i + W::lanes * v;
      const W values = load_elements<W>(x + row * p.incx, p.incx, W::lanes);
      ZOR_UNROLL
      for (int k = 0; k < Columns; ++k) sums[k][v] = values * W::load(c[k] + row) + sums[k][v];
    }
  }
  W sum[Columns];
  for (int k = 0; k < Columns; ++k) {
    if constexpr (vectors == 1) {
      sum[k] = sums[k][0];
    } else {
      sum[k] = (sums[k][0] + sums[k][1]) + (sums[k][2] + sums[k][3]);
    }
  }
  for (; i < r; i += W::lanes) {
    const int count = std::min(W::lanes, r - i);
    const W values = load_elements<W>(x + i * p.incx, p.incx, count);
    for (int k = 0; k < Columns; ++k) {
      sum[k] = keep_first(count, values * W::load_first(c[k] + i, count) + sum[k], sum[k]);
    }
  }
  for (int k = 0; k < Columns; ++k) {
    double& y = p.y_at(j + k);
    y = fused(p.alpha, folded(sum[k]), y);
  }
}

template <class W = Eight<>>
void wide_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  for (int j = 0; j < c4; j += 4) transposed_columns<W, 4, 8>(p, j);
  // The columns left sum alone, in steps of 32; those of unit increments share their x vectors.
  const bool unit = p.incx == 1 && p.incy == 1;
  int j = c4;
  if (unit && p.n - j == 3) transposed_columns<W, 3, 32>(p, j), j += 3;
  if (unit && p.n - j == 2) transposed_columns<W, 2, 32>(p, j), j += 2;
  for (; j < p.n; ++j) transposed_columns<W, 1, 32>(p, j);
}

}  // namespace zor::blas::ZOR_VARIANT::gemv
