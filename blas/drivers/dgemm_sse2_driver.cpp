// The single-thread product of the SSE2 and reproducible variants over the 4 x 2 block kernels.
//
// The depth goes in blocks of 104, the last k mod 104 steps first so that every later block is
// whole; rows in blocks of 260, columns in blocks of up to 2000, an even count. An odd last column
// is a matrix-vector product. Small products and a missing work buffer take the plain product.
#include <cstdint>

#include "blas/drivers/level2.h"
#include "blas/kernels/scheduled/sse2.h"
#include "service/memory.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr int depth_block = 104, row_block = 260, column_block = 2000;

// The work buffers: the A panel of 260 x 104 doubles on a page, the kernels' area beyond it, and
// in the packed-B scheme the B panel of 104 steps per column.
constexpr std::size_t in_place_bytes = 229120, packed_bytes = 237312;
constexpr std::size_t panel_end = 224512, column_bytes = 832;

std::uintptr_t round_down(std::uintptr_t address, std::uintptr_t unit) {
  return address & ~(unit - 1);
}

template <class T>
T* at_address(std::uintptr_t address) {
  return reinterpret_cast<T*>(address);
}

bool plain(const char* letter) { return *letter == 'N' || *letter == 'n'; }

// Whether B is read in place, by the shape and the letter of B alone.
bool reads_b_in_place(bool b_plain, int m, int n, int k) {
  if (b_plain) {
    if (n <= 100) return m <= 600;
    if (n <= 599) return m <= k + 100;
    if (n == 600) return false;
    return m < k - 100 && m <= 600;
  }
  if (n <= 100) return (m < 250 && k > 100) || (n >= 80 && m <= k && m < 300);
  return m <= k && m < 300;
}

// The odd last column: y := alpha op(A) x + beta y.
void last_column(bool a_plain, int rows, int depth, const double* alpha, const double* a,
                 const int* lda, const double* x, int incx, const double* beta, double* y) {
  const int one = 1;
  const int m = a_plain ? rows : depth, n = a_plain ? depth : rows;
  // The reproducible variant goes through the driver, which may share the product out.
  if constexpr (this_variant == Variant::v6c) {
    zor_blas_dgemv_driver(a_plain ? "N" : "T", &m, &n, alpha, a, lda, x, &incx, beta, y, &one);
  } else {
    zor_blas_dgemv_kernel(a_plain ? "N" : "T", &m, &n, alpha, a, lda, x, &incx, beta, y, &one);
  }
}

}  // namespace

void zor_blas_dgemm_kernel_driver(const char* transa, const char* transb, const int* m_in,
                                  const int* n_in, const int* k_in, const double* alpha,
                                  const double* a, const int* lda_in, const double* b,
                                  const int* ldb_in, const double* beta, double* c,
                                  const int* ldc_in) {
  const int m = *m_in, n = *n_in;
  if (m <= 0 || n <= 0) return;
  if (*alpha == 0.0) {
    if (*beta == 0.0) {
      zor_blas_dgemm_zero_c(m_in, n_in, c, ldc_in);
    } else if (*beta != 1.0) {
      zor_blas_dgemm_beta(m_in, n_in, beta, c, ldc_in);
    }
    return;
  }
  const int k = *k_in;
  if (m < 4 || k < 8 || n < 8) {
    return zor_blas_dgemm_plain(transa, transb, m_in, n_in, k_in, alpha, a, lda_in, b, ldb_in, beta,
                                c, ldc_in);
  }
  const bool a_plain = plain(transa), b_plain = plain(transb);
  const std::ptrdiff_t lda = *lda_in, ldb = *ldb_in, ldc = *ldc_in;
  const int nb = n < column_block ? n : column_block;
  const int even = n / 2 * 2;
  const int tail = k % depth_block == 0 ? depth_block : k % depth_block;
  const int rest = k - tail;
  const int tail_even = tail + tail % 2;
  static constexpr int full = depth_block;
  alignas(16) const double beta_pair[2] = {*beta, *beta};
  const auto a_at = [&](int i, int l) { return a_plain ? a + i + l * lda : a + l + i * lda; };
  const auto b_at = [&](int l, int j) { return b_plain ? b + l + j * ldb : b + j + l * ldb; };
  const int x_step = b_plain ? 1 : *ldb_in;
  Sse2CopyA* const copy_a = a_plain ? &zor_blas_dgemm_asm_03 : &zor_blas_dgemm_asm_06;
  // Each A block is packed for its depth range and rows, then runs over every column block.
  const auto pack_a = [&](int i, int l, int rows, int depth, double* panel) {
    copy_a(&rows, &depth, a_at(i, l), lda_in, panel, alpha);
  };

  if (reads_b_in_place(b_plain, m, n, k)) {
    WorkBuffer<std::uint8_t> buffer(in_place_bytes, 128);
    if (zor_serv_check_alloc(buffer.data())) {
      return zor_blas_dgemm_plain(transa, transb, m_in, n_in, k_in, alpha, a, lda_in, b, ldb_in,
                                  beta, c, ldc_in);
    }
    const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
    double* panel = at_address<double>(round_down(start, 4096) + 4096);
    double* work = at_address<double>(round_down(start + panel_end, 128) + 384);
    if (*beta == 0.0) {
      zor_blas_dgemm_zero_c(m_in, n_in, c, ldc_in);
    } else if (*beta != 1.0) {
      zor_blas_dgemm_beta(m_in, n_in, beta, c, ldc_in);
    }
    Sse2Kernel* const later = b_plain ? &zor_blas_dgemm_asm_05 : &zor_blas_dgemm_asm_04;
    Sse2Kernel* first = later;
    if (k != depth_block) {
      const bool fours = tail % 4 == 0 || tail % 4 == 3;
      first = b_plain ? (fours ? &zor_blas_dgemm_asm_01 : &zor_blas_dgemm_asm_02)
                      : (fours ? &zor_blas_dgemm_asm_07 : &zor_blas_dgemm_asm_08);
    }
    static constexpr double one = 1.0;
    for (int block = 0; block == 0 || (block - 1) * full < rest; ++block) {
      const int l = block == 0 ? rest : (block - 1) * full;
      int depth = block == 0 ? tail : full;
      Sse2Kernel* const kernel = block == 0 ? first : later;
      for (int i = 0; i < m; i += row_block) {
        const int rows = m - i < row_block ? m - i : row_block;
        pack_a(i, l, rows, depth, panel);
        for (int j = 0; j < even; j += nb) {
          const int columns = even - j < nb ? even - j : nb;
          kernel(&rows, &columns, &depth, panel, b_at(l, j), ldb_in, c + i + j * ldc, ldc_in, work,
                 beta_pair);
        }
        if (even < n) {
          last_column(a_plain, rows, depth, alpha, a_at(i, l), lda_in, b_at(l, n - 1), x_step, &one,
                      c + i + (n - 1) * ldc);
        }
      }
    }
    return;
  }

  WorkBuffer<std::uint8_t> buffer(
      size_product(static_cast<std::size_t>(nb), column_bytes) + packed_bytes, 128);
  if (zor_serv_check_alloc(buffer.data())) {
    return zor_blas_dgemm_plain(transa, transb, m_in, n_in, k_in, alpha, a, lda_in, b, ldb_in, beta,
                                c, ldc_in);
  }
  const auto start = reinterpret_cast<std::uintptr_t>(buffer.data());
  double* a_panel = at_address<double>(round_down(start, 4096) + 4096);
  double* b_panel = at_address<double>(round_down(start + panel_end, 4096) + 4096);
  double* work = at_address<double>(round_down(start + nb * column_bytes + 232704, 128) + 384);
  Sse2Kernel* first;
  if (*beta == 0.0) {
    first = &zor_blas_dgemm_asm_10;
  } else if (*beta != 1.0) {
    first = &zor_blas_dgemm_asm_09;
  } else if (k == depth_block) {
    first = &zor_blas_dgemm_asm_12;
  } else {
    first = tail_even % 4 == 0 ? &zor_blas_dgemm_asm_14 : &zor_blas_dgemm_asm_13;
  }
  Sse2CopyB* const copy_b = b_plain ? &zor_blas_dgemm_asm_11 : &zor_blas_dgemm_pack2;
  for (int j = 0; j < even; j += nb) {
    int columns = even - j < nb ? even - j : nb;
    // The tail block applies beta; the whole blocks from step 0 on add.
    for (int block = 0; block == 0 || (block - 1) * full < rest; ++block) {
      const int l = block == 0 ? rest : (block - 1) * full;
      int depth = block == 0 ? tail : full;
      copy_b(&depth, &columns, b_at(l, j), ldb_in, b_panel);
      const bool first_block = block == 0;
      int panel_depth = first_block ? tail_even : full;
      for (int i = 0; i < m; i += row_block) {
        int rows = m - i < row_block ? m - i : row_block;
        pack_a(i, l, rows, depth, a_panel);
        if (first_block) {
          first(&rows, &columns, &panel_depth, a_panel, b_panel, &full, c + i + j * ldc, ldc_in,
                work, beta_pair);
        } else {
          zor_blas_dgemm_asm_12(&rows, &columns, &panel_depth, a_panel, b_panel, &full,
                                c + i + j * ldc, ldc_in, work, nullptr);
        }
      }
    }
  }
  if (even < n) {
    last_column(a_plain, m, k, alpha, a, lda_in, b_at(0, n - 1), x_step, beta, c + (n - 1) * ldc);
  }
}

}  // namespace zor::blas::ZOR_VARIANT
