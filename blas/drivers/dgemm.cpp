#include "blas/drivers/dgemm.h"

#include <omp.h>

#include <atomic>

#include "blas/drivers/gemm_context.h"
#include "blas/drivers/level1.h"
#include "blas/drivers/level2.h"
#include "blas/kernels/level3/level3.h"
#include "service/cpu.h"
#include "service/memory.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

bool transposes(const char* letter) { return (*letter & ~0x20) != 'N'; }

// One row or one column of C is a matrix-vector product, and an inner dimension of 1 a rank-1
// update. True when the product went one of these ways.
bool degenerate_product(const char* transa, const char* transb, const int* m, const int* n,
                        const int* k, const double* alpha, const double* a, const int* lda,
                        const double* b, const int* ldb, const double* beta, double* c,
                        const int* ldc) {
  static constexpr int one = 1;
  const bool a_transposed = transposes(transa), b_transposed = transposes(transb);
  if (*m == 1) {
    // The row of op(A) against op(B), into the row of C.
    const int* incx = a_transposed ? &one : lda;
    if (!b_transposed) {
      zor_blas_dgemv_driver("T", k, n, alpha, b, ldb, a, incx, beta, c, ldc);
    } else {
      zor_blas_dgemv_driver("N", n, k, alpha, b, ldb, a, incx, beta, c, ldc);
    }
    return true;
  }
  if (*n == 1) {
    const int* incx = b_transposed ? ldb : &one;
    if (!a_transposed) {
      zor_blas_dgemv_driver("N", m, k, alpha, a, lda, b, incx, beta, c, &one);
    } else {
      zor_blas_dgemv_driver("T", k, m, alpha, a, lda, b, incx, beta, c, &one);
    }
    return true;
  }
  if (*k == 1) {
    const int* incx = a_transposed ? lda : &one;
    const int* incy = b_transposed ? &one : ldb;
    // A strided column is gathered first, when it is long enough to repay the copy.
    WorkBuffer<double> gathered;
    if (*incx != 1 && *m > 64 && !zor_serv_check_alloc(gathered.allocate(*m, 128))) {
      zor_blas_dcopy(m, a, incx, gathered.data(), &one);
      zor_blas_dger_driver(transa, transb, m, n, alpha, gathered.data(), &one, b, incy, beta, c,
                           ldc);
    } else {
      zor_blas_dger_driver(transa, transb, m, n, alpha, a, incx, b, incy, beta, c, ldc);
    }
    return true;
  }
  return false;
}

// Fixed stripes, as ZOR_NUM_STRIPES asks: each thread computes one block of C over the whole k.
void striped_product(int stripes, const char* transa, const char* transb, const int* m,
                     const int* n, const int* k, const double* alpha, const double* a,
                     const int* lda, const double* b, const int* ldb, const double* beta, double* c,
                     const int* ldc) {
  const bool a_transposed = transposes(transa), b_transposed = transposes(transb);
  const int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  const auto round_up = [](int value) { return (value + 7) / 8 * 8; };
#pragma omp parallel num_threads(threads)
  {
    const int t = omp_get_thread_num();
    const int team = omp_get_num_threads();
    const int row_parts = std::min(stripes, team);
    const int column_parts = std::max(1, team / stripes);
    const int row_block = round_up((*m + row_parts - 1) / row_parts);
    const int column_block = round_up((*n + column_parts - 1) / column_parts);
    const int row = t % row_parts * row_block;
    const int column = t / row_parts * column_block;
    if (row < *m && column < *n) {
      const int rows = std::min(row_block, *m - row);
      const int columns = std::min(column_block, *n - column);
      const std::ptrdiff_t r = row, s = column;
      zor_blas_dgemm_kernel_driver(
          transa, transb, &rows, &columns, k, alpha, a + (a_transposed ? r * *lda : r), lda,
          b + (b_transposed ? s : s * *ldb), ldb, beta, c + r + s * *ldc, ldc);
    }
  }
}

}  // namespace

namespace {

// The work of a product in steps of the processor's fused multiply-adds; below the smallest
// threshold of zor_blas_dgemm_threads no team pays, however many threads there are.
double work_of(int m, int n, int k, ServCpuType type) {
  return 2.0 * m * n * k / (type == ServCpuType::avx2 ? 16 : 32);
}

constexpr double least_shared_work = 3000;

}  // namespace

int zor_blas_dgemm_threads(int m, int n, int k, int threads, ServCpuType type) {
  if (threads <= 1) return 1;
  const double work = work_of(m, n, k, type);
  // A team is worth its cost c(t) when work / t + c(t) < work.
  if (threads <= 4) {
    if (work < least_shared_work) return 1;
    for (int t = threads; t >= 2; --t) {
      if ((t - 1) * work > 3000.0 * t) return t;
    }
    return 1;
  }
  if (work < 5000) return 1;
  for (int t = threads; t > 1;) {
    if ((t - 1) * work > t * (4000.0 + 500.0 * t)) return t;
    t -= t < 10 ? 2 : t < 30 ? 4 : 8;
  }
  return 1;
}

void zor_blas_dgemm(const char* transa, const char* transb, const int* m, const int* n,
                    const int* k, const double* alpha, const double* a, const int* lda,
                    const double* b, const int* ldb, const double* beta, double* c,
                    const int* ldc) {
  if (*m <= 0 || *n <= 0) return;
  if (*k != 0 && degenerate_product(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc)) {
    return;
  }
  if (const int stripes = zor_serv_get_num_stripes(); stripes > 0) {
    return striped_product(stripes, transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
  }
  if (zor_blas_kernel_generation() != 2) {
    return zor_blas_dgemm_omp_driver_v1(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c,
                                        ldc);
  }
  // A small product asks nothing of the thread settings, which cost more than it does.
  const ServCpuType type = zor_serv_cpu_type();
  const int threads =
      work_of(*m, *n, *k, type) < least_shared_work
          ? 1
          : zor_blas_dgemm_threads(*m, *n, *k,
                                   zor_serv_domain_get_max_threads(ServThreadDomain::blas), type);
  if (threads == 1) {
    return zor_blas_dgemm_kernel_driver(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c,
                                        ldc);
  }
  // What the team shares lives here, for every copy of the context to reach.
  std::atomic<std::int32_t> error_flag{0};
  BlasGemmLookaheadState lookahead{};
  BlasGemmThreadContext context;
  context.cpu_type = zor_serv_cpu_type();
  context.max_threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  context.team_size = threads;
  context.error_flag = &error_flag;
  context.lookahead_state = &lookahead;
  gemm_omp_driver_v2({gemm_operation(transa, transb, *alpha, *beta),
                      operand_of(a, *m, *k, *lda, transa), operand_of(b, *k, *n, *ldb, transb),
                      plain_operand(c, *m, *n, *ldc), context});
}

}  // namespace zor::blas
