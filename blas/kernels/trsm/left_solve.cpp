// One side-left solve for the four cases. The case fixes the direction of substitution, whether
// the triangle is read transposed, and three block sizes; the rounding follows from these steps:
//
// - the rows are taken in outer blocks; every block passes its contribution on to the rows that
//   it precedes in one dgemm product;
// - inside an outer block, cuts of T rows are solved in turn, each followed by one dgemm product
//   on the rest of the block;
// - a cut, or the last multiple of 4 rows of a block, goes to the recursive solver, which solves
//   leading triangles of 32, 16, 8 and 4 rows and updates the rows after each through packed
//   blocks; the last 1 to 3 rows of a block are substituted directly.
//
// Products are rounded before they are subtracted, and a non-unit diagonal divides.
#include "blas/kernels/trsm/parts.h"

#include <algorithm>

#include "simd/shuffle.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using Pair = simd::Pack<double, 16>;

struct CaseTraits {
  int outer_rows;    // the rows of an outer block
  int cut_rows;      // at most this many rows go to the recursive solver at once
  int column_block;  // and at most this many columns
  bool forward;      // the first row is found first
  bool transposed;   // op(A) is the transpose of A
};

constexpr CaseTraits traits_of(TrsmLeftCase side_left_case) {
  switch (side_left_case) {
    case TrsmLeftCase::upper: return {64, 32, 32, false, false};
    case TrsmLeftCase::lower: return {512, 256, 128, true, false};
    case TrsmLeftCase::upper_transposed: return {256, 128, 64, true, true};
    case TrsmLeftCase::lower_transposed: return {512, 128, 64, false, true};
  }
  return {};
}

void pack_block(const Triangle& triangle, std::ptrdiff_t row, std::ptrdiff_t column, int rows,
                int depth, double* packed) {
  for (int pair = 0; pair < depth / 2; ++pair) {
    for (int group = 0; group < rows / 4; ++group) {
      double* tile = packed + 4 * depth * group + 8 * pair;
      for (int r = 0; r < 4; ++r) {
        tile[2 * r] = triangle(row + 4 * group + r, column + 2 * pair);
        tile[2 * r + 1] = triangle(row + 4 * group + r, column + 2 * pair + 1);
      }
    }
  }
}

}  // namespace

void trsm_pack(const double* source, std::ptrdiff_t lda, int rows, int depth, bool transposed,
               double* packed) {
  pack_block({source, lda, transposed}, 0, 0, rows, depth, packed);
}

namespace {

// Two doubles, repeated in every 16 bytes of V.
template <class V>
V pair_in_each_half(const double* from) {
  if constexpr (V::lanes == 2) {
    return V::load(from);
  } else {
    const auto half = simd::Pack<typename V::Scalar, 16>::load(from);
    return simd::join(half, half);
  }
}

// The two lanes of a row's sum hold its even and its odd terms; a vector of four lanes holds the
// sums of two adjacent rows, which lie side by side in a tile.
template <int Depth>
void update_block(int n, const double* packed, int rows, const double* solved, std::ptrdiff_t ldb,
                  double* target, std::ptrdiff_t ldc) {
  using Rows = simd::Pack<double, std::min(simd::vector_bytes, 32)>;
  constexpr int rows_per_vector = Rows::lanes / 2;
  constexpr int vectors = 4 / rows_per_vector;
  for (int column = 0; column < n; ++column, solved += ldb, target += ldc) {
    for (int group = 0; group < rows / 4; ++group) {
      const double* tiles = packed + 4 * Depth * group;
      Rows sums[vectors] = {};
      ZOR_UNROLL
      for (int pair = 0; pair < Depth / 2; ++pair) {
        const Rows x = pair_in_each_half<Rows>(solved + 2 * pair);
        ZOR_UNROLL
        for (int v = 0; v < vectors; ++v) {
          sums[v] += rounded(Rows::load(tiles + 8 * pair + Rows::lanes * v) * x);
        }
      }
      double* rows_of_group = target + 4 * group;
      for (int r = 0; r < 4; ++r) {
        const Rows& sum = sums[r / rows_per_vector];
        const int lane = 2 * (r % rows_per_vector);
        rows_of_group[r] -= sum[lane + 1] + sum[lane];
      }
    }
  }
}

}  // namespace

void trsm_update(int depth, int n, const double* packed, int rows, const double* solved,
                 std::ptrdiff_t ldb, double* target, std::ptrdiff_t ldc) {
  switch (depth) {
    case 4: return update_block<4>(n, packed, rows, solved, ldb, target, ldc);
    case 8: return update_block<8>(n, packed, rows, solved, ldb, target, ldc);
    case 16: return update_block<16>(n, packed, rows, solved, ldb, target, ldc);
    case 32: return update_block<32>(n, packed, rows, solved, ldb, target, ldc);
  }
}

namespace {

// Rows 0 to size - 1 (at most 4) by substitution, in the order of the case; each unknown loses the
// products of the unknowns found before it, in the order they were found.
void substitute(const Triangle& triangle, bool forward, bool unit, int size, int n, double* b,
                std::ptrdiff_t ldb) {
  double e[4][4] = {};
  for (int i = 0; i < size; ++i) {
    for (int k = 0; k < size; ++k) {
      const bool earlier = forward ? k < i : k > i;
      if (earlier || (k == i && !unit)) e[i][k] = triangle(i, k);
    }
  }
  for (int column = 0; column < n; ++column, b += ldb) {
    for (int step = 0; step < size; ++step) {
      const int i = forward ? step : size - 1 - step;
      double x = b[i];
      for (int before = 0; before < step; ++before) {
        const int k = forward ? before : size - 1 - before;
        x -= e[i][k] * b[k];
      }
      if (!unit) x /= e[i][i];
      if (step > 0 || !unit) b[i] = x;
    }
  }
}

// The largest packed block: 16 rows by a depth of 32.
constexpr int strip_rows = 16;
constexpr int packed_doubles = strip_rows * 32;

// Rows whose count is a multiple of 4, over one block of columns.
class RecursiveSolver {
 public:
  RecursiveSolver(const Triangle& triangle, bool forward, bool unit, int n, double* b,
                  std::ptrdiff_t ldb, double* packed)
      : triangle_(triangle),
        forward_(forward),
        unit_(unit),
        n_(n),
        b_(b),
        ldb_(ldb),
        packed_(packed) {}

  // A leading triangle of 32, 16 or 8 rows at a time, and its contribution to the rows after it.
  // An m below 8 other than 4 does nothing.
  void solve(int m) {
    int first = 0;
    for (;;) {
      if (m == 4 || m == 8 || m == 16 || m == 32) return triangle(first, m);
      const int k = m > 32 ? 32 : m > 16 ? 16 : m > 8 ? 8 : 0;
      if (k == 0) return;
      if (forward_) {
        triangle(first, k);
        update(first + k, m - k, first, k);
        first += k;
      } else {
        triangle(first + m - k, k);
        update(first, m - k, first + m - k, k);
      }
      m -= k;
    }
  }

 private:
  // The halves of a triangle of 8, 16 or 32 rows in turn, the second updated from the first.
  void triangle(int row, int size) {
    if (size == 4) return substitute(triangle_.from(row), forward_, unit_, 4, n_, b_ + row, ldb_);
    const int half = size / 2;
    const int first = forward_ ? row : row + half;
    const int second = forward_ ? row + half : row;
    triangle(first, half);
    update(second, half, first, half);
    triangle(second, half);
  }

  // Rows target .. target + rows - 1 lose the contribution of rows solved .. solved + depth - 1.
  void update(int target, int rows, int solved, int depth) {
    for (int strip = 0; strip < rows; strip += strip_rows) {
      const int height = std::min(strip_rows, rows - strip);
      pack_block(triangle_, target + strip, solved, height, depth, packed_);
      trsm_update(depth, n_, packed_, height, b_ + solved, ldb_, b_ + target + strip, ldb_);
    }
  }

  Triangle triangle_;
  bool forward_;
  bool unit_;
  int n_;
  double* b_;
  std::ptrdiff_t ldb_;
  double* packed_;
};

class LeftSolve {
 public:
  LeftSolve(TrsmLeftCase side_left_case, bool unit, int n, const double* a, std::ptrdiff_t lda,
            double* b, std::ptrdiff_t ldb, GemmSubtract* gemm)
      : case_(traits_of(side_left_case)),
        unit_(unit),
        n_(n),
        triangle_{a, lda, case_.transposed},
        b_(b),
        ldb_(ldb),
        gemm_(gemm) {}

  void solve(int m) {
    if (case_.forward) {
      for (int start = 0; start < m; start += case_.outer_rows) {
        const int rows = std::min(case_.outer_rows, m - start);
        solve_block(start, rows);
        product(start + rows, m - start - rows, start, rows);
      }
    } else {
      for (int end = m; end > 0;) {
        const int rows = std::min(case_.outer_rows, end);
        const int start = end - rows;
        solve_block(start, rows);
        product(0, start, start, rows);
        end = start;
      }
    }
  }

 private:
  // Cuts of T rows, each passed on to the rest of the block, then the last T rows or fewer.
  void solve_block(int start, int m) {
    const int cut = case_.cut_rows;
    for (; m > cut; m -= cut) {
      const int solved = case_.forward ? start : start + m - cut;
      const int rest = case_.forward ? start + cut : start;
      recursive(solved, cut, case_.column_block);
      product(rest, m - cut, solved, cut);
      if (case_.forward) start += cut;
    }
    const int leftover = m % 4;
    const int multiple = m - leftover;
    const int columns = m < 16 ? n_ : case_.column_block;
    const int last = start + multiple;
    if (case_.forward) {
      if (multiple > 0) recursive(start, multiple, columns);
      if (leftover > 0) {
        product(last, leftover, start, multiple);
        substitute(triangle_.from(last), true, unit_, leftover, n_, b_ + last, ldb_);
      }
    } else {
      if (leftover > 0) {
        substitute(triangle_.from(last), false, unit_, leftover, n_, b_ + last, ldb_);
        product(start, multiple, last, leftover);
      }
      if (multiple > 0) recursive(start, multiple, columns);
    }
  }

  void recursive(int row, int rows, int column_block) {
    alignas(16) double packed[packed_doubles];
    for (int column = 0; column < n_; column += column_block) {
      RecursiveSolver solver(triangle_.from(row), case_.forward, unit_,
                             std::min(column_block, n_ - column), b_ + row + column * ldb_, ldb_,
                             packed);
      solver.solve(rows);
    }
  }

  // Rows `target` to target + rows - 1 lose op(A)(those rows, solved .. solved + depth - 1) times
  // the solved rows.
  void product(int target, int rows, int solved, int depth) {
    if (rows < 1 || depth < 1) return;
    gemm_(case_.transposed, false, rows, n_, depth, triangle_.address(target, solved),
          triangle_.lda, b_ + solved, ldb_, b_ + target, ldb_);
  }

  CaseTraits case_;
  bool unit_;
  int n_;
  Triangle triangle_;
  double* b_;
  std::ptrdiff_t ldb_;
  GemmSubtract* gemm_;
};

}  // namespace

void trsm_left(TrsmLeftCase side_left_case, bool unit, int m, int n, const double* a,
               std::ptrdiff_t lda, double* b, std::ptrdiff_t ldb, GemmSubtract* gemm) {
  if (m < 1 || n < 1) return;
  LeftSolve(side_left_case, unit, n, a, lda, b, ldb, gemm).solve(m);
}

}  // namespace zor::blas::ZOR_VARIANT
