// The side-left triangular block kernels of the level-3 framework: one template for the upper and
// the lower case and for both variants, which differ only in the heights of their row panels and
// the widths of their column panels. The rounding depends on neither.
#include "blas/kernels/trsm/block_kernels.h"

#include <algorithm>

#include "service/variant.h"
#include "simd/memory.h"
#include "simd/pack.h"

namespace zor::blas::ZOR_VARIANT {
namespace {

constexpr int main_rows = this_variant == Variant::v1 ? 8 : 12;
constexpr int column_width = this_variant == Variant::v1 ? 6 : 2;

// Rows from the first of the m rows, or columns.
struct Panel {
  int first;
  int height;  // or width
};

// Panel `index` of `count` rows or columns from the first: as many of `whole` as fit, then one of
// each binary digit of the rest, largest first.
Panel panel_of(int count, int whole, int index) {
  const int full = count / whole;
  if (index < full) return {index * whole, whole};
  int first = full * whole;
  int wanted = index - full;
  for (int size = 8; size >= 1; size /= 2) {
    if (size >= whole || !((count - full * whole) & size)) continue;
    if (wanted-- == 0) return {first, size};
    first += size;
  }
  return {count, 0};
}

int panel_count(int count, int whole) { return count / whole + __builtin_popcount(count % whole); }

template <int H>
using RowVector = simd::Pack<double, std::min(H * 8, simd::vector_bytes)>;

// x(j) = c(:, j) + the fused sum of a(l, :) b(l, j) from zero over positions [begin, end), for a
// tile of H rows of a row panel by the Columns columns from column `first` of a block in panels
// of W columns; a column of the tile is H / lanes vectors. A tile of several columns starts at
// column Phase of a panel, so that its columns lie at fixed places of their panels and one offset
// serves them all; a single column may start anywhere.
template <int H, int W, int Columns, int Phase = 0>
void sum_tile(const double* a, const double* b, int k, int first, int begin, int end,
              const double* c, std::ptrdiff_t ldc,
              RowVector<H> (&x)[Columns][H / RowVector<H>::lanes]) {
  using V = RowVector<H>;
  constexpr int vectors = H / V::lanes;
  constexpr int panels = (Phase + Columns + W - 1) / W;
  const std::ptrdiff_t panel_size = static_cast<std::ptrdiff_t>(W) * k;
  const double* panel[panels];
  for (int q = 0; q < panels; ++q) panel[q] = b + (first / W + q) * panel_size + first % W - Phase;
  V sums[Columns][vectors] = {};
  const auto add_step = [&](int l) ZOR_INLINED {
    V column[vectors];
    ZOR_UNROLL
    for (int g = 0; g < vectors; ++g) column[g] = V::load(a + l * H + g * V::lanes);
    ZOR_UNROLL
    for (int j = 0; j < Columns; ++j) {
      const V factor = V::broadcast(panel[(Phase + j) / W][l * W + (Phase + j) % W]);
      ZOR_UNROLL
      for (int g = 0; g < vectors; ++g) sums[j][g] += column[g] * factor;
    }
  };
  // The first steps ask for the tile's rows of C, a column each, which arrive while the sums run;
  // asked for all at once, they would wait on each other.
  const int asking = std::min(end - begin, Columns);
  int l = begin;
  for (; l < begin + asking; ++l) {
    const double* rows = c + (l - begin) * ldc;
    simd::prefetch_for_writing(rows);
    simd::prefetch_for_writing(rows + H - 1);
    add_step(l);
  }
  for (; l < end; ++l) add_step(l);
  for (int j = 0; j < Columns; ++j) {
    for (int g = 0; g < vectors; ++g) x[j][g] = V::load(c + j * ldc + g * V::lanes) + sums[j][g];
  }
}

// The most columns whose sums, a column of a panel and a factor stay in registers.
template <int H, int W>
constexpr int tile_columns() {
  constexpr int vectors = std::max(H * 8 / simd::vector_bytes, 1);
  int columns = 1;
  while (columns < 4 * W && vectors * (columns + 2) + 1 <= simd::vector_registers - 2) ++columns;
  return columns;
}

// Calls body(Constant<H>{}, Constant<W>{}) with the height and width of a panel: the whole one,
// or a power of two below it.
template <int Whole, class Body>
void with_size(int size, Body&& body) {
  if (size == Whole) return body(Constant<Whole>{});
  if constexpr (Whole > 8)
    if (size == 8) return body(Constant<8>{});
  if constexpr (Whole > 4)
    if (size == 4) return body(Constant<4>{});
  if constexpr (Whole > 2)
    if (size == 2) return body(Constant<2>{});
  if constexpr (Whole > 1) return body(Constant<1>{});
}

template <class Body>
void with_tile(int height, int width, Body&& body) {
  with_size<main_rows>(
      height, [&](auto h) { with_size<column_width>(width, [&](auto w) { body(h, w); }); });
}

// Whether a tile substitutes by rows: as many rows as lanes, and enough columns to pay for the
// transpositions.
template <int H, int Columns>
constexpr bool by_rows = RowVector<H>::lanes == H && H == 8 && Columns >= 4;

// The substitution of such a tile with the lanes standing for columns: each group of up to H
// columns is transposed, so that an unknown is one product for the group and each term one fused
// step by a broadcast entry of the panel, the same operations on the same values as lane by lane.
// The rows go into packed_b as they stand, and back to columns for c; the lanes of a short group
// beyond its columns are never stored.
template <bool Upper, int H, int W, int Columns, int Phase>
void substitute_by_rows(int first, int k, const double* a, double* b, int column, double* c,
                        std::ptrdiff_t ldc, RowVector<H> (&x)[Columns][1]) {
  using V = RowVector<H>;
  const double* diagonal = a + static_cast<std::ptrdiff_t>(first) * H;
  double* panels =
      b + static_cast<std::ptrdiff_t>(column / W) * W * k + static_cast<std::ptrdiff_t>(first) * W;
  unrolled<(Columns + H - 1) / H>([&](auto group) ZOR_INLINED {
    constexpr int count = std::min(H, Columns - group * H);
    V rows[H];
    ZOR_UNROLL
    for (int j = 0; j < H; ++j) rows[j] = j < count ? x[group * H + j][0] : V{};
    simd::transpose(rows);
    unrolled<H>([&](auto step) ZOR_INLINED {
      constexpr int q = Upper ? H - 1 - step : step;
      rows[q] = rounded(rows[q] * V::broadcast(diagonal[q * H + q]));
      ZOR_UNROLL
      for (int l = Upper ? 0 : q + 1; l < (Upper ? q : H); ++l) {
        rows[l] += rows[q] * V::broadcast(diagonal[q * H + l]);
      }
    });
    // Lane j is column Phase + group H + j of the tile's panels; a run of lanes in one panel is
    // one store per row.
    unrolled<count>([&](auto lane) ZOR_INLINED {
      constexpr int at = Phase + group * H + lane;
      if constexpr (lane == 0 || at % W == 0) {
        constexpr int end = std::min<int>(count, lane + W - at % W);
        double* run = panels + static_cast<std::ptrdiff_t>(at / W) * W * k + at % W;
        ZOR_UNROLL
        for (int i = 0; i < H; ++i) simd::store_lanes<lane, end>(run + i * W, rows[i]);
      }
    });
    simd::transpose(rows);
    ZOR_UNROLL
    for (int j = 0; j < count; ++j) store(c + (group * H + j) * ldc, rows[j]);
  });
}

// A tile of H rows at k-positions first .. first + H - 1 by the Columns right-hand sides from
// column `column` of the B block: the sum of the solved rows, then the substitution in the tile,
// each unknown updating only the rows after it.
template <int H, int W, int Columns, int Phase = 0>
void solve_left_tile(bool upper, int first, int k, const double* a, double* b, int column,
                     double* c, std::ptrdiff_t ldc) {
  using V = RowVector<H>;
  constexpr int lanes = V::lanes;
  constexpr int vectors = H / lanes;
  V x[Columns][vectors];
  sum_tile<H, W, Columns, Phase>(a, b, k, column, upper ? first + H : 0, upper ? k : first, c, ldc,
                                 x);
  if constexpr (by_rows<H, Columns>) {
    if (upper) {
      substitute_by_rows<true, H, W, Columns, Phase>(first, k, a, b, column, c, ldc, x);
    } else {
      substitute_by_rows<false, H, W, Columns, Phase>(first, k, a, b, column, c, ldc, x);
    }
    return;
  }
  const auto substitute = [&]<bool Upper>() {
    unrolled<H>([&](auto step) ZOR_INLINED {
      constexpr int q = Upper ? H - 1 - step : step;
      constexpr int group = q / lanes;
      constexpr int lane = q % lanes;
      const double* diagonal_column = a + (first + q) * H;
      const V diagonal = V::load(diagonal_column + group * lanes);
      const V reciprocal = V::broadcast(diagonal_column[q]);
      ZOR_UNROLL
      for (int j = 0; j < Columns; ++j) {
        V& own = x[j][group];
        // The unknown in every lane; it replaces its own lane, and the open lanes of its group
        // take the fused step. Every other lane keeps its value.
        const V broadcast = rounded(V::broadcast(own[lane]) * reciprocal);
        own = select_lanes(Upper ? 0 : lane + 1, Upper ? lane : lanes, own + diagonal * broadcast,
                           own);
        own = select_lanes(lane, lane + 1, broadcast, own);
        // The other groups still to solve as vectors.
        ZOR_UNROLL
        for (int g = Upper ? 0 : group + 1; g < (Upper ? group : vectors); ++g) {
          x[j][g] += V::load(diagonal_column + g * lanes) * broadcast;
        }
      }
    });
  };
  if (upper) {
    substitute.template operator()<true>();
  } else {
    substitute.template operator()<false>();
  }
  for (int j = 0; j < Columns; ++j) {
    double* packed = b + static_cast<std::ptrdiff_t>((column + j) / W) * W * k + (column + j) % W;
    for (int g = 0; g < vectors; ++g) {
      store(c + j * ldc + g * lanes, x[j][g]);
      for (int l = 0; l < lanes; ++l) packed[(first + g * lanes + l) * W] = x[j][g][l];
    }
  }
}

void solve_block(bool upper, int m, int n, int k, const double* packed_a, double* packed_b,
                 double* c, int ldc, int offset) {
  if (m <= 0 || n <= 0) return;
  const int rows = panel_count(m, main_rows);
  const int columns = panel_count(n, column_width);
  const int first_row = upper ? k - offset - m : offset;
  // Upper triangles are solved from the last panel up, lower ones from the first down.
  for (int step = 0; step < rows; ++step) {
    const Panel row = panel_of(m, main_rows, upper ? rows - 1 - step : step);
    const double* a = packed_a + static_cast<std::ptrdiff_t>(row.first) * k;
    with_size<main_rows>(row.height, [&](auto h) {
      const int first = first_row + row.first;
      double* c_rows = c + row.first;
      const auto at = [&](int column) {
        return c_rows + static_cast<std::ptrdiff_t>(column) * ldc;
      };
      // The columns of the whole panels in tiles as wide as the registers allow; every column is
      // solved alike, so the tiles need not follow the panels.
      constexpr int wide = tile_columns<h, column_width>();
      const int whole = n / column_width * column_width;
      int column = 0;
      // Tiles stay at the starts of panels while every width before them is a whole number of
      // panels; otherwise a tile starts at any phase of a panel.
      const auto tiles = [&](auto width) {
        for (; column + width <= whole; column += width) {
          if constexpr (width % column_width == 0 && wide % column_width == 0) {
            solve_left_tile<h, column_width, width>(upper, first, k, a, packed_b, column,
                                                    at(column), ldc);
          } else {
            unrolled<column_width>([&](auto phase) {
              if (column % column_width != phase) return;
              solve_left_tile<h, column_width, width, phase>(upper, first, k, a, packed_b, column,
                                                             at(column), ldc);
            });
          }
        }
      };
      tiles(Constant<wide>{});
      // Then a panel at a time, and a single column may start anywhere.
      if constexpr (wide > column_width) tiles(Constant<column_width>{});
      for (; column < whole; ++column) {
        solve_left_tile<h, column_width, 1>(upper, first, k, a, packed_b, column, at(column), ldc);
      }
      for (int index = panel_count(whole, column_width); index < columns; ++index) {
        const Panel panel = panel_of(n, column_width, index);
        with_size<column_width>(panel.height, [&](auto w) {
          solve_left_tile<h, w, w>(upper, first, k, a,
                                   packed_b + static_cast<std::ptrdiff_t>(panel.first) * k, 0,
                                   at(panel.first), ldc);
        });
      }
    });
  }
}

// A tile of H rows by the W columns of a column panel at positions first .. first + W - 1: the
// sum over the solved columns outside the panel, then the panel's own terms in the order of
// substitution.
template <int H, int W>
void solve_right_tile(bool upper, int first, int k, double* a, const double* b, double* c,
                      std::ptrdiff_t ldc) {
  using V = RowVector<H>;
  constexpr int vectors = H / V::lanes;
  V x[W][vectors];
  sum_tile<H, W, W>(a, b, k, 0, upper ? 0 : first + W, upper ? first : k, c, ldc, x);
  // Each row apart: the panel's unknowns in the order of substitution.
  for (int done = 0; done < W; ++done) {
    const int q = upper ? done : W - 1 - done;
    const double* entries = b + (first + q) * W;
    const V diagonal = V::broadcast(entries[q]);
    for (int g = 0; g < vectors; ++g) x[q][g] = rounded(x[q][g] * diagonal);
    const int rest_begin = upper ? q + 1 : 0;
    const int rest_end = upper ? W : q;
    for (int l = rest_begin; l < rest_end; ++l) {
      const V entry = V::broadcast(entries[l]);
      for (int g = 0; g < vectors; ++g) x[l][g] += x[q][g] * entry;
    }
  }
  for (int j = 0; j < W; ++j) {
    for (int g = 0; g < vectors; ++g) {
      store(a + (first + j) * H + g * V::lanes, x[j][g]);
      store(c + j * ldc + g * V::lanes, x[j][g]);
    }
  }
}

// Side right: the m rows of B by n columns of a diagonal block of order k. The solutions of the
// rows go into packed_a, in row panels; packed_b holds op(A)'s columns, negated, with the
// reciprocal of the diagonal. Within a column panel, each unknown passes itself on to the columns
// after it (upper) or before it (lower), after the panel's sum of the solved columns.
void solve_right_block(bool upper, int m, int n, int k, double* packed_a, const double* packed_b,
                       double* c, int ldc, int offset) {
  if (m <= 0 || n <= 0) return;
  const int rows = panel_count(m, main_rows);
  const int columns = panel_count(n, column_width);
  const int first_position = upper ? offset : k - offset - n;
  for (int index = 0; index < rows; ++index) {
    const Panel row = panel_of(m, main_rows, index);
    double* a = packed_a + static_cast<std::ptrdiff_t>(row.first) * k;
    const int h = row.height;
    for (int step = 0; step < columns; ++step) {
      const Panel column = panel_of(n, column_width, upper ? step : columns - 1 - step);
      const int w = column.height;
      const int first = first_position + column.first;
      const double* b = packed_b + static_cast<std::ptrdiff_t>(column.first) * k;
      double* tile = c + row.first + static_cast<std::ptrdiff_t>(column.first) * ldc;
      with_tile(h, w, [&](auto height, auto width) {
        solve_right_tile<height, width>(upper, first, k, a, b, tile, ldc);
      });
    }
  }
}

}  // namespace

void zor_blas_level3_trsm_block_a(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  const double* packed_a, double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_block(true, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_b(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  const double* packed_a, double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_block(false, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_c(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  double* packed_a, const double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_right_block(true, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

void zor_blas_level3_trsm_block_d(const int* m, const int* n, const int* k, const double* /*alpha*/,
                                  double* packed_a, const double* packed_b, double* c, int ldc,
                                  int offset) {
  solve_right_block(false, *m, *n, *k, packed_a, packed_b, c, ldc, offset);
}

}  // namespace zor::blas::ZOR_VARIANT
