#include "blas/drivers/level1.h"

#include <omp.h>

#include "blas/drivers/partition.h"
#include "blas/kernels/kernels.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

struct Sharing {
  int threshold;  // The shortest vector that is shared.
  int chunk;      // The shortest piece worth a thread.
};

constexpr Sharing copy_sharing{4096, 2048};
constexpr Sharing scale_sharing{8192, 4096};

// The team to ask for, or 1 for one kernel call.
int parts_for(int n, Sharing sharing) {
  if (n < sharing.threshold) return 1;
  const int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  if (threads <= 1) return 1;
  return std::min((n + sharing.chunk - 1) / sharing.chunk, threads);
}

}  // namespace

void zor_blas_dcopy(const int* n, const double* x, const int* incx, double* y, const int* incy) {
  if (*n <= 0) return;
  const int parts = *incy != 0 ? parts_for(*n, copy_sharing) : 1;
  if (parts == 1) return zor_blas_dcopy_kernel(n, x, incx, y, incy);
#pragma omp parallel num_threads(parts)
  {
    const Piece piece = even_piece(*n, omp_get_thread_num(), omp_get_num_threads());
    zor_blas_dcopy_kernel(&piece.length, x + piece_offset(piece, *n, *incx), incx,
                          y + piece_offset(piece, *n, *incy), incy);
  }
}

void zor_blas_dscal(const int* n, const double* alpha, double* x, const int* incx) {
  if (*n <= 0) return;
  const int parts = *incx != 0 ? parts_for(*n, scale_sharing) : 1;
  if (parts == 1) return zor_blas_dscal_kernel(n, alpha, x, incx);
#pragma omp parallel num_threads(parts)
  {
    const Piece piece = even_piece(*n, omp_get_thread_num(), omp_get_num_threads());
    zor_blas_dscal_kernel(&piece.length, alpha, x + piece_offset(piece, *n, *incx), incx);
  }
}

}  // namespace zor::blas
