// The serial kernels of the level-1 and level-2 BLAS and of the matrix product, reached through
// their dispatch slots.
//
// Arguments come by reference in the Fortran manner, and matrices are column-major. Element i of a
// vector of n with increment inc lies at i * inc, or at (n - 1 - i) * |inc| when inc < 0: a
// negative increment starts at the highest address. The rank-1 update is the exception: it takes
// the address of its first elements and steps by the signed increments from there.
#pragma once

#include <cstddef>

#include "service/dispatch.h"

namespace zor::blas {

// The sum of x_i y_i; 0.0 for n < 1.
using DdotKernel = double(const int* n, const double* x, const int* incx, const double* y,
                          const int* incy);
ZOR_DISPATCH_REPRODUCIBLE(DdotKernel, zor_blas_ddot_kernel);

// y := x.
using DcopyKernel = void(const int* n, const double* x, const int* incx, double* y,
                         const int* incy);
ZOR_DISPATCH_REPRODUCIBLE(DcopyKernel, zor_blas_dcopy_kernel);

// x := alpha x, a multiplication by 0 included.
using DscalKernel = void(const int* n, const double* alpha, double* x, const int* incx);
ZOR_DISPATCH_REPRODUCIBLE(DscalKernel, zor_blas_dscal_kernel);

// Exchanges x and y.
using DswapKernel = void(const int* n, double* x, const int* incx, double* y, const int* incy);
ZOR_DISPATCH_REPRODUCIBLE(DswapKernel, zor_blas_dswap_kernel);

// The 1-based position of the first element of largest absolute value, or of the first NaN; 0 for
// n < 1 or incx < 1, and 1 for n = 1 without reading x. The floating-point flags are left alone.
using IdamaxKernel = int(const int* n, const double* x, const int* incx);
ZOR_DISPATCH_REPRODUCIBLE(IdamaxKernel, zor_blas_idamax_kernel);

// C := alpha x y^T + beta C for the m x n matrix C: the product whose inner dimension is 1, with
// the letters of that product (not read). alpha = 0 only scales C, and beta = 0 never reads it.
using DgerKernel = void(const char* transa, const char* transb, const int* m, const int* n,
                        const double* alpha, const double* x, const int* incx, const double* y,
                        const int* incy, const double* beta, double* c, const int* ldc);
ZOR_DISPATCH_REPRODUCIBLE(DgerKernel, zor_blas_dger_kernel);

// y := alpha op(A) x + beta y for the m x n matrix A; op(A) is A for "N" or "n", else A^T.
using DgemvKernel = void(const char* trans, const int* m, const int* n, const double* alpha,
                         const double* a, const int* lda, const double* x, const int* incx,
                         const double* beta, double* y, const int* incy);
ZOR_DISPATCH_REPRODUCIBLE(DgemvKernel, zor_blas_dgemv_kernel);

// The same product with its arguments read: for callers that make many short products in a row
// and so read the letter and the reproducibility setting once. x and y are at their elements 1,
// and the increments step from there; `reproducible` says whether a reproducibility branch is set
// (zor_serv_cbwr_get().code != Branch::off). Gives the bits of zor_blas_dgemv_kernel.
struct DgemvArguments {
  bool transposed;
  int m, n;
  double alpha, beta;
  const double* a;
  std::ptrdiff_t lda;
  const double* x;
  std::ptrdiff_t incx;
  double* y;
  std::ptrdiff_t incy;
  bool reproducible;
};
using DgemvRead = void(const DgemvArguments& arguments);
ZOR_DISPATCH_REPRODUCIBLE(DgemvRead, zor_blas_dgemv_read);

// The arguments of every form of the matrix product C := alpha op(A) op(B) + beta C. A letter
// other than "N" or "n" transposes.
using DgemmFunction = void(const char* transa, const char* transb, const int* m, const int* n,
                           const int* k, const double* alpha, const double* a, const int* lda,
                           const double* b, const int* ldb, const double* beta, double* c,
                           const int* ldc);

// C := beta C over an m x n block; a beta that compares equal to 0 stores +0.0 without reading C.
using ScaleCKernel = void(const int* m, const int* n, const double* beta, double* c,
                          const int* ldc);
ZOR_DISPATCH_REPRODUCIBLE(ScaleCKernel, zor_blas_dgemm_scale_c);

// The product on the calling thread, for a block of C: the single-thread driver of each variant.
ZOR_DISPATCH_REPRODUCIBLE(DgemmFunction, zor_blas_dgemm_kernel_driver);

// The product straight on the caller's arrays, without work memory: for narrow shapes and for the
// blocked paths that cannot have their buffers. Variants v1 to v5; each fixes its own order of
// summation. beta = 0 never reads C; alpha is never tested, so alpha = 0 lets NaN through.
ZOR_IN_EACH_VARIANT(DgemmFunction zor_blas_dgemm_direct)

// The thin products that the AVX-512 single-thread driver takes first, with m, k >= 1 and alpha
// not 0: C := alpha A B + beta C on two columns, and C := alpha A^T B + beta C on n >= 2 columns.
using DgemmThinFunction = void(const int* m, const int* n, const int* k, const double* alpha,
                               const double* a, const int* lda, const double* b, const int* ldb,
                               const double* beta, double* c, const int* ldc);
namespace v1 {
DgemmThinFunction zor_blas_dgemm_direct_nn_n2;
DgemmThinFunction zor_blas_dgemm_direct_tn_n23;
}  // namespace v1

}  // namespace zor::blas
