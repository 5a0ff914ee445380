// The AVX-512 direct orders, run on this variant's vectors, and their scalar models.
#include "tests/blas/wide_probes.h"

#include "blas/kernels/dgemv_wide.h"
#include "blas/kernels/direct/wide.h"
#include "tests/blas/wide_models.h"

namespace zor::test::ZOR_VARIANT {
namespace {

// Adapts the wide kernels and their scalar models to the pointer-argument signatures of the BLAS
// entry points, so a test can call either side of a pair with the same arguments. The matrix
// products pass through operands_of or the thin dispatcher, and the matrix-vector products through
// problem_of. Both sides of each pair share that preparation, so a difference in results comes
// from the kernel or its model. The probes leave this translation unit only through the
// wide_probes table, one per ZOR_VARIANT namespace.
constexpr blas::ZOR_VARIANT::direct::Order wide_order{.block_rows = 8, .chained_remainder = true};

template <class Two, class Groups>
void thin(Two two_columns, Groups column_groups, const char* transa, const int* m, const int* n,
          const int* k, const double* alpha, const double* a, const int* lda, const double* b,
          const int* ldb, const double* beta, double* c, const int* ldc) {
  // Only an uppercase 'N' selects this path, which never reads n; any other letter goes to the
  // column groups.
  if (*transa == 'N') return two_columns(*m, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
  column_groups(*m, *n, *k, *alpha, a, *lda, b, *ldb, *beta, c, *ldc);
}

blas::ZOR_VARIANT::gemv::Problem problem_of(const char* trans, const int* m, const int* n,
                                            const double* alpha, const double* a, const int* lda,
                                            const double* x, const int* incx, const double* beta,
                                            double* y, const int* incy) {
  const bool transposed = *trans != 'N';
  const int length_x = transposed ? *m : *n, length_y = transposed ? *n : *m;
  // A negative increment walks backward, so the start moves to the far end of the storage: length
  // 5 with increment -2 gives (1 - 5) * -2 = 8, and the steps then visit offsets 8, 6, 4, 2, 0.
  const auto first = [](int length, int inc) { return inc < 0 ? (1 - length) * inc : 0; };
  return {transposed, *m,
          *n,         *alpha,
          *beta,      a,
          *lda,       x + first(length_x, *incx),
          *incx,      y + first(length_y, *incy),
          *incy};
}

void wide_direct(const char* transa, const char* transb, const int* m, const int* n, const int* k,
                 const double* alpha, const double* a, const int* lda, const double* b,
                 const int* ldb, const double* beta, double* c, const int* ldc) {
  using namespace blas::ZOR_VARIANT::direct;
  wide_product<wide_order>(
      operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc));
}

void wide_direct_model(const char* transa, const char* transb, const int* m, const int* n,
                       const int* k, const double* alpha, const double* a, const int* lda,
                       const double* b, const int* ldb, const double* beta, double* c,
                       const int* ldc) {
  using namespace blas::ZOR_VARIANT::direct;
  // Uses the same wide_order as the vector probe; the block size and remainder handling must match
  // for the two to round alike.
  direct_model::wide_product<wide_order>(
      operands_of(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc));
}

// The transb argument is ignored; it stays in the signature so that the probe fits DgemmFunction.
void wide_thin(const char* transa, const char*, const int* m, const int* n, const int* k,
               const double* alpha, const double* a, const int* lda, const double* b,
               const int* ldb, const double* beta, double* c, const int* ldc) {
  using namespace blas::ZOR_VARIANT::direct;
  thin(two_columns<>, column_groups<>, transa, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void wide_thin_model(const char* transa, const char*, const int* m, const int* n, const int* k,
                     const double* alpha, const double* a, const int* lda, const double* b,
                     const int* ldb, const double* beta, double* c, const int* ldc) {
  thin(direct_model::two_columns, direct_model::column_groups, transa, m, n, k, alpha, a, lda, b,
       ldb, beta, c, ldc);
}

void wide_gemv(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
               const int* lda, const double* x, const int* incx, const double* beta, double* y,
               const int* incy) {
  using namespace blas::ZOR_VARIANT::gemv;
  const Problem problem = problem_of(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  // Covers the whole of y, which has n elements when transposed and m otherwise. It must come
  // before the alpha test, so that beta still applies when alpha is zero.
  wide_beta_pass(problem, problem.transposed ? *n : *m);
  if (*alpha == 0.0) return;
  problem.transposed ? wide_transposed(problem) : wide_not_transposed(problem);
}

void wide_gemv_model(const char* trans, const int* m, const int* n, const double* alpha,
                     const double* a, const int* lda, const double* x, const int* incx,
                     const double* beta, double* y, const int* incy) {
  using namespace gemv_model;
  const Problem problem = problem_of(trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
  // The explicit qualifier matters: Problem belongs to the kernels' namespace, so
  // argument-dependent lookup could also find the vector function of the same name.
  gemv_model::wide_beta_pass(problem, problem.transposed ? *n : *m);
  if (*alpha == 0.0) return;
  problem.transposed ? gemv_model::wide_transposed(problem)
                     : gemv_model::wide_not_transposed(problem);
}

}  // namespace

// The order must follow the fields of WideProbes. A vector probe and its model have the same type,
// so swapping them would still compile.
constinit const WideProbes wide_probes{&wide_direct,     &wide_direct_model, &wide_thin,
                                       &wide_thin_model, &wide_gemv,         &wide_gemv_model};

}  // namespace zor::test::ZOR_VARIANT
