// What the exported entries share: the check of the LU factorisation's arguments, and its frame.
#pragma once

#include "service/parameter_error.h"
#include "service/verbose.h"

namespace zor::blas {

// 0 with info = 0 when the arguments of the LU factorisation are valid; else the negative position
// of the first bad one in info, reported, and 1.
int zor_lapack_dgetrf_check(const int* m, const int* n, const double* a, const int* lda,
                            const int* ipiv, int* info);

// The exported DGETRF around a factorisation with its arguments: the check, then the verbose frame,
// whose line shows info as the call leaves it.
template <class Factorisation>
void dgetrf_entry(Factorisation factorise, const int* m, const int* n, double* a, const int* lda,
                  int* ipiv, int* info) {
  zor_serv_xerbla_set_hook(zor_serv_xerbla_hook);
  const bool valid = zor_lapack_dgetrf_check(m, n, a, lda, ipiv, info) == 0;
  run_verbosely<ZeroStart::untimed>(
      [&] {
        if (valid) factorise(m, n, a, lda, ipiv, info);
      },
      [&](CallText& text) {
        const auto value = [](const int* number) { return number ? *number : 0; };
        text.append("DGETRF(%d,%d,%p,%d,%p,%d)", value(m), value(n), static_cast<void*>(a),
                    value(lda), static_cast<void*>(ipiv), value(info));
      });
}

}  // namespace zor::blas
