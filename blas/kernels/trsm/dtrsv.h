// The triangular solve with one right-hand side, op(A) x = b in place of x.
#pragma once

#include "service/dispatch.h"

namespace zor::blas {

// A is n x n, column-major; only its triangle is read, its diagonal only for diag "N". x holds n
// elements `incx` apart, the first at the highest address when incx < 0. Letters count by their
// first character, in either case: uplo "U" upper, else lower; trans "N" plain, else transposed.
using DtrsvFunction = void(const char* uplo, const char* trans, const char* diag, const int* n,
                           const double* a, const int* lda, double* x, const int* incx);
ZOR_DISPATCH_REPRODUCIBLE(DtrsvFunction, zor_blas_dtrsv);

}  // namespace zor::blas
