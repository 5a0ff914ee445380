// The AVX2 blocked triangular solve: B is cut at two levels into blocks whose diagonal blocks are
// solved in turn and pushed at once into everything that remains by dgemm; at the last level a
// leaf solves its multiple of 4 from a packed copy of its triangle and the rest by substitution.
#include <algorithm>
#include <cstdint>

#include "blas/kernels/kernels.h"
#include "blas/kernels/trsm/leaf.h"
#include "blas/kernels/trsm/parts.h"
#include "service/memory.h"
#include "service/parameter_error.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

// One level of the cut.
struct BlasDtrsmLevel {
  std::int32_t rows;     // of a block of B; on side right -1 stands for all rows
  std::int32_t columns;  // of a block of B
  std::int32_t
      row_panel;   // the updates read the rows of A beside a diagonal block, not its columns
  double* packed;  // the triangle of a leaf
  double* solved;  // the unknowns of a leaf's lane group
};

constexpr int level_count = 2;
constexpr int last_level = level_count - 1;

class BlockedSolve {
 public:
  BlockedSolve(const char* side, const char* uplo, const char* transa, const char* diag,
               std::ptrdiff_t lda, std::ptrdiff_t ldb, const BlasDtrsmLevel* levels,
               GemmSubtract* gemm)
      : side_(side),
        diag_(diag),
        left_(zor_serv_lsame(side, "L")),
        upper_(zor_serv_lsame(uplo, "U")),
        transposed_(!zor_serv_lsame(transa, "N")),
        unit_(zor_serv_lsame(diag, "U")),
        lda_(lda),
        ldb_(ldb),
        levels_(levels),
        gemm_(gemm) {}

  void solve(int m, int n, const double* a, double* b) {
    if (left_) {
      solve_left(0, m, n, a, b);
    } else {
      solve_right(0, m, n, a, b);
    }
  }

 private:
  double* at(double* b, std::ptrdiff_t row, std::ptrdiff_t column) const {
    return b + row + column * ldb_;
  }

  // The blocks along the triangle, in the order of substitution: [first, end) of block k.
  static void block(bool forward, int k, int size, int order, int& first, int& end) {
    if (forward) {
      first = k * size;
      end = std::min(first + size, order);
    } else {
      end = order - k * size;
      first = std::max(end - size, 0);
    }
  }

  void solve_left(int level, int m, int n, const double* a, double* b) {
    const BlasDtrsmLevel& row = levels_[level];
    const bool leaf = level == last_level || m <= levels_[last_level].rows;
    const bool forward = upper_ == transposed_;
    // A panel of columns of the stored A is one of rows of op(A) when it is transposed.
    const bool after = (row.row_panel != 0) == transposed_;
    const Triangle triangle{a, lda_, transposed_};
    for (int j = 0; j < n; j += row.columns) {
      const int width = std::min(row.columns, n - j);
      for (int k = 0; k * row.rows < m; ++k) {
        int p;
        int q;
        block(forward, k, row.rows, m, p, q);
        const int size = q - p;
        if (!after) {
          // X(p:q) -= op(A)(p:q, solved) X(solved)
          if (forward && p > 0) {
            gemm_(transposed_, false, size, width, p, triangle.address(p, 0), lda_, at(b, 0, j),
                  ldb_, at(b, p, j), ldb_);
          } else if (!forward && q < m) {
            gemm_(transposed_, false, size, width, m - q, triangle.address(p, q), lda_, at(b, q, j),
                  ldb_, at(b, p, j), ldb_);
          }
        }
        if (leaf) {
          leaf_left(last_level, size, width, triangle.address(p, p), at(b, p, j));
        } else {
          solve_left(level + 1, size, width, triangle.address(p, p), at(b, p, j));
        }
        if (after) {
          // The rows still to solve lose op(A)(those rows, p:q) X(p:q).
          if (forward && q < m) {
            gemm_(transposed_, false, m - q, width, size, triangle.address(q, p), lda_, at(b, p, j),
                  ldb_, at(b, q, j), ldb_);
          } else if (!forward && p > 0) {
            gemm_(transposed_, false, p, width, size, triangle.address(0, p), lda_, at(b, p, j),
                  ldb_, at(b, 0, j), ldb_);
          }
        }
      }
    }
  }

  void solve_right(int level, int m, int n, const double* a, double* b) {
    const BlasDtrsmLevel& row = levels_[level];
    const int rows = row.rows == -1 ? m : row.rows;
    const bool leaf = level == last_level || n <= levels_[last_level].columns;
    const bool forward = upper_ != transposed_;
    const bool after = (row.row_panel != 0) != transposed_;
    const Triangle triangle{a, lda_, transposed_};
    for (int k = 0; k * row.columns < n; ++k) {
      int p;
      int q;
      block(forward, k, row.columns, n, p, q);
      const int size = q - p;
      for (int i = 0; i < m; i += rows) {
        const int height = std::min(rows, m - i);
        if (!after) {
          // X(:, p:q) -= X(:, solved) op(A)(solved, p:q)
          if (forward && p > 0) {
            gemm_(false, transposed_, height, size, p, at(b, i, 0), ldb_, triangle.address(0, p),
                  lda_, at(b, i, p), ldb_);
          } else if (!forward && q < n) {
            gemm_(false, transposed_, height, size, n - q, at(b, i, q), ldb_,
                  triangle.address(q, p), lda_, at(b, i, p), ldb_);
          }
        }
        if (leaf) {
          leaf_right(last_level, height, size, triangle.address(p, p), at(b, i, p));
        } else {
          solve_right(level + 1, height, size, triangle.address(p, p), at(b, i, p));
        }
        if (after) {
          if (forward && q < n) {
            gemm_(false, transposed_, height, n - q, size, at(b, i, p), ldb_,
                  triangle.address(p, q), lda_, at(b, i, q), ldb_);
          } else if (!forward && p > 0) {
            gemm_(false, transposed_, height, p, size, at(b, i, p), ldb_, triangle.address(p, 0),
                  lda_, at(b, i, 0), ldb_);
          }
        }
      }
    }
  }

  // The leaves read a subnormal diagonal as it is, and divide.
  LeafDiagonal diagonal_of(int order, const double* a) const {
    if (unit_) return LeafDiagonal::unit;
    return trsm_diagonal_subnormal(order, a, lda_ + 1) ? LeafDiagonal::divide
                                                       : LeafDiagonal::multiply;
  }

  void unblocked(int m, int n, const double* a, double* b) const {
    constexpr double one = 1;
    const int lda = static_cast<int>(lda_);
    const int ldb = static_cast<int>(ldb_);
    trsm_unblocked(side_, upper_ ? "U" : "L", transposed_ ? "T" : "N", diag_, &m, &n, &one, a, &lda,
                   b, &ldb);
  }

  void pack(const BlasDtrsmLevel& row, LeafDiagonal diagonal, int order, const double* a) const {
    pack_leaf_triangle(left_, upper_, transposed_, diagonal == LeafDiagonal::unit,
                       diagonal == LeafDiagonal::multiply, order, a, lda_, row.packed);
  }

  void leaf_left(int level, int m, int n, const double* a, double* b) const {
    const BlasDtrsmLevel& row = levels_[level];
    const int m4 = m / 4 * 4;
    const int rest = m - m4;
    const int n4 = n / 4 * 4;
    const bool forward = upper_ == transposed_;
    const LeafDiagonal diagonal = diagonal_of(m, a);
    if (n4 > 0 && m4 > 0) {
      // The rows beyond a multiple of 4 come last in the order of substitution.
      const int first = forward ? 0 : rest;
      const Triangle triangle{a, lda_, transposed_};
      pack(row, diagonal, m4, triangle.address(first, first));
      solve_leaf({true, forward, diagonal, m4}, n4, row.packed, row.solved, b + first, ldb_);
      if (rest > 0) {
        const int target = forward ? m4 : 0;
        const int solved = forward ? 0 : rest;
        const double minus_one = -1;
        const double one = 1;
        const int lda = static_cast<int>(lda_);
        const int ldb = static_cast<int>(ldb_);
        zor_blas_dgemm_direct(transposed_ ? "T" : "N", "N", &rest, &n4, &m4, &minus_one,
                              triangle.address(target, solved), &lda, b + solved, &ldb, &one,
                              b + target, &ldb);
        unblocked(rest, n4, triangle.address(target, target), b + target);
      }
    } else if (n4 > 0) {
      unblocked(m, n4, a, b);
    }
    if (n > n4) unblocked(m, n - n4, a, at(b, 0, n4));
  }

  void leaf_right(int level, int m, int n, const double* a, double* b) const {
    const BlasDtrsmLevel& row = levels_[level];
    const int m4 = m / 4 * 4;
    const bool forward = upper_ != transposed_;
    const LeafDiagonal diagonal = diagonal_of(n, a);
    const auto packed_part = [&] {
      if (m4 == 0) return;
      pack(row, diagonal, n, a);
      solve_leaf({false, forward, diagonal, n}, m4, row.packed, row.solved, b, ldb_);
    };
    if (forward) packed_part();
    if (m > m4) unblocked(m - m4, n, a, b + m4);
    if (!forward) packed_part();
  }

  const char* side_;
  const char* diag_;
  bool left_;
  bool upper_;
  bool transposed_;
  bool unit_;
  std::ptrdiff_t lda_;
  std::ptrdiff_t ldb_;
  const BlasDtrsmLevel* levels_;
  GemmSubtract* gemm_;
};

// The block sizes of the two levels, rows by columns.
struct LevelSizes {
  int rows[level_count];
  int columns[level_count];
};

LevelSizes level_sizes(bool left, int m, int n) {
  if (left) {
    if (m < 256) return {{256, 256}, {512, 512}};
    if (m < 4096) return {{128, 128}, {512, 512}};
    return {{512, 128}, {512, 512}};
  }
  if (n < 256) return {{512, 512}, {256, 256}};
  if (n < 512) return {{512, 512}, {128, 128}};
  if (n < 2048 || (n < 4096 && m < 200)) return {{512, 512}, {128, 32}};
  return {{512, 512}, {512, 128}};
}

// The work buffer: the solved unknowns 768 bytes past a page, the packed triangle 1664 bytes past
// a 2 MiB boundary.
constexpr std::size_t page = 4096;
constexpr std::size_t huge_page = 2 << 20;

std::size_t buffer_bytes(std::size_t triangle_block) {
  const std::size_t groups = (triangle_block / 2 + 2) / 12;
  return 8 * triangle_block * 12 * (groups + 1) + 1024 * triangle_block + 4204928;
}

std::byte* round_up(std::byte* address, std::size_t boundary) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  return address + (boundary - value % boundary) % boundary;
}

}  // namespace

void trsm_blocked(const char* side, const char* uplo, const char* transa, const char* diag,
                  const int* m_argument, const int* n_argument, const double* alpha_argument,
                  const double* a, const int* lda, double* b, const int* ldb, GemmSubtract* gemm) {
  const int m = *m_argument;
  const int n = *n_argument;
  if (m < 1 || n < 1) return;
  const double alpha = *alpha_argument;
  if (alpha == 0) return zor_blas_dgemm_scale_c(m_argument, n_argument, alpha_argument, b, ldb);

  const bool left = zor_serv_lsame(side, "L");
  const bool transposed = !zor_serv_lsame(transa, "N");
  const LevelSizes sizes = level_sizes(left, m, n);
  const int triangle_block = left ? sizes.rows[last_level] : sizes.columns[last_level];
  WorkBuffer<std::byte> buffer(buffer_bytes(triangle_block), 128);
  if (zor_serv_check_alloc(buffer.data())) {
    return trsm_unblocked(side, uplo, transa, diag, m_argument, n_argument, alpha_argument, a, lda,
                          b, ldb);
  }
  std::byte* const solved = round_up(buffer.data(), page) + 768;
  std::byte* const packed = round_up(solved + 1024 * triangle_block, huge_page) + 1664;
  BlasDtrsmLevel levels[level_count];
  for (int level = 0; level < level_count; ++level) {
    // Every update then spreads a solved block into all that remains.
    levels[level] = {sizes.rows[level], sizes.columns[level], left == transposed,
                     reinterpret_cast<double*>(packed), reinterpret_cast<double*>(solved)};
  }
  if (alpha != 1) zor_blas_dgemm_scale_c(m_argument, n_argument, alpha_argument, b, ldb);
  BlockedSolve(side, uplo, transa, diag, *lda, *ldb, levels, gemm).solve(m, n, a, b);
}

}  // namespace zor::blas::ZOR_VARIANT
