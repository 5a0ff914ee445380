// The orders of the AVX-512 direct products, compiled for a variant that this machine runs: the
// vector code, and its scalar models.
#pragma once

#include "blas/kernels/kernels.h"

namespace zor::test {

namespace v2 {
blas::DgemmFunction wide_direct, wide_direct_model;
// Two columns for transa "N", two or three columns of A^T B for "T".
blas::DgemmFunction wide_thin, wide_thin_model;
// The AVX-512 orders of the matrix-vector product, without its quick returns.
blas::DgemvKernel wide_gemv, wide_gemv_model;
}  // namespace v2

}  // namespace zor::test
