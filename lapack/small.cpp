// The factorisation of matrices of at most 16 rows and columns in one unblocked pass.
//
// Every variant takes the same pivots and interchanges; they differ in two roundings. The trailing
// update a - l u is one fused step where the variant fuses. Square matrices of order 2 to 4 form
// the single multiplier of their last elimination step as a quotient, except on SSE2, which keeps
// the safe-minimum rule for it as for every other step.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "lapack/lu.h"
#include "simd/memory.h"
#include "simd/pack.h"

namespace zor::lapack::ZOR_VARIANT {
namespace {

using simd::Lane;
using simd::Pack;

constexpr bool last_multiplier_is_quotient = this_variant != Variant::v6;

// The first row of the largest magnitude among rows first to last - 1: a strictly larger value
// replaces the current one, so a NaN below the diagonal is never chosen and one on it stays.
int pivot_row(const double* column, int first, int last) {
  int pivot = first;
  double largest = std::fabs(column[first]);
  for (int i = first + 1; i < last; ++i) {
    const double magnitude = std::fabs(column[i]);
    if (magnitude > largest) {
      pivot = i;
      largest = magnitude;
    }
  }
  return pivot;
}

// target[i] -= multipliers[i] u for i < count.
void subtract_multiple(double* target, const double* multipliers, double u, int count) {
  using V = Pack<double>;
  int i = 0;
  const V factor = V::broadcast(u);
  for (; i + V::lanes <= count; i += V::lanes) {
    store(target + i, V::load(target + i) - V::load(multipliers + i) * factor);
  }
  for (; i < count; ++i) {
    const Lane<double> result =
        Lane<double>{target[i]} - Lane<double>{multipliers[i]} * Lane<double>{u};
    target[i] = result.native;
  }
}

}  // namespace

void zor_lapack_dgetrf_small(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                             int* info) {
  const int rows = *m, columns = *n;
  const std::ptrdiff_t ld = *lda;
  *info = 0;
  if (std::min(rows, columns) < 1) return;
  const double safe_minimum = zor_lapack_machine_constant("S");
  const bool fixed_order = rows == columns && rows >= 2 && rows <= 4;
  const auto column = [&](int k) { return a + k * ld; };
  for (int k = 0; k < std::min(rows, columns); ++k) {
    double* pivot_column = column(k);
    const int p = pivot_row(pivot_column, k, rows);
    ipiv[k] = p + 1;
    const bool zero = pivot_column[p] == 0.0;
    if (zero) {
      if (*info == 0) *info = k + 1;
    } else {
      if (p != k) {
        for (int j = 0; j < columns; ++j) std::swap(column(j)[k], column(j)[p]);
      }
      const double diagonal = pivot_column[k];
      if (fixed_order && last_multiplier_is_quotient && k == rows - 2) {
        pivot_column[k + 1] /= diagonal;
      } else if (std::fabs(diagonal) > safe_minimum) {
        const double reciprocal = 1.0 / diagonal;
        for (int i = k + 1; i < rows; ++i) pivot_column[i] *= reciprocal;
      } else {
        // A pivot this small, or a NaN: its reciprocal would overflow or say nothing.
        for (int i = k + 1; i < rows; ++i) pivot_column[i] /= diagonal;
      }
    }
    // A zero pivot leaves its column unscaled, and the update still runs.
    for (int j = k + 1; j < columns; ++j) {
      subtract_multiple(column(j) + k + 1, pivot_column + k + 1, column(j)[k], rows - k - 1);
    }
  }
}

}  // namespace zor::lapack::ZOR_VARIANT
