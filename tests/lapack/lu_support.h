// Matrices for the LU tests, a factorisation's results and their backward error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zor::test {

// Column-major with leading dimension ld >= rows; the padding below each column must not change.
struct LuMatrix {
  int rows = 0, columns = 0, ld = 1;
  std::vector<double> values;

  LuMatrix(int rows, int columns, int padding = 3, unsigned seed = 1);
  double& operator()(int i, int j) { return values[i + static_cast<std::size_t>(j) * ld]; }
  double operator()(int i, int j) const { return values[i + static_cast<std::size_t>(j) * ld]; }
  double* data() { return values.data(); }
};

// The largest ratio of |P A - L U| to its bound from the error analysis of elimination, element by
// element: at most 1 for a sound factorisation. Infinite when ipiv names a row above its step or
// outside the matrix, when the padding changed, or for a NaN.
double lu_backward_error(const LuMatrix& original, const LuMatrix& factors,
                         const std::vector<int>& ipiv);

// The same bound checked on one product: |P A x - L (U x)| against the analysis' bound, for x of
// ones; a cheaper check for large matrices. At most 1 for a sound factorisation.
double lu_product_error(const LuMatrix& original, const LuMatrix& factors,
                        const std::vector<int>& ipiv);

// Whether every pivot lies on or below its step and every multiplier is at most 1 in magnitude:
// what partial pivoting promises.
bool pivots_partially(const LuMatrix& factors, const std::vector<int>& ipiv);

// What a factorisation made of a matrix: its factors, its pivots and its info.
struct Factored {
  LuMatrix factors;
  std::vector<int> ipiv;
  int info;
};

using Factorisation = void(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                           int* info);

// Runs `run` on a copy of the matrix, the pivots marked and info `info` beforehand: an entry sets
// it, while an inner factorisation only records a zero pivot in the info its caller cleared.
Factored factor_with(Factorisation* run, const LuMatrix& matrix, int info = -99);

// A zero info, partial pivots and a backward error within its bound.
void expect_sound(const LuMatrix& matrix, const Factored& result, const std::string& what);

}  // namespace zor::test
