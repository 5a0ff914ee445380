// The exported BLAS entries: argument checks, the verbose line, and the drivers.
#include <algorithm>

#include "blas/drivers/dgemm.h"
#include "blas/drivers/entries.h"
#include "blas/drivers/level1.h"
#include "include/zor_blas.h"
#include "include/zor_lapack.h"
#include "lapack/lu.h"
#include "service/parameter_error.h"
#include "service/platform/export.h"
#include "service/verbose.h"

namespace zor::blas {
namespace {

// The letter as the verbose line shows it; a missing one shows as '?'.
char letter_of(const char* letter) { return letter ? *letter : '?'; }

// A missing number shows as 0, so the verbose line can be written even for a call whose pointers
// are null.
int value_of(const int* number) { return number ? *number : 0; }

// A letter argument in lower case, as the letter comparison reads it; 0 when it is missing.
// Each letter is read once, here, since the check runs before every product, however small.
char lowered(const char* letter) { return letter ? zor_serv_lower_case(*letter) : 0; }

// The 1-based position of the first bad argument, or 0.
int dgemm_check(const char* transa, const char* transb, const int* m, const int* n, const int* k,
                const int* lda, const int* ldb, const int* ldc) {
  // Returns at the first failure, so with several bad arguments the lowest position is the one
  // reported. The positions count all of DGEMM's arguments; the gaps at 6, 7, 9, 11 and 12 are
  // alpha, a, b, beta and c, which are not checked.
  const char a = lowered(transa), b = lowered(transb);
  const auto valid = [](char letter) { return letter == 'n' || letter == 't' || letter == 'c'; };
  if (!valid(a)) return 1;
  if (!valid(b)) return 2;
  // Rows of A as it is stored, not of op(A): with m = 3 and k = 5, a plain A needs lda of at least
  // 3 and a transposed one at least 5.
  const int rows_a = a == 'n' ? *m : *k;
  const int rows_b = b == 'n' ? *k : *n;
  if (*m < 0) return 3;
  if (*n < 0) return 4;
  if (*k < 0) return 5;
  // The lower bound of 1 holds for an empty matrix too, so lda = 0 is refused even when m = 0.
  if (*lda < std::max(1, rows_a)) return 8;
  if (*ldb < std::max(1, rows_b)) return 10;
  if (*ldc < std::max(1, *m)) return 13;
  return 0;
}

}  // namespace

// The matrix and the pivots are not looked at, hence their unnamed parameters. The order of the
// tests decides which fault is reported when there are several.
int zor_lapack_dgetrf_check(const int* m, const int* n, const double*, const int* lda, const int*,
                            int* info) {
  *info = *m < 0 ? -1 : *n < 0 ? -2 : *lda < std::max(1, *m) ? -4 : 0;
  // info keeps the negative position while the handler gets the positive one: a short lda leaves
  // info = -4 and is reported as argument 4.
  if (*info == 0) return 0;
  zor_serv_xerbla("DGETRF", -*info);
  return 1;
}

}  // namespace zor::blas

using namespace zor;
using namespace zor::blas;

ZOR_EXPORT double DDOT(const int* n, const double* x, const int* incx, const double* y,
                       const int* incy) {
  // The lambda below returns nothing, so the dot product leaves it through this captured variable.
  double result = 0.0;
  run_verbosely<ZeroStart::untimed>([&] { result = zor_blas_ddot(n, x, incx, y, incy); },
                                    [&](CallText& text) {
                                      text.append("DDOT(%d,%p,%d,%p,%d)", value_of(n),
                                                  static_cast<const void*>(x), value_of(incx),
                                                  static_cast<const void*>(y), value_of(incy));
                                    });
  return result;
}

ZOR_EXPORT void DGEMM(const char* transa, const char* transb, const int* m, const int* n,
                      const int* k, const double* alpha, const double* a, const int* lda,
                      const double* b, const int* ldb, const double* beta, double* c,
                      const int* ldc) {
  // Set ahead of the check, which may lead straight to a report.
  zor_serv_xerbla_set_hook(zor_serv_xerbla_hook);
  const int bad = dgemm_check(transa, transb, m, n, k, lda, ldb, ldc);
  if (bad != 0) zor_serv_xerbla("DGEMM ", bad);
  // A call with a bad argument still passes through the frame, so its verbose line can be shown;
  // only the product is skipped, and C stays as it was.
  run_verbosely<ZeroStart::untimed>(
      [&] {
        if (bad == 0) zor_blas_dgemm(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
      },
      [&](CallText& text) {
        text.append("DGEMM(%c,%c,%d,%d,%d,%p,%p,%d,%p,%d,%p,%p,%d)", letter_of(transa),
                    letter_of(transb), value_of(m), value_of(n), value_of(k),
                    static_cast<const void*>(alpha), static_cast<const void*>(a), value_of(lda),
                    static_cast<const void*>(b), value_of(ldb), static_cast<const void*>(beta),
                    static_cast<void*>(c), value_of(ldc));
      });
}

// Checks the arguments by their positions in this signature, then forwards to DGEMM. The scalars
// arrive by value and are passed on by address, which is valid because the parameters outlive the
// call.
ZOR_EXPORT void cblas_dgemm(CBLAS_LAYOUT layout, CBLAS_TRANSPOSE transa, CBLAS_TRANSPOSE transb,
                            int m, int n, int k, double alpha, const double* a, int lda,
                            const double* b, int ldb, double beta, double* c, int ldc) {
  constexpr const char* name = "cblas_dgemm";
  // Whatever is neither CblasNoTrans nor CblasTrans becomes "C", so the validity tests must come
  // before any use of this.
  const auto letter = [](CBLAS_TRANSPOSE trans) {
    return trans == CblasNoTrans ? "N" : trans == CblasTrans ? "T" : "C";
  };
  const auto valid = [](CBLAS_TRANSPOSE trans) {
    return trans == CblasNoTrans || trans == CblasTrans || trans == CblasConjTrans;
  };
  if (!valid(transa)) return zor_serv_cblas_xerbla(name, 2);
  if (!valid(transb)) return zor_serv_cblas_xerbla(name, 3);
  if (m < 0) return zor_serv_cblas_xerbla(name, 4);
  if (n < 0) return zor_serv_cblas_xerbla(name, 5);
  if (k < 0) return zor_serv_cblas_xerbla(name, 6);
  const bool a_plain = transa == CblasNoTrans, b_plain = transb == CblasNoTrans;
  if (layout == CblasRowMajor) {
    // The row-major product is the column-major product of the transposes, with A and B swapped.
    if (lda < std::max(1, a_plain ? k : m)) return zor_serv_cblas_xerbla(name, 9);
    // Row-major leading dimensions bound the row length: with m = 2, n = 3 and k = 4, plain
    // operands need lda of at least 4, and ldb and ldc of at least 3.
    if (ldb < std::max(1, b_plain ? n : k)) return zor_serv_cblas_xerbla(name, 11);
    if (ldc < std::max(1, n)) return zor_serv_cblas_xerbla(name, 14);
    // m and n change places along with A and B: a row-major C of 2 by 3 is, in memory, a
    // column-major one of 3 by 2. k, the shared dimension, stays.
    return DGEMM(letter(transb), letter(transa), &n, &m, &k, &alpha, b, &ldb, a, &lda, &beta, c,
                 &ldc);
  }
  if (layout == CblasColMajor) {
    if (lda < std::max(1, a_plain ? m : k)) return zor_serv_cblas_xerbla(name, 9);
    if (ldb < std::max(1, b_plain ? k : n)) return zor_serv_cblas_xerbla(name, 11);
    if (ldc < std::max(1, m)) return zor_serv_cblas_xerbla(name, 14);
    return DGEMM(letter(transa), letter(transb), &m, &n, &k, &alpha, a, &lda, b, &ldb, &beta, c,
                 &ldc);
  }
  // Reached only when the layout is neither of the two, since both branches above return.
  zor_serv_cblas_xerbla(name, 1);
}

ZOR_EXPORT void DGETRF(const int* m, const int* n, double* a, const int* lda, int* ipiv,
                       int* info) {
  dgetrf_entry(lapack::zor_lapack_dgetrf, m, n, a, lda, ipiv, info);
}
