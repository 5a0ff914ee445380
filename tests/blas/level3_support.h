// The level-3 framework of the variant that a test poses as, and scalar models of its results.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "blas/kernels/kernels.h"
#include "blas/kernels/level3/level3.h"

namespace zor::test {

// The variant's framework functions, which the tests reach directly.
struct Level3 {
  Variant variant;
  std::int32_t mr, nr;
  blas::BlasKernelParamsInit* params;
  blas::BlasGemmKernelParamsCompletion* complete;
  blas::BlasKernelParamsRequest* params_init;
  blas::BlasLevel3Setup* setup_op;
  blas::BlasBlockingInit* blocking_init;
  blas::BlasBlockingTri* blocking_tri;
  blas::BlasBufferSizeQuery* header_size;
  blas::BlasBufferAllocate* header_alloc;
  blas::BlasPack* pack_a2;
  blas::BlasPack* pack_a;
  blas::BlasPack* pack_b;
  blas::BlasPack* pack_b2;
  blas::BlasMicroKernel* micro;
  blas::BlasMicroKernel* micro_zero;
  blas::BlasInnerKernel* gebp;
  blas::BlasKernelByOp* kernel_by_op;
  blas::BlasLevel3Driver* gemm_driver;
  blas::BlasLevel3Driver* gemm_driver_mode4;
  blas::BlasLevel3Driver* gemm_driver_mode16;
  blas::BlasCopy* copy_a_n;
  blas::BlasCopy* copy_a_t;
  blas::BlasCopy* copy_b_n;
  blas::BlasCopy* copy_b_t;
  // The symmetric copies into A and into B, from the upper and the lower triangle.
  blas::BlasCopy* symm_copy_a_a;
  blas::BlasCopy* symm_copy_a_b;
  blas::BlasCopy* symm_copy_b_a;
  blas::BlasCopy* symm_copy_b_b;
  // The triangle update of SYRK, SYR2K and GEMMT.
  blas::BlasSyrkScale* syrk_scale;
  blas::BlasSyrkUpdate* syrk_update;
  blas::BlasSyrkUpdate* syrk_update_mode4;
  blas::BlasInnerKernel* syrk_inner_a;
  blas::BlasInnerKernel* syrk_inner_b;
  // By op(A) transposed, op(B) transposed and the class of beta.
  blas::BlasGemm16Kernel* gemm16[2][2][3];
  blas::DgemmFunction* dgemm;
};

namespace v1 {
extern const Level3 level3_framework;
}
namespace v2 {
extern const Level3 level3_framework;
}

// The framework of the variant posed as; null on the variants without one.
inline const Level3* level3() {
  switch (zor_serv_processor_variant()) {
    case Variant::v1: return &v1::level3_framework;
    case Variant::v2: return &v2::level3_framework;
    default: return nullptr;
  }
}

// A column-major matrix of doubles with its leading dimension.
struct Matrix {
  int rows = 0, columns = 0, ld = 0;
  std::vector<double> values;

  Matrix() = default;
  Matrix(int rows, int columns, int ld, unsigned seed);
  double& operator()(int i, int j) { return values[i + static_cast<std::size_t>(j) * ld]; }
  double operator()(int i, int j) const { return values[i + static_cast<std::size_t>(j) * ld]; }
};

// op(X) of rows x columns stored as itself or as its transpose.
struct Operand {
  Matrix stored;
  bool transposed;
  double operator()(int i, int j) const { return transposed ? stored(j, i) : stored(i, j); }
};
Operand random_operand(int rows, int columns, bool transposed, unsigned seed, int padding = 3);

// One chain of fused steps from +0 over steps [first, last) of op(A) row i and op(B) column j;
// `split` sums even and odd steps of each group of four apart, as the AVX2 tails do.
double chain(const Operand& a, const Operand& b, int i, int j, int first, int last,
             bool split = false, double a_factor = 1.0);

// The factor folded into A by the packing: copied, negated, or one rounded product.
double folded(double value, double factor);

// Whether the AVX2 micro-kernel sums element (row, column) of a block in halves: rows in panels of
// 4 or fewer of the row panel layout of `rows`, columns in pairs of `columns`.
bool splits_in_block(const Level3& framework, int row, int rows, int column, int columns);

// The bits of two arrays; prints the first difference.
testing::AssertionResult same_values(const std::vector<double>& actual,
                                     const std::vector<double>& expected);

}  // namespace zor::test

// Skips a test on the variants that have no level-3 framework.
#define ZOR_NEEDS_LEVEL3(name)                             \
  const ::zor::test::Level3* name = ::zor::test::level3(); \
  if (!name) GTEST_SKIP() << "This variant has no blocked level-3 framework."
