// Matrices for the BLAS tests, and the product that they are checked against.
#pragma once

#include <cstddef>
#include <vector>

namespace zor::test {

// Column-major, with room below each column so that an overrun shows.
struct Matrix {
  int rows = 0, columns = 0, ld = 1;
  std::vector<double> values;

  Matrix(int rows, int columns, int padding = 3, unsigned seed = 1);
  double& operator()(int i, int j) { return values[i + static_cast<std::size_t>(j) * ld]; }
  double operator()(int i, int j) const { return values[i + static_cast<std::size_t>(j) * ld]; }
  double* data() { return values.data(); }
  const double* data() const { return values.data(); }
};

struct Gemm {
  char transa = 'N', transb = 'N';
  int m = 1, n = 1, k = 1;
  double alpha = 1, beta = 0;
};

// Runs the product through `run` on random operands and checks it against the long double
// product, element by element, with the bound of the error analysis. Elements outside the m x n
// block of C must not change, nor must A and B.
using GemmCall = void(const char*, const char*, const int*, const int*, const int*, const double*,
                      const double*, const int*, const double*, const int*, const double*, double*,
                      const int*);
void expect_right_product(GemmCall* run, const Gemm& gemm);

}  // namespace zor::test
