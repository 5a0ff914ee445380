// The orders of the matrix-vector products of the oldest variants: two lanes, nothing fused, one
// path for unit increments and one for the others. Each vector loop peels at most one row to a
// 16-byte boundary; the reproducible variant peels none, so its results ignore the addresses.
#pragma once

#include <algorithm>

#include "blas/kernels/dgemv_orders.h"

namespace zor::blas::ZOR_VARIANT::gemv {

struct Loop {
  bool runs = false;
  int peeled = 0, stepped = 0;  // ends of the peeled and of the stepped rows, from `first`
};

// A loop over rows first .. end - 1 in steps of `step`, when at least `least` rows remain and the
// peel to the target's 16-byte boundary leaves a step.
inline Loop loop_of(bool peels, int first, int end, int step, int least, const void* target) {
  const int rows = end - first;
  if (rows < least) return {};
  int peel = 0;
  if (peels) {
    const auto at = reinterpret_cast<std::uintptr_t>(target) % 16;
    if (at % 8 != 0) return {};
    peel = at == 0 ? 0 : 1;
  }
  if (rows < peel + step) return {};
  return {true, first + peel, first + peel + (rows - peel) / step * step};
}

// Rows of a loop into `count` partial sums (row offset r of a step to sum r mod count), the first
// from s; then Tree2 = S0 + S1, Tree4 = (S0 + S2) + (S1 + S3) or
// Tree8 = ((S0 + S2) + (S4 + S6)) + ((S1 + S3) + (S5 + S7)). Single rows before and after add in
// turn. add(U sum, int i) adds the rows from i lane by lane; the sums are pairs of lanes.
template <class Add>
double partial_sums(const Loop& loop, int first, int end, int step, int count, double s, Add add) {
  using Two = simd::Pack<double, 16>;
  const auto one = [&](double sum, int i) { return add(simd::Lane<double>{sum}, i).native; };
  if (!loop.runs) {
    for (int i = first; i < end; ++i) s = one(s, i);
    return s;
  }
  for (int i = first; i < loop.peeled; ++i) s = one(s, i);
  Two sums[4] = {simd::load_first<Two, 1>(&s)};
  const int vectors = count / 2;
  for (int i = loop.peeled; i < loop.stepped; i += step) {
    for (int r = 0; r < step / 2; ++r) sums[r % vectors] = add(sums[r % vectors], i + 2 * r);
  }
  const Two tree = count == 2   ? sums[0]
                   : count == 4 ? sums[0] + sums[1]
                                : (sums[0] + sums[1]) + (sums[2] + sums[3]);
  s = tree[0] + tree[1];
  for (int i = loop.stepped; i < end; ++i) s = one(s, i);
  return s;
}

// beta to the power of the length, eight factors at a time in two lanes.
inline void sse2_beta_pass(const Problem& p, int length) {
  beta_pass(p, length, [&](double value) {
    int factor = 0;
    if (length >= 8) {
      double other = 1.0;
      for (; factor + 8 <= length; factor += 8) {
        for (int times = 0; times < 4; ++times) value = value * p.beta, other = other * p.beta;
      }
      value = value * other;
    }
    for (; factor < length; ++factor) value = value * p.beta;
    return value;
  });
}

inline void sse2_transposed(bool peels, const Problem& p) {
  const int c4 = p.n / 4 * 4;
  const bool unit = p.incx == 1 && p.incy == 1;
  const auto add_row = [&](int j) {
    return [&p, j]<class U>(U s, int i) {
      return s + rounded(U::load(p.column(j) + i) * x_lanes<U>(p, i));
    };
  };
  const auto finish = [&](int j, double s) { p.y_at(j) = s * p.alpha + p.y_at(j); };
  for (int j = 0; j < c4; j += 4) {
    const Loop loop = p.m >= 3 ? loop_of(peels, 1, p.m, 2, 2, p.column(j + 3) + 1) : Loop{};
    double s[4];
    for (int k = 0; k < 4; ++k) {
      s[k] = partial_sums(loop, 1, p.m, 2, 2, p.column(j + k)[0] * p.x_at(0), add_row(j + k));
    }
    for (int k = 0; k < 4; ++k) finish(j + k, s[k]);
  }
  int j = c4;
  if (unit && p.n - c4 >= 2) {
    const Loop loop = loop_of(peels, 1, p.m, 8, 8, p.x + 1);
    const double first = partial_sums(loop, 1, p.m, 8, 4, p.column(j)[0] * p.x[0], add_row(j));
    const double second =
        partial_sums(loop, 1, p.m, 8, 2, p.column(j + 1)[0] * p.x[0], add_row(j + 1));
    finish(j, first);
    finish(j + 1, second);
    j += 2;
  }
  for (; j < p.n; ++j) {
    const Loop loop = loop_of(peels, 1, p.m, 8, 8, unit ? p.x + 1 : p.column(j) + 1);
    finish(j, partial_sums(loop, 1, p.m, 8, 8, p.column(j)[0] * p.x_at(0), add_row(j)));
  }
}

inline void sse2_not_transposed(bool peels, const Problem& p) {
  const int c4 = p.n / 4 * 4;
  double t[8];
  const double* c[8];
  const auto load = [&](int j, int count) {
    for (int k = 0; k < count; ++k) t[k] = p.x_at(j + k) * p.alpha, c[k] = p.column(j + k);
  };
  const auto in_order = [&]<class U>(U y, int i, int from, int count) {
    for (int k = from; k < from + count; ++k) {
      y = y + rounded(U::load(c[k] + i) * U::broadcast(t[k]));
    }
    return y;
  };
  const auto rows_in_order = [&](int count) {
    return [&, count]<class U>(U, int i) { p.store_y(i, in_order(p.y_lanes<U>(i), i, 0, count)); };
  };
  if (p.incx == 1 && p.incy == 1) {
    int j = 0;
    for (; c4 >= 8 && j + 8 <= c4 / 8 * 8; j += 8) {
      load(j, 8);
      const Loop loop = loop_of(peels, 0, p.m, 2, 2, p.y);
      const int peeled = loop.runs ? loop.peeled : 0;
      rows_of_kind(0, peeled, [&]<class U>(U, int i) {
        const auto q = [&](int k) { return rounded(U::load(c[k] + i) * U::broadcast(t[k])); };
        const U rest = ((q(4) + q(5)) + q(6)) + q(7);
        simd::store(p.y + i, in_order(U::load(p.y + i), i, 0, 4) + rest);
      });
      rows_of_kind(peeled, p.m, rows_in_order(8));
    }
    // The rest adds column by column, whatever the rows' loop.
    for (; j < p.n; ++j) {
      load(j, 1);
      rows_of_kind(0, p.m, rows_in_order(1));
    }
    return;
  }
  for (int j = 0; j < p.n; j += j < c4 ? 4 : 1) {
    const int count = j < c4 ? 4 : 1;
    load(j, count);
    if (p.incy != 0) {
      rows_of_kind(0, p.m, rows_in_order(count));
      continue;
    }
    const Loop loop = loop_of(peels, 0, p.m, 8, 8, c[count - 1]);
    const auto add = [&]<class U>(U r, int i) { return in_order(r, i, 0, count); };
    p.y[0] = partial_sums(loop, 0, p.m, 8, count == 4 ? 4 : 8, p.y[0], add);
  }
}

}  // namespace zor::blas::ZOR_VARIANT::gemv
