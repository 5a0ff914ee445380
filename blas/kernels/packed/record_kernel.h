// What the kernels of every record share: where a row kernel reads B, and the kernel driver.
// Included by the variants' sources only.
#pragma once

#include <cstddef>

#include "blas/kernels/packed/record.h"

namespace zor::blas::ZOR_VARIANT {

// Where a row kernel reads B: the record's panels, or the caller's matrix as stored or transposed.
enum class BPath { packed, plain, transposed };

inline BPath b_path(DgemmBForm form, const char* transb) {
  if (form == DgemmBForm::packed) return BPath::packed;
  return (*transb & 0xDF) == 'N' ? BPath::plain : BPath::transposed;
}

// The main kernel takes the rows in whole groups of `group`, one A panel each, and the row kernel
// the rows left over, from the panel after them.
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
