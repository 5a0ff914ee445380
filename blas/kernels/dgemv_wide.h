// The orders of the AVX-512 matrix-vector product: eight lanes, no alignment, masked steps for the
// rows left after the full ones. Written on lanes of scalars, each step fused as stated, so that
// any variant can run and check them.
#pragma once

#include <algorithm>

#include "blas/kernels/dgemv_orders.h"

namespace zor::blas::ZOR_VARIANT::gemv {

struct Eight {
  double lane[8] = {};
};

// The upper four lanes onto the lower four, then the upper two of those, then the last two.
inline double folded(Eight e) {
  for (int width = 4; width >= 1; width /= 2) {
    for (int l = 0; l < width; ++l) e.lane[l] = e.lane[l] + e.lane[l + width];
  }
  return e.lane[0];
}

inline void wide_beta_pass(const Problem& p, int length) {
  if (p.beta == 1.0) return;
  if (p.incy != 0) {
    for (int i = 0; i < length; ++i) p.y_at(i) = p.beta == 0.0 ? 0.0 : p.beta * p.y_at(i);
    return;
  }
  if (p.beta == 0.0) {
    p.y[0] = 0.0;
    return;
  }
  // beta to the power of the length: four factors a lane per 32, then masked steps of eight.
  Eight power;
  std::fill_n(power.lane, 8, 1.0);
  int factor = 0;
  for (; factor + 32 <= length; factor += 32) {
    for (double& lane : power.lane) {
      for (int times = 0; times < 4; ++times) lane = lane * p.beta;
    }
  }
  for (; factor < length; factor += 8) {
    for (int l = 0; l < std::min(8, length - factor); ++l) power.lane[l] = power.lane[l] * p.beta;
  }
  for (int width = 4; width >= 1; width /= 2) {
    for (int l = 0; l < width; ++l) power.lane[l] = power.lane[l] * power.lane[l + width];
  }
  p.y[0] = p.y[0] * power.lane[0];
}

inline void wide_not_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  const auto scaled = [&](int j) { return p.alpha * p.x_at(j); };
  if (p.incx == 1 && p.incy == 1) {
    // Every row fuses the products of the columns in their order, in steps and masked steps alike.
    for (int j = 0; j < p.n; ++j) {
      const double t = scaled(j);
      const double* c = p.column(j);
      for (int i = 0; i < p.m; ++i) p.y[i] = fused(c[i], t, p.y[i]);
    }
    return;
  }
  for (int j = 0; j < p.n; j += j < c4 ? 4 : 1) {
    const int count = j < c4 ? 4 : 1;
    double t[4];
    const double* c[4];
    for (int k = 0; k < count; ++k) t[k] = scaled(j + k), c[k] = p.column(j + k);
    const auto chain = [&](double sum, int i) {
      for (int k = 0; k < count; ++k) sum = fused(c[k][i], t[k], sum);
      return sum;
    };
    if (p.incy != 0) {
      const int stepped = p.m >= 16 ? p.m / 16 * 16 : 0;
      for (int i = 0; i < p.m; ++i) {
        double& y = p.y_at(i);
        if (count == 1 || i < stepped) {
          y = chain(y, i);
        } else {
          y = fused(c[0][i], t[0], fused(c[2][i], t[2], y)) + fused(c[1][i], t[1], c[3][i] * t[3]);
        }
      }
      continue;
    }
    // Into y(1): rows 1-8 and 17-24 of a step of 32 to one accumulator, 9-16 and 25-32 to the
    // other; the two joined before the masked rest continues in the first.
    Eight first, second;
    int i = 0;
    for (; i + 32 <= p.m; i += 32) {
      for (int v = 0; v < 4; ++v) {
        Eight& sums = v % 2 ? second : first;
        for (int l = 0; l < 8; ++l) sums.lane[l] = chain(sums.lane[l], i + 8 * v + l);
      }
    }
    for (int l = 0; l < 8; ++l) first.lane[l] = first.lane[l] + second.lane[l];
    for (; i < p.m; i += 8) {
      for (int l = 0; l < std::min(8, p.m - i); ++l) first.lane[l] = chain(first.lane[l], i + l);
    }
    p.y[0] = p.y[0] + folded(first);
  }
}

// Rows 2 to m of column j on top of its first product: `block` rows a full step into as many
// accumulators of eight (by the position of the step's vectors), joined, then masked steps.
inline double wide_column_sum(const Problem& p, int j, int block) {
  const double* c = p.column(j);
  Eight sums[4];
  sums[0].lane[0] = p.x_at(0) * c[0];
  const int r = p.m - 1;
  int i = 0;
  for (; i + block <= r; i += block) {
    for (int v = 0; v < block / 8; ++v) {
      for (int l = 0; l < 8; ++l) {
        const int row = 1 + i + 8 * v + l;
        sums[v].lane[l] = fused(p.x_at(row), c[row], sums[v].lane[l]);
      }
    }
  }
  Eight sum;
  for (int l = 0; l < 8; ++l) {
    sum.lane[l] = block == 8
                      ? sums[0].lane[l]
                      : (sums[0].lane[l] + sums[1].lane[l]) + (sums[2].lane[l] + sums[3].lane[l]);
  }
  for (; i < r; i += 8) {
    for (int l = 0; l < std::min(8, r - i); ++l) {
      sum.lane[l] = fused(p.x_at(1 + i + l), c[1 + i + l], sum.lane[l]);
    }
  }
  return folded(sum);
}

inline void wide_transposed(const Problem& p) {
  const int c4 = p.n / 4 * 4;
  const auto finish = [&](int j, double s) { p.y_at(j) = fused(p.alpha, s, p.y_at(j)); };
  for (int j = 0; j < c4; j += 4) {
    double s[4];
    for (int k = 0; k < 4; ++k) s[k] = wide_column_sum(p, j + k, 8);
    for (int k = 0; k < 4; ++k) finish(j + k, s[k]);
  }
  for (int j = c4; j < p.n; ++j) finish(j, wide_column_sum(p, j, 32));
}

}  // namespace zor::blas::ZOR_VARIANT::gemv
