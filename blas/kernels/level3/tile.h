// The register tile that every GEMM kernel of the framework is made of: a few row panels of A by a
// few columns of B, summed over k in vector accumulators and then written to C once.
//
// Every element of C is one chain of fused multiply-adds over the steps of k in ascending order,
// from +0, so an element's value does not depend on the tile that computes it. The one exception
// is asked for by name: a Split tile sums the even and the odd steps of each group of four apart,
// adds the two once after the last group and then takes the remaining steps.
#pragma once

#include <algorithm>
#include <cstddef>

#include "simd/memory.h"

namespace zor::blas::ZOR_VARIANT {

// Row panel r of the tile starts at `data + r * panel`; the values of step t lie `t * step` on.
struct TileA {
  const double* data;
  std::ptrdiff_t panel;
  std::ptrdiff_t step;
};

// Column w of column panel q lies at `data + q * panel + w * column`, its step t `t * step` on.
struct TileB {
  const double* data;
  std::ptrdiff_t panel;
  std::ptrdiff_t column;
  std::ptrdiff_t step;
};

// How the sums s reach C, each operation rounded on its own. Each operation takes the operands in
// the order written, s before alpha and C before beta, which fixes whose NaN comes out of two.
enum class Finish {
  add,           // C + s
  store,         // s; C is not read
  scaled,        // s alpha; C is not read
  scaled_add,    // s alpha + C
  scaled_blend,  // s alpha + C beta
};

struct Scalars {
  double alpha;
  double beta;
};

// Lines that a tile brings nearer for a later tile, one at each of its first `count` steps: the
// lines are taken 2^lines_log2 at a time from runs `stride` bytes apart, so step t asks for
// data + (t >> lines_log2) stride + (t & (2^lines_log2 - 1)) 64. None when data is null.
struct ReadAhead {
  const char* data = nullptr;
  std::ptrdiff_t stride = 0;
  int lines_log2 = 0;
  std::ptrdiff_t count = 0;

  ZOR_INLINE const char* line(std::ptrdiff_t t) const {
    return data + (t >> lines_log2) * stride + (t & ((1 << lines_log2) - 1)) * 64;
  }
};

// The tile's shape: Panels row panels of Vectors vectors V each, by ColumnPanels column panels of
// Width columns.
template <class V, int Panels, int Vectors, int ColumnPanels, int Width, bool Split = false>
struct Tile {
  static constexpr int panel_rows = Vectors * V::lanes;
  static constexpr int rows = Panels * panel_rows;
  static constexpr int columns = ColumnPanels * Width;

  V sums[Panels][Vectors][columns];

  ZOR_INLINE void clear() {
    ZOR_UNROLL
    for (auto& panel : sums) {
      ZOR_UNROLL
      for (auto& vectors : panel) {
        ZOR_UNROLL
        for (V& sum : vectors) sum = V{};
      }
    }
  }

  // The vectors of A that a step holds in registers for all its columns: as many as leave one
  // register for the broadcast of B and one to spare. The others are read again for each column,
  // from memory as the operand of the product.
  static constexpr int a_vectors = Panels * Vectors;
  static constexpr int held_a =
      std::clamp(simd::vector_registers - 2 - Panels * Vectors * columns, 0, a_vectors);

  // One step of k: every sum takes one fused product.
  ZOR_INLINE void step(const double* const (&a)[Panels], const double* const (&b)[columns],
                       std::ptrdiff_t a_offset, std::ptrdiff_t b_offset) {
    V values[Panels][Vectors];
    const auto load_a = [&](bool held) ZOR_INLINED {
      ZOR_UNROLL
      for (int panel = 0; panel < Panels; ++panel) {
        ZOR_UNROLL
        for (int vector = 0; vector < Vectors; ++vector) {
          if ((panel * Vectors + vector < held_a) != held) continue;
          values[panel][vector] = V::load(a[panel] + a_offset + vector * V::lanes);
        }
      }
    };
    load_a(true);
    ZOR_UNROLL
    for (int column = 0; column < columns; ++column) {
      if constexpr (held_a < a_vectors) {
        // Past this mark the compiler reads memory again instead of holding what it read before.
        asm volatile("" ::: "memory");
        load_a(false);
      }
      const V factor = V::broadcast(b[column][b_offset]);
      ZOR_UNROLL
      for (int panel = 0; panel < Panels; ++panel) {
        ZOR_UNROLL
        for (int vector = 0; vector < Vectors; ++vector) {
          sums[panel][vector][column] += values[panel][vector] * factor;
        }
      }
    }
  }

  ZOR_INLINE void add(const Tile& other) {
    ZOR_UNROLL
    for (int panel = 0; panel < Panels; ++panel) {
      ZOR_UNROLL
      for (int vector = 0; vector < Vectors; ++vector) {
        ZOR_UNROLL
        for (int column = 0; column < columns; ++column) {
          sums[panel][vector][column] =
              sums[panel][vector][column] + other.sums[panel][vector][column];
        }
      }
    }
  }
};

// C (column-major) gets the sums of A times B over k steps. The rows of row panel r of the tile
// start at row r * c_panel of C; by default the panels are adjacent. With a Lead, each step asks
// for A's vectors that many steps on, as far as the panels go: a deep tile's panels need not all
// fit the first-level cache, and their steps then come from the second one in time.
template <class V, int Panels, int Vectors, int ColumnPanels, int Width, bool Split, Finish How,
          int Lead = 0>
ZOR_INLINE void multiply_tile(std::ptrdiff_t k, const TileA& a, const TileB& b, double* c,
                              std::ptrdiff_t ldc, Scalars scalars,
                              std::ptrdiff_t c_panel = Vectors * V::lanes, ReadAhead ahead = {}) {
  using Shape = Tile<V, Panels, Vectors, ColumnPanels, Width, Split>;
  constexpr int columns = Shape::columns;

  const double* a_panels[Panels];
  ZOR_UNROLL
  for (int panel = 0; panel < Panels; ++panel) a_panels[panel] = a.data + panel * a.panel;
  const double* b_columns[columns];
  ZOR_UNROLL
  for (int column = 0; column < columns; ++column) {
    b_columns[column] = b.data + column / Width * b.panel + column % Width * b.column;
  }
  ZOR_UNROLL
  for (int column = 0; column < columns; ++column) {
    ZOR_UNROLL
    for (int panel = 0; panel < Panels; ++panel) {
      simd::prefetch(c + column * ldc + panel * c_panel);
      simd::prefetch(c + column * ldc + panel * c_panel + Shape::panel_rows - 1);
    }
  }

  Shape tile;
  tile.clear();
  std::ptrdiff_t t = 0;
  if constexpr (Split) {
    Shape odd;
    odd.clear();
    for (; t + 4 <= k; t += 4) {
      tile.step(a_panels, b_columns, t * a.step, t * b.step);
      odd.step(a_panels, b_columns, (t + 1) * a.step, (t + 1) * b.step);
      tile.step(a_panels, b_columns, (t + 2) * a.step, (t + 2) * b.step);
      odd.step(a_panels, b_columns, (t + 3) * a.step, (t + 3) * b.step);
    }
    tile.add(odd);
  }
  const auto lead = [&](std::ptrdiff_t step) ZOR_INLINED {
    ZOR_UNROLL
    for (int panel = 0; panel < Panels; ++panel) {
      ZOR_UNROLL
      for (int vector = 0; vector < Vectors; ++vector) {
        simd::prefetch(a_panels[panel] + (step + Lead) * a.step + vector * V::lanes);
      }
    }
  };
  const std::ptrdiff_t led = std::max(k - Lead, t);
  if (ahead.data) {
    for (const std::ptrdiff_t end = std::min(led, ahead.count); t < end; ++t) {
      simd::prefetch_far(ahead.line(t));
      if constexpr (Lead > 0) lead(t);
      tile.step(a_panels, b_columns, t * a.step, t * b.step);
    }
  }
  if constexpr (Lead > 0) {
    for (; t < led; ++t) {
      lead(t);
      tile.step(a_panels, b_columns, t * a.step, t * b.step);
    }
  }
  for (; t < k; ++t) tile.step(a_panels, b_columns, t * a.step, t * b.step);

  const V alpha = V::broadcast(scalars.alpha);
  const V beta = V::broadcast(scalars.beta);
  ZOR_UNROLL
  for (int column = 0; column < columns; ++column) {
    ZOR_UNROLL
    for (int panel = 0; panel < Panels; ++panel) {
      ZOR_UNROLL
      for (int vector = 0; vector < Vectors; ++vector) {
        double* to = c + column * ldc + panel * c_panel + vector * V::lanes;
        const V sum = tile.sums[panel][vector][column];
        V result;
        if constexpr (How == Finish::add) {
          result = V::load(to) + sum;
        } else if constexpr (How == Finish::store) {
          result = sum;
        } else if constexpr (How == Finish::scaled) {
          result = simd::rounded_in_order(sum * alpha);
        } else if constexpr (How == Finish::scaled_add) {
          result = simd::rounded_in_order(sum * alpha) + V::load(to);
        } else {
          result = simd::rounded_in_order(sum * alpha) + simd::rounded_in_order(V::load(to) * beta);
        }
        simd::store(to, result);
      }
    }
  }
}

}  // namespace zor::blas::ZOR_VARIANT
