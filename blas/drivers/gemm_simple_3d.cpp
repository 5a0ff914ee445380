// The product on a grid of grid_m x grid_n x grid_k thread cells. The cells of inner slice 0 write
// into C; the others write partial products into a work buffer, which is then added into C strip
// by strip, in a fixed order.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include <immintrin.h>

#include "blas/drivers/gemm_context.h"
#include "blas/kernels/level3/level3.h"
#include "service/memory.h"

namespace zor::blas {
namespace {

// Each flag on a line of its own, so that spinning readers do not disturb its writer.
struct alignas(64) Flag {
  std::atomic<std::int32_t> done;
};

void wait_for(const Flag& flag) {
  for (int spins = 0; flag.done.load(std::memory_order_acquire) == 0; ++spins) {
    _mm_pause();
    if (spins > 1000) std::this_thread::yield();
  }
}

struct Grid {
  int pm, pn, pk, mb, nb, kb;
  int m, n, k;
  std::ptrdiff_t ldw;  // of a partial block
  int cells() const { return pm * pn * pk; }
};

struct Cell {
  int ii, jj, layer, slice;
  int i0, mlen, j0, nlen, k0, klen;
};

Cell cell_of(const Grid& g, int c) {
  Cell cell;
  cell.layer = c / (g.pm * g.pn);
  const int r = c % (g.pm * g.pn);
  cell.ii = r % g.pm;
  cell.jj = r / g.pm;
  // The first layer, which a static schedule gives the first threads, computes the last slice.
  cell.slice = cell.layer == 0 ? g.pk - 1 : cell.layer == g.pk - 1 ? 0 : cell.layer;
  cell.i0 = cell.ii * g.mb;
  cell.mlen = std::min(cell.i0 + g.mb, g.m) - cell.i0;
  cell.j0 = cell.jj * g.nb;
  cell.nlen = std::min(cell.j0 + g.nb, g.n) - cell.j0;
  cell.k0 = cell.slice * g.kb;
  cell.klen = std::min(cell.k0 + g.kb, g.k) - cell.k0;
  return cell;
}

// Strip j of a tile's columns, one for each slice.
struct Strip {
  int start = 0, length = 0;
};

Strip strip_of(int nlen, int pk, int j) {
  const int q = std::max(nlen / pk, 1);
  const int r = std::max(nlen - pk * q, 0);
  Strip strip = j < r ? Strip{j * (q + 1), q + 1} : Strip{j * q + r, q};
  if (strip.start >= nlen) return {};
  strip.length = std::min(strip.length, nlen - strip.start);
  return strip;
}

struct Work {
  const Grid& grid;
  double* partials;
  Flag* flags;

  double* partial(const Cell& cell, int slice) const {
    const std::ptrdiff_t block = (grid.pk - 1) * (cell.ii + cell.jj * grid.pm) + (slice - 1);
    return partials + block * grid.ldw * grid.nb;
  }
  Flag& flag(const Cell& cell, int slice) const {
    return flags[slice + grid.pk * (cell.ii + cell.jj * grid.pm)];
  }

  void add_strip(const Cell& cell, Strip strip, int slice, const BlasLevel3Operand& c) const {
    const double* from = partial(cell, slice);
    for (int column = strip.start; column < strip.start + strip.length; ++column) {
      double* to = c.address(cell.i0, cell.j0 + column, c);
      const double* source = from + column * grid.ldw;
      for (int row = 0; row < cell.mlen; ++row) to[row] += source[row];
    }
  }

  // Slice 0 is in C already; the partials follow, the strip's own slice first.
  void sum_strip(const Cell& cell, int number, const BlasLevel3Operand& c, bool waits) const {
    const Strip strip = strip_of(cell.nlen, grid.pk, number);
    if (number > 0) {
      if (waits) wait_for(flag(cell, 0));
      add_strip(cell, strip, number, c);
    }
    for (int slice = 1; slice < grid.pk; ++slice) {
      if (slice == number) continue;
      if (waits) wait_for(flag(cell, slice));
      add_strip(cell, strip, slice, c);
    }
  }
};

void compute_cell(const Cell& cell, const Grid& grid, const Work& work, const BlasLevel3Op& op,
                  const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                  const BlasLevel3Operand& c, const BlasLevel3OpTable& table) {
  BlasLevel3Op own = op;
  BlasLevel3Operand a_block = view(a, cell.i0, cell.k0, cell.mlen, cell.klen);
  BlasLevel3Operand b_block = view(b, cell.k0, cell.j0, cell.klen, cell.nlen);
  constexpr int chunk_rows = 192;
  if (grid.mb * grid.pm > 4032 && grid.pn == 1 && grid.pk == 1) {
    // A long panel goes in chunks of rows, which stay in the caches.
    for (int r = 0; r < cell.mlen; r += chunk_rows) {
      const int rows = std::min(chunk_rows, cell.mlen - r);
      BlasLevel3Operand a_chunk = view(a, cell.i0 + r, cell.k0, rows, cell.klen);
      BlasLevel3Operand c_chunk = view(c, cell.i0 + r, cell.j0, rows, cell.nlen);
      own = op;
      table.driver(own, a_chunk, b_block, &c_chunk, nullptr, table);
    }
    return;
  }
  BlasLevel3Operand c_block;
  if (cell.slice == 0) {
    c_block = view(c, cell.i0, cell.j0, cell.mlen, cell.nlen);
  } else {
    c_block = plain_operand(work.partial(cell, cell.slice), cell.mlen, cell.nlen,
                            static_cast<std::int32_t>(grid.ldw));
    own.beta = 0.0;
  }
  table.driver(own, a_block, b_block, &c_block, nullptr, table);
}

}  // namespace

void omp_simple_3d(BlasLevel3Op& op, BlasLevel3Operand& a, BlasLevel3Operand& b,
                   BlasLevel3Operand& c, BlasGemmThreadContext& context, BlasLevel3OpTable& table) {
  const Grid grid{context.grid_m,  context.grid_n,
                  context.grid_k,  context.block_m,
                  context.block_n, context.block_k,
                  c.rows,          c.columns,
                  a.columns,       (context.block_m + 63) / 64 * 64 + 8};
  const int iterations = std::max(grid.cells(), context.team_size);
  WorkBuffer<Flag> flags;
  WorkBuffer<double> partials;
  if (grid.pk > 1) {
    constexpr int huge_page = 2 << 20;
    const std::size_t blocks = static_cast<std::size_t>(grid.pk - 1) * grid.pm * grid.pn;
    if (!flags.allocate(iterations) ||
        !partials.allocate(size_product(blocks, grid.ldw, grid.nb), huge_page)) {
      // Without room for the partial products, the whole product runs on this thread.
      table.driver(op, a, b, &c, nullptr, table);
      return;
    }
    for (int at = 0; at < iterations; ++at) new (&flags.data()[at]) Flag{0};
  }
  const Work work{grid, partials.data(), flags.data()};
  const int requested = context.max_threads;
#pragma omp parallel num_threads(requested)
  {
    const bool inline_sums = omp_get_num_threads() >= iterations;
#pragma omp for schedule(static)
    for (int c_index = 0; c_index < iterations; ++c_index) {
      if (c_index >= grid.cells()) continue;
      const Cell cell = cell_of(grid, c_index);
      compute_cell(cell, grid, work, op, a, b, c, table);
      if (grid.pk > 1 && inline_sums) {
        work.flag(cell, cell.slice).done.store(1, std::memory_order_release);
        work.sum_strip(cell, cell.slice, c, true);
      }
    }
  }
  if (grid.pk > 1 && work.flags[0].done.load(std::memory_order_acquire) == 0) {
#pragma omp parallel num_threads(requested)
    {
#pragma omp for schedule(static)
      for (int c_index = 0; c_index < iterations; ++c_index) {
        if (c_index >= grid.cells()) continue;
        const Cell cell = cell_of(grid, c_index);
        work.sum_strip(cell, cell.layer, c, false);
      }
    }
  }
}

}  // namespace zor::blas
