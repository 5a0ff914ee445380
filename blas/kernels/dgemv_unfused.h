// The orders of the AVX and SSE4.2 matrix-vector products, which round every product before they
// add it. Every loop aligns its target stream when it can and then steps, with no other threshold:
// peeled rows one by one, steps of U rows, optional trailing steps, the tail one by one.
#pragma once

#include <algorithm>

#include "blas/kernels/dgemv_orders.h"

namespace zor::blas::ZOR_VARIANT::gemv {

struct Unfused {
  int lanes;               // of a vector: 4 (AVX) or 2 (SSE4.2)
  int boundary;            // the alignment, in bytes
  int long_step;           // 16 or 8 rows
  int short_step;          // of the 8-column and the transposed 4-column blocks: 4 or 2
  int trailing;            // the trailing steps: 4 or 2
  bool transposed_trail;   // the transposed pairs and singles trail too
  bool reduction_trail;    // and so do the single columns summed into y(1)
  bool three_sums;         // the transposed single with unit x keeps three accumulators
  bool ignores_addresses;  // the bodies of the reproducibility branch align nothing
};

inline constexpr Unfused avx_order{4, 32, 16, 4, 4, true, true, false, false};
inline constexpr Unfused sse_order{2, 16, 8, 2, 2, false, false, true, false};
inline constexpr Unfused avx_body{4, 32, 16, 4, 4, false, true, false, true};
inline constexpr Unfused sse_body{2, 16, 8, 2, 2, false, false, false, true};

struct Segments {
  int peeled = 0, stepped = 0, trailed = 0;  // ends of each kind of row
};

inline Segments aligned_steps(const Unfused& o, int rows, int step, const void* target,
                              int trailing) {
  const auto at = o.ignores_addresses ? 0 : reinterpret_cast<std::uintptr_t>(target) % o.boundary;
  if (rows < step || at % 8 != 0) return {};
  const int peel = at == 0 ? 0 : static_cast<int>((o.boundary - at) / 8);
  if (peel + step > rows) return {};
  Segments s{peel, peel + (rows - peel) / step * step, 0};
  s.trailed = trailing ? s.stepped + (rows - s.stepped) / trailing * trailing : s.stepped;
  return s;
}

// The vectors of the member: four lanes (AVX) or two (SSE4.2).
using Vector = simd::Pack<double>;

// The sum of the lanes: (e0 + e2) + (e1 + e3), or e0 + e1.
inline double lane_sum(Vector lanes) {
  if constexpr (Vector::lanes >= 4) {
    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
  } else {
    return lanes[0] + lanes[1];
  }
}

// Rows in steps of `step` from `begin` to `end` into accumulators of the member's lanes, which
// take the step's vectors by position: accumulator of vector v is which(v). Returns the lanesum of
// the combined accumulators, where `s` started the first. term(U sum, int row) adds the rows from
// `row` lane by lane.
template <class Term, class Which, class Combine>
double stepped_sum(double s, int begin, int end, int step, Term term, Which which, int accumulators,
                   Combine combine) {
  Vector sums[4] = {simd::load_first<Vector, 1>(&s)};
  for (int i = begin; i < end; i += step) {
    for (int v = 0; v < step / Vector::lanes; ++v) {
      Vector& lanes = sums[which(v)];
      lanes = term(lanes, i + v * Vector::lanes);
    }
  }
  return lane_sum(combine(sums, accumulators));
}

inline Vector first_only(const Vector (&sums)[4], int) { return sums[0]; }
inline Vector halves(const Vector (&sums)[4], int) { return sums[0] + sums[1]; }
inline Vector pairs(const Vector (&sums)[4], int count) {
  return count == 3 ? (sums[0] + sums[1]) + sums[2] : (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

// beta to the power of the length, in groups of the member's width.
inline void unfused_beta_pass(const Unfused& o, const Problem& p, int length) {
  beta_pass(p, length, [&](double r) {
    int factor = 0;
    const auto grouped = [&](int lanes, int per_group) {
      const int count = (length - factor) / per_group * per_group;
      if (count == 0) return;
      double values[4] = {r, 1, 1, 1};
      for (int group = 0; group < count; group += per_group) {
        for (int l = 0; l < lanes; ++l) {
          for (int times = 0; times < per_group / lanes; ++times) values[l] = values[l] * p.beta;
        }
      }
      r = lanes == 4 ? (values[0] * values[2]) * (values[1] * values[3]) : values[0] * values[1];
      factor += count;
    };
    if (o.lanes == 4) {
      grouped(4, 16);
      grouped(4, 4);
    } else {
      grouped(2, 8);
    }
    for (; factor < length; ++factor) r = o.lanes == 4 ? p.beta * r : r * p.beta;
    return r;
  });
}

inline void unfused_not_transposed(const Unfused& o, const Problem& p) {
  const int c4 = p.n / 4 * 4;
  double t[8];
  const double* c[8];
  const auto load = [&](int j, int count) {
    for (int k = 0; k < count; ++k) t[k] = p.alpha * p.x_at(j + k), c[k] = p.column(j + k);
  };
  // Each row adds the products of the columns in order; the peeled rows of the 8-column blocks
  // add the last four apart.
  const auto in_order = [&]<class U>(U y, int i, int from, int count) {
    for (int k = from; k < from + count; ++k)
      y = y + rounded(U::load(c[k] + i) * U::broadcast(t[k]));
    return y;
  };
  const auto rows_in_order = [&](int count) {
    return [&, count]<class U>(U, int i) { p.store_y(i, in_order(p.y_lanes<U>(i), i, 0, count)); };
  };
  if (p.incy == 1) {
    int j = 0;
    for (; j + 8 <= c4; j += 8) {
      load(j, 8);
      const Segments rows = aligned_steps(o, p.m, o.short_step, p.y, 0);
      rows_of_kind(0, rows.peeled, [&]<class U>(U, int i) {
        const auto q = [&](int k) { return rounded(U::load(c[k] + i) * U::broadcast(t[k])); };
        const U last = ((q(4) + q(5)) + q(6)) + q(7);
        simd::store(p.y + i, last + in_order(U::load(p.y + i), i, 0, 4));
      });
      rows_of_kind(rows.peeled, p.m, rows_in_order(8));
    }
    for (; j < p.n; j += 4) {
      const int count = std::min(4, j < c4 ? 4 : p.n - j);
      load(j, count);
      rows_of_kind(0, p.m, rows_in_order(count));
      if (j >= c4) break;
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
    const int trailing = count == 4 || o.reduction_trail ? o.trailing : 0;
    const Segments rows = aligned_steps(o, p.m, o.long_step, c[count - 1], trailing);
    const auto term = [&](Vector sum, int i) { return in_order(sum, i, 0, count); };
    const auto alone = [&](double s, int i) {
      return count == 4 ? ((c[0][i] * t[0] + c[1][i] * t[1]) + c[2][i] * t[2]) + c[3][i] * t[3] + s
                        : s + c[0][i] * t[0];
    };
    double s = p.y[0];
    for (int i = 0; i < rows.peeled; ++i) s = alone(s, i);
    if (rows.stepped > rows.peeled) {
      s = count == 4 ? stepped_sum(
                           s, rows.peeled, rows.stepped, o.long_step, term,
                           [](int v) { return v % 2; }, 2, halves)
                     : stepped_sum(
                           s, rows.peeled, rows.stepped, o.long_step, term, [](int v) { return v; },
                           4, pairs);
    }
    if (rows.trailed > rows.stepped) {
      s = stepped_sum(
          s, rows.stepped, rows.trailed, o.trailing, term, [](int) { return 0; }, 1, first_only);
    }
    for (int i = std::max(rows.trailed, rows.peeled); i < p.m; ++i) s = alone(s, i);
    p.y[0] = s;
  }
}

inline void unfused_transposed(const Unfused& o, const Problem& p) {
  const int c4 = p.n / 4 * 4, r = p.m - 1;
  const bool strided_x = p.incx != 1;
  // Row i from 1 of column j; the loops below count rows of the range 1 .. m - 1 from 0.
  const auto product = [&](int i, int j) { return p.x_at(i) * p.column(j)[i]; };
  const auto finish = [&](int j, double s) { p.y_at(j) = p.alpha * s + p.y_at(j); };
  const auto column_sum = [&](int j, Segments rows, int step, int mode) {
    const auto term = [&]<class U>(U sum, int row) {
      return sum + rounded(x_lanes<U>(p, row + 1) * U::load(p.column(j) + row + 1));
    };
    const auto one_row = [&](double sum, int row) { return sum + product(row + 1, j); };
    double s = product(0, j);
    for (int row = 0; row < rows.peeled; ++row) s = one_row(s, row);
    if (rows.stepped > rows.peeled) {
      switch (mode) {
        case 0:  // one accumulator
          s = stepped_sum(
              s, rows.peeled, rows.stepped, step, term, [](int) { return 0; }, 1, first_only);
          break;
        case 1:  // two, by turns
          s = stepped_sum(
              s, rows.peeled, rows.stepped, step, term, [](int v) { return v % 2; }, 2, halves);
          break;
        case 2:  // four, by position
          s = stepped_sum(
              s, rows.peeled, rows.stepped, step, term, [](int v) { return v; }, 4, pairs);
          break;
        default:  // three: the first takes the first and the last vector
          s = stepped_sum(
              s, rows.peeled, rows.stepped, step, term, [](int v) { return v == 3 ? 0 : v; }, 3,
              pairs);
      }
    }
    if (rows.trailed > rows.stepped) {
      s = stepped_sum(
          s, rows.stepped, rows.trailed, o.trailing, term, [](int) { return 0; }, 1, first_only);
    }
    for (int row = std::max(rows.trailed, rows.peeled); row < r; ++row) s = one_row(s, row);
    return s;
  };
  for (int j = 0; j < c4; j += 4) {
    const Segments rows = aligned_steps(o, r, o.short_step, p.column(j + 3) + 1, 0);
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = column_sum(j + k, rows, o.short_step, 0);
    for (int k = 0; k < 4; ++k) finish(j + k, s[k]);
  }
  const int trailing = o.transposed_trail ? o.trailing : 0;
  int j = c4;
  if (p.incy == 1 && p.n - c4 >= 2) {
    const void* target = strided_x ? p.column(j + 1) + 1 : p.x + p.incx;
    const Segments rows = aligned_steps(o, r, o.long_step, target, trailing);
    const double first = column_sum(j, rows, o.long_step, 1);
    const double second = column_sum(j + 1, rows, o.long_step, 0);
    finish(j, first);
    finish(j + 1, second);
    j += 2;
  }
  for (; j < p.n; ++j) {
    const void* target = strided_x ? p.column(j) + 1 : p.x + p.incx;
    const Segments rows = aligned_steps(o, r, o.long_step, target, trailing);
    finish(j, column_sum(j, rows, o.long_step, o.three_sums && !strided_x ? 3 : 2));
  }
}

}  // namespace zor::blas::ZOR_VARIANT::gemv
