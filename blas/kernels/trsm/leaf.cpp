// The leaves of the AVX2 blocked solve: a diagonal block's triangle copied in the order of
// substitution, and the kernels that solve from that copy for many right-hand sides at once.
//
// Unknown u, in the order of substitution, is x(u) = d(u) (b(u) - T[u][0] x(0) - ... -
// T[u][u-1] x(u-1)), each term subtracted in one fused step, in ascending order; d(u) multiplies
// by a stored reciprocal, divides by the stored diagonal, or is 1.
#include "blas/kernels/trsm/leaf.h"

#include "simd/shuffle.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

using Vector = simd::Pack<double, 32>;

// Slots of the packed triangle: four unknowns at a time (for each earlier unknown, its four
// coefficients; then the 4 x 4 triangle row by row), then the last one to three unknowns row by
// row.
struct PackedTriangle {
  const double* values;
  bool unit;

  // The start of the panel of unknowns 4k to 4k + 3, and of the row of a leftover unknown u.
  std::ptrdiff_t panel(std::ptrdiff_t k) const {
    return unit ? 2 * k * (4 * k - 1) : 2 * k * (4 * k + 1);
  }
  std::ptrdiff_t row(std::ptrdiff_t u) const { return unit ? u * (u - 1) / 2 : u * (u + 1) / 2; }
};

}  // namespace

void pack_leaf_triangle(bool left, bool upper, bool transposed, bool unit, bool reciprocal, int n,
                        const double* a, std::ptrdiff_t lda, double* packed) {
  // Side right with op(A) is side left with its transpose. Coefficient (p, q), of unknown p on
  // unknown q, lies at origin + p * down + q * across; substitution that runs backwards reads the
  // triangle from its last element.
  const bool as_left = left != transposed;
  const bool from_end = upper == as_left;
  const std::ptrdiff_t last = n - 1;
  const double* const origin = from_end ? a + last + last * lda : a;
  const std::ptrdiff_t sign = from_end ? -1 : 1;
  const std::ptrdiff_t down = sign * (as_left ? 1 : lda);
  const std::ptrdiff_t across = sign * (as_left ? lda : 1);
  const auto element = [&](std::ptrdiff_t p, std::ptrdiff_t q) {
    return origin[p * down + q * across];
  };
  const auto diagonal = [&](int p) { return reciprocal ? 1.0 / element(p, p) : element(p, p); };
  const int panels = n / 4;
  for (int k = 0; k < panels; ++k) {
    const double* column = origin + 4 * k * down;
    for (int s = 0; s < 4 * k; ++s, column += across) {
      for (int q = 0; q < 4; ++q) *packed++ = column[q * down];
    }
    for (int q = 0; q < 4; ++q) {
      for (int r = 0; r < q; ++r) *packed++ = element(4 * k + q, 4 * k + r);
      if (!unit) *packed++ = diagonal(4 * k + q);
    }
  }
  for (int p = 4 * panels; p < n; ++p) {
    for (int q = 0; q < p; ++q) *packed++ = element(p, q);
    if (!unit) *packed++ = diagonal(p);
  }
}

namespace {

template <int Width>
struct Unknown {
  static constexpr int vectors = Width / Vector::lanes;
  Vector part[vectors];

  void load(const double* from) {
    for (int v = 0; v < vectors; ++v) part[v] = Vector::load(from + v * Vector::lanes);
  }
  void store_to(double* to) const {
    for (int v = 0; v < vectors; ++v) store(to + v * Vector::lanes, part[v]);
  }
  void subtract(double coefficient, const double* solved) {
    const Vector factor = Vector::broadcast(coefficient);
    for (int v = 0; v < vectors; ++v) part[v] -= factor * Vector::load(solved + v * Vector::lanes);
  }
  void finish(LeafDiagonal diagonal, double value) {
    const Vector factor = Vector::broadcast(value);
    for (int v = 0; v < vectors; ++v) {
      if (diagonal == LeafDiagonal::multiply) part[v] = rounded(factor * part[v]);
      if (diagonal == LeafDiagonal::divide) part[v] = part[v] / factor;
    }
  }
};

// Where the unknowns of a lane group lie in B: rows across Width columns (side left), in 4 x 4
// tiles that are transposed on the way, or columns across Width rows (side right).
template <int Width>
class Lanes {
 public:
  Lanes(const LeafKernel& kernel, double* b, std::ptrdiff_t ldb)
      : rows_(kernel.rows), forward_(kernel.forward), order_(kernel.order), b_(b), ldb_(ldb) {}

  // Side right: the column of unknown u.
  double* column(int u) const { return b_ + (forward_ ? u : order_ - 1 - u) * ldb_; }

  // Unknowns 4k to 4k + 3.
  void load_panel(int k, Unknown<Width>* unknowns) const {
    if (!rows_) {
      for (int q = 0; q < 4; ++q) unknowns[q].load(column(4 * k + q));
      return;
    }
    for (int v = 0; v < Unknown<Width>::vectors; ++v) {
      Vector tile[4];
      for (int c = 0; c < 4; ++c) tile[c] = Vector::load(first_row(k) + (4 * v + c) * ldb_);
      simd::transpose(tile);
      for (int q = 0; q < 4; ++q) unknowns[q].part[v] = tile[forward_ ? q : 3 - q];
    }
  }

  void store_panel(int k, const Unknown<Width>* unknowns) const {
    if (!rows_) {
      for (int q = 0; q < 4; ++q) unknowns[q].store_to(column(4 * k + q));
      return;
    }
    for (int v = 0; v < Unknown<Width>::vectors; ++v) {
      Vector tile[4];
      for (int q = 0; q < 4; ++q) tile[forward_ ? q : 3 - q] = unknowns[q].part[v];
      simd::transpose(tile);
      for (int c = 0; c < 4; ++c) store(first_row(k) + (4 * v + c) * ldb_, tile[c]);
    }
  }

 private:
  // Side left: the topmost row of unknowns 4k to 4k + 3.
  double* first_row(int k) const { return b_ + (forward_ ? 4 * k : order_ - 4 - 4 * k); }

  bool rows_;
  bool forward_;
  int order_;
  double* b_;
  std::ptrdiff_t ldb_;
};

template <int Width>
void solve_lane_group(const LeafKernel& kernel, const PackedTriangle& triangle, double* work,
                      const Lanes<Width>& lanes) {
  const int panels = kernel.order / 4;
  for (int k = 0; k < panels; ++k) {
    Unknown<Width> unknowns[4];
    lanes.load_panel(k, unknowns);
    const double* values = triangle.values + triangle.panel(k);
    for (int s = 0; s < 4 * k; ++s, values += 4) {
      Vector solved[Unknown<Width>::vectors];
      for (int v = 0; v < Unknown<Width>::vectors; ++v) {
        solved[v] = Vector::load(work + s * Width + v * Vector::lanes);
      }
      ZOR_UNROLL
      for (int q = 0; q < 4; ++q) {
        const Vector factor = Vector::broadcast(values[q]);
        ZOR_UNROLL
        for (int v = 0; v < Unknown<Width>::vectors; ++v) unknowns[q].part[v] -= factor * solved[v];
      }
    }
    for (int q = 0; q < 4; ++q) {
      for (int r = 0; r < q; ++r) unknowns[q].subtract(*values++, work + (4 * k + r) * Width);
      if (kernel.diagonal != LeafDiagonal::unit) unknowns[q].finish(kernel.diagonal, *values++);
      unknowns[q].store_to(work + (4 * k + q) * Width);
    }
    lanes.store_panel(k, unknowns);
  }
  if (kernel.rows) return;
  for (int u = 4 * panels; u < kernel.order; ++u) {
    Unknown<Width> unknown;
    unknown.load(lanes.column(u));
    const double* values = triangle.values + triangle.row(u);
    for (int s = 0; s < u; ++s) unknown.subtract(values[s], work + s * Width);
    if (kernel.diagonal != LeafDiagonal::unit) unknown.finish(kernel.diagonal, values[u]);
    unknown.store_to(work + u * Width);
    unknown.store_to(lanes.column(u));
  }
}

template <int Width>
void solve_lanes(const LeafKernel& kernel, const PackedTriangle& triangle, double* work, double* b,
                 std::ptrdiff_t ldb) {
  solve_lane_group<Width>(kernel, triangle, work, Lanes<Width>(kernel, b, ldb));
}

}  // namespace

void solve_leaf(const LeafKernel& kernel, int count, const double* packed, double* work, double* b,
                std::ptrdiff_t ldb) {
  const PackedTriangle triangle{packed, kernel.diagonal == LeafDiagonal::unit};
  // A lane is a column of B on side left, a row on side right.
  const std::ptrdiff_t lane_step = kernel.rows ? ldb : 1;
  int lane = 0;
  for (; lane + 8 <= count; lane += 8) {
    solve_lanes<8>(kernel, triangle, work, b + lane * lane_step, ldb);
  }
  if (lane + 4 <= count) solve_lanes<4>(kernel, triangle, work, b + lane * lane_step, ldb);
}

}  // namespace zor::blas::ZOR_VARIANT
