// The orders of the AVX-512 direct products, compiled for a variant that this machine runs.
#pragma once

#include "blas/kernels/kernels.h"

namespace zor::test {

namespace v2 {
blas::DgemmFunction wide_direct;
// Two columns for transa "N", two or three columns of A^T B for "T".
blas::DgemmFunction wide_thin;
// The AVX-512 orders of the matrix-vector product, without its quick returns.
blas::DgemvKernel wide_gemv;
}  // namespace v2

}  // namespace zor::test
