#include "blas/drivers/level1.h"

#include <omp.h>

#include <bit>
#include <cstdint>

#include "blas/drivers/partition.h"
#include "blas/kernels/kernels.h"
#include "service/memory.h"
#include "service/parameter_error.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

struct Sharing {
  int threshold;  // The shortest vector that is shared.
  int chunk;      // The shortest piece worth a thread.
};

constexpr Sharing dot_sharing{4096, 2048};
constexpr Sharing copy_sharing{4096, 2048};
constexpr Sharing scale_sharing{8192, 4096};

// The team to ask for, or 1 for one kernel call.
int parts_for(int n, Sharing sharing) {
  if (n < sharing.threshold) return 1;
  const int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  if (threads <= 1) return 1;
  return std::min((n + sharing.chunk - 1) / sharing.chunk, threads);
}

// Parts whose partial sums live on the stack.
constexpr int stacked_parts = 512;

// Magnitudes compared as integers, which puts NaN above infinity and raises no flag.
std::uint64_t magnitude_bits(double value) {
  return std::bit_cast<std::uint64_t>(value) & ~(std::uint64_t{1} << 63);
}

bool is_nan(std::uint64_t magnitude) { return magnitude > 0x7ff0'0000'0000'0000; }

// The shared forms are kept out of the entries: a function that opens a parallel region asks the
// runtime for its thread on every call, which the short vectors of the panels would pay for each
// time.

[[gnu::noinline]] double shared_ddot(int parts, const int* n, const double* x, const int* incx,
                                     const double* y, const int* incy) {
  double stacked[stacked_parts];
  WorkBuffer<double> heaped;
  double* partials = stacked;
  if (parts > stacked_parts) {
    partials = heaped.allocate(parts, 128);
    if (zor_serv_check_alloc(partials)) return zor_blas_ddot_kernel(n, x, incx, y, incy);
  }
  int team = 1;
#pragma omp parallel num_threads(parts)
  {
    const int t = omp_get_thread_num();
    const int p = omp_get_num_threads();
    const Piece piece = even_piece(*n, t, p);
    partials[t] = zor_blas_ddot_kernel(&piece.length, x + piece_offset(piece, *n, *incx), incx,
                                       y + piece_offset(piece, *n, *incy), incy);
#pragma omp single nowait
    team = p;
  }
  // Added in piece order, so that the result depends only on the size of the team.
  double sum = 0.0;
  for (int t = 0; t < team; ++t) sum += partials[t];
  return sum;
}

[[gnu::noinline]] void shared_dcopy(int parts, const int* n, const double* x, const int* incx,
                                    double* y, const int* incy) {
#pragma omp parallel num_threads(parts)
  {
    const Piece piece = even_piece(*n, omp_get_thread_num(), omp_get_num_threads());
    zor_blas_dcopy_kernel(&piece.length, x + piece_offset(piece, *n, *incx), incx,
                          y + piece_offset(piece, *n, *incy), incy);
  }
}

[[gnu::noinline]] void shared_dscal(int parts, const int* n, const double* alpha, double* x,
                                    const int* incx) {
#pragma omp parallel num_threads(parts)
  {
    const Piece piece = even_piece(*n, omp_get_thread_num(), omp_get_num_threads());
    zor_blas_dscal_kernel(&piece.length, alpha, x + piece_offset(piece, *n, *incx), incx);
  }
}

[[gnu::noinline]] int shared_idamax(int threads, const int* n, const double* x, const int* incx) {
  const int count = *n;
  const std::ptrdiff_t inc = *incx;
  const auto magnitude = [&](int position) { return magnitude_bits(x[(position - 1) * inc]); };
  const int requested = std::min((count + 4095) / 4096, threads);
  int stacked[stacked_parts];
  WorkBuffer<int> heaped;
  int* results = stacked;
  if (requested > stacked_parts) {
    results = heaped.allocate(requested, 128);
    if (zor_serv_check_alloc(results)) return zor_blas_idamax_kernel(n, x, incx);
  }
  int team = 1;
#pragma omp parallel num_threads(requested)
  {
    const int t = omp_get_thread_num();
    const int p = omp_get_num_threads();
    const Piece piece = even_piece(count, t, p);
    results[t] = piece.first + zor_blas_idamax_kernel(&piece.length, x + piece.first * inc, incx);
#pragma omp single nowait
    team = p;
  }
  // Merged in chunk order: the first NaN, else the first of the largest.
  int best = results[0];
  if (is_nan(magnitude(best))) return best;
  for (int t = 1; t < team; ++t) {
    if (is_nan(magnitude(results[t]))) return results[t];
    if (magnitude(results[t]) > magnitude(best)) best = results[t];
  }
  return best;
}

}  // namespace

double zor_blas_ddot(const int* n, const double* x, const int* incx, const double* y,
                     const int* incy) {
  if (*n <= 0) return 0.0;
  const int parts = *incx * *incy != 0 ? parts_for(*n, dot_sharing) : 1;
  if (parts == 1) return zor_blas_ddot_kernel(n, x, incx, y, incy);
  return shared_ddot(parts, n, x, incx, y, incy);
}

void zor_blas_dcopy(const int* n, const double* x, const int* incx, double* y, const int* incy) {
  if (*n <= 0) return;
  const int parts = *incy != 0 ? parts_for(*n, copy_sharing) : 1;
  if (parts == 1) return zor_blas_dcopy_kernel(n, x, incx, y, incy);
  shared_dcopy(parts, n, x, incx, y, incy);
}

void zor_blas_dscal(const int* n, const double* alpha, double* x, const int* incx) {
  if (*n <= 0) return;
  const int parts = *incx != 0 ? parts_for(*n, scale_sharing) : 1;
  if (parts == 1) return zor_blas_dscal_kernel(n, alpha, x, incx);
  shared_dscal(parts, n, alpha, x, incx);
}

int zor_blas_idamax(const int* n, const double* x, const int* incx) {
  const int count = *n;
  const std::ptrdiff_t inc = *incx;
  if (count <= 0 || inc <= 0) return 0;
  if (count == 1) return 1;
  const auto magnitude = [&](int position) { return magnitude_bits(x[(position - 1) * inc]); };
  if (count <= 20) {
    int best = 1;
    for (int position = 2; position <= count && !is_nan(magnitude(best)); ++position) {
      if (magnitude(position) > magnitude(best)) best = position;
    }
    return best;
  }
  // Asked only for a vector long enough to share: the panels of LU search thousands of short ones.
  if (count < 8192) return zor_blas_idamax_kernel(n, x, incx);
  const int threads = zor_serv_domain_get_max_threads(ServThreadDomain::blas);
  if (threads <= 1) return zor_blas_idamax_kernel(n, x, incx);
  return shared_idamax(threads, n, x, incx);
}

}  // namespace zor::blas
