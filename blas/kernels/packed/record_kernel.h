// The kernel driver that every record shares: the main kernel takes the rows in whole groups of
// `group`, one A panel each, and the row kernel the rows left over, from the panel after them.
// Included by the variants' sources only.
#pragma once

#include <cstddef>

#include "blas/kernels/packed/record.h"

namespace zor::blas::ZOR_VARIANT {

inline void drive_record_rows(int group, DgemmMainKernel* main, DgemmRowKernel* rest,
                              const char* transa, const char* transb, const int* m, const int* n,
                              const int* k, const double* alpha, const double* a, const int* sa,
                              const double* b, const int* sb, const double* beta, double* c,
                              const int* ldc, void* work, DgemmBForm form) {
  const int whole = *m / group * group, left = *m - whole;
  if (whole != 0) main(transa, transb, &whole, n, k, alpha, a, sa, b, sb, beta, c, ldc, work);
  if (left != 0) {
    rest(transa, transb, &left, n, k, alpha, a + whole / group * std::ptrdiff_t{*sa}, sa, b, sb,
         beta, c + whole, ldc, form);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
