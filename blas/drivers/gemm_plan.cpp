// How a product is spread over T threads on AVX-512 and AVX2: the simple grid of cells, or a plan
// for the parallel region. Every thread runs the same planner on the same inputs, so all agree.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "blas/drivers/gemm_context.h"
#include "service/threads.h"

namespace zor::blas {
namespace {

using Context = BlasGemmThreadContext;

// Rounds up for x >= 0 and y > 0. A zero x gives 0, which is why some callers raise the result to
// 1.
int ceiling(int x, int y) { return (x + y - 1) / y; }
int round_up(int x, int multiple) { return ceiling(x, multiple) * multiple; }

// The planner's inputs in one place. A transb other than N or n counts as transposed, and clearing
// bit 0x20 turns a lower-case transa into upper case, so later tests compare with 'T' alone.
struct Shape {
  int m, n, k, threads;
  bool b_transposed;
  bool ld256;  // a leading dimension is a multiple of 256
  char transa;

  Shape(const BlasLevel3Op& op, const BlasLevel3Operand& a, const BlasLevel3Operand& b,
        const BlasLevel3Operand& c, const Context& context)
      : m(c.rows),
        n(c.columns),
        k(a.columns),
        threads(context.team_size),
        b_transposed(*op.transb != 'N' && *op.transb != 'n'),
        ld256(a.leading_dimension % 256 == 0 || b.leading_dimension % 256 == 0 ||
              c.leading_dimension % 256 == 0),
        transa(static_cast<char>(*op.transa & ~0x20)) {}
};

// Picks which size limit applies, then asks whether the product is narrow enough for the simple
// grid. With 8 threads, big is 3024 and narrow is 224: m = 200, n = 5000, k = 1000 without
// transposition or 256-multiple leading dimensions passes the limit on m and k, and is accepted
// because m <= 224.
bool avx512_simple_path(const Shape& s) {
  const int big = 378 * s.threads, narrow = 28 * s.threads;
  enum { small_k, not_both_big, shape } step;
  if (s.ld256) {
    if (s.m < 32) {
      step = s.n <= 378 ? small_k : not_both_big;
    } else if (s.n >= 16) {
      return false;
    } else if (s.m > 378) {
      step = not_both_big;
    } else {
      // The limit on k is tested right here, so this case goes straight to the narrowness test.
      if (big <= s.k) return false;
      step = shape;
    }
  } else {
    step = s.m > 378 || s.n > 378 ? not_both_big : small_k;
  }
  if (step == small_k && big <= s.k) return false;
  if (step == not_both_big && s.m >= big && s.k >= big) return false;
  // With B transposed, few rows qualify only if m is also at least n; the tests on n and k are
  // unchanged.
  if (s.b_transposed) {
    return (s.m <= narrow && s.m >= s.n) || s.n <= narrow || s.k <= s.threads;
  }
  return s.m <= narrow || s.n <= narrow || s.k <= s.threads;
}

// Long m and k together rule the simple grid out, and small C then accepts it whatever k is.
// Otherwise 8 threads need n <= 128 or k <= 16, or with B transposed n <= 8 or k <= 8.
bool avx2_simple_path(const Shape& s) {
  const int big = 378 * s.threads;
  if (s.m >= big && s.k >= big) return false;
  if (s.m <= 128 && s.n <= 128) return true;
  if (!s.b_transposed) return s.n <= 16 * s.threads || s.k <= 2 * s.threads;
  return s.n <= s.threads || s.k <= s.threads;
}

// Steps of the grid toward a product of cells: the longer side moves, except that every a-th step
// moves the other.
void step_grid(int& gm, int& gn, int& counter, double aspect, int direction) {
  // The references are bound anew on each call, so the roles swap once the sides cross; on a tie
  // gn counts as the longer side.
  int& first = gm > gn ? gm : gn;
  int& second = gm > gn ? gn : gm;
  if (counter < aspect) {
    first += direction;
  } else {
    second += direction;
    // The increment below brings this to 0. With aspect 3, counts 0, 1 and 2 move the longer side
    // and count 3 the shorter, then the cycle restarts.
    counter = -1;
  }
  ++counter;
}

// Makes gm x gn exactly `cells`, from a side near its square root.
void square_root_correction(int& gm, int& gn, int cells, const Shape& s) {
  // The search goes down from the truncated root until the side divides cells. For 14 cells it
  // starts at 3 x 4, which makes 12, and ends at 2 x 7; a prime count ends at 1 x cells.
  const int root = static_cast<int>(std::sqrt(static_cast<double>(cells)));
  if (gn >= gm) {
    gm = std::min(ceiling(s.m, 8), root);
    gn = cells / gm;
    while (gm > 1 && gm * gn != cells) gn = cells / --gm;
  } else {
    gn = std::min(root, s.n);
    gm = cells / gn;
    while (gn > 1 && gm * gn != cells) gm = cells / --gn;
  }
}

// Rounds the blocks up to multiples of 8 rows and 4 in k, then drops cells that the rounding
// emptied. For m = 100 and gm = 8, 13 rows become 16, and 8 * 16 exceeds 100, so gm falls to 7 and
// the last cell has 4 rows. The grid can thus end up smaller than requested.
void write_blocks(int gm, int gn, int gk, const Shape& s, Context& context) {
  context.block_m = round_up(ceiling(s.m, gm), 8);
  context.block_n = ceiling(s.n, gn);
  context.block_k = round_up(ceiling(s.k, gk), 4);
  // No cell may be empty.
  if (gm * context.block_m > s.m) gm = ceiling(s.m, context.block_m);
  if (gn * context.block_n > s.n) gn = ceiling(s.n, context.block_n);
  if (gk * context.block_k > s.k) gk = ceiling(s.k, context.block_k);
  context.grid_m = gm;
  context.grid_n = gn;
  context.grid_k = gk;
}

void avx512_simple_grid(const Shape& s, Context& context) {
  const int t = s.threads;
  int gk = 1;
  if (s.n <= 128 && s.m <= 32 * t) {
    // k is split only for small C, and gk must divide the team. With t = 14 and k = 1000, min(3,
    // 5) gives 3, which is lowered to 2, leaving 7 cells for m and n.
    gk = std::max(std::min(t / 4, s.k / 192), 1);
    while (gk > 1 && t % gk != 0) --gk;
  }
  int cells = t / gk;
  int gm = ceiling(s.m, 16), gn = ceiling(s.n, 64);
  // When the team spans two packages and C is tall with 16 to 64 columns, the grid is set to two
  // column halves. This discards a split of k chosen above, so cells returns to the full team.
  if (s.n >= 16 && s.n <= 64 && s.m >= 24 * (t / 2) && s.k <= 512 && s.transa != 'T' &&
      zor_serv_packages() == 2 && zor_serv_cores_per_package() < t) {
    gm = t / 2, gn = 2, gk = 1, cells = t;
  }
  gm = std::max(gm, 1), gn = std::max(gn, 1);
  const double aspect = std::trunc(static_cast<double>(std::max(gm, gn)) / std::min(gm, gn));
  // Halving brings a far too fine grid near the target quickly. A side of 1 halves to 0, which
  // ends the loop, so both sides are raised to 1 again: 1 x 100 for 4 cells becomes 0 x 50, then 1
  // x 50.
  if (gm * gn > 4 * cells) {
    while (gm * gn > 4 * cells) gm /= 2, gn /= 2;
    gm = std::max(gm, 1), gn = std::max(gn, 1);
  }
  int counter = 0;
  while (gm * gn > cells) step_grid(gm, gn, counter, aspect, -1);
  // A grid within 5 percent of the target is kept: 7 x 9 serves 64 cells. Growth may overshoot, as
  // from 5 x 3 to 6 x 3 for 16 cells, and the correction then gives 4 x 4.
  if (gm * gn < 0.95 * cells) {
    counter = 0;
    while (gm * gn < 0.95 * cells) step_grid(gm, gn, counter, aspect, +1);
    if (gm * gn > cells) square_root_correction(gm, gn, cells, s);
  }
  write_blocks(gm, gn, gk, s, context);
  // Taken from the context, not from the local sides, because write_blocks may have reduced the
  // grid.
  context.team_size = context.grid_m * context.grid_n * context.grid_k;
}

void avx2_simple_grid(const Shape& s, Context& context) {
  const int t = s.threads;
  int gm = ceiling(s.m, 32), gn = ceiling(s.n, 48), gk = 1;
  // k is split only when cells of 32 x 48 cannot occupy the team. A divisor counts if it uses over
  // 90 percent of the threads and leaves more than 384 of k per slice. With t = 16, gm * gn = 4
  // and k = 2000, the divisors 2, 3 and 4 all qualify, and the search stops at 4 because 4 * 4
  // reaches the team.
  if (gm * gn < t) {
    int best = 1;
    for (int d = 2;; ++d) {
      if (s.k / d <= 384) break;
      if ((t / d) * d > 0.9 * t) best = d;
      if (d * gm * gn >= t) break;
    }
    gk = best;
  }
  const int cells = t / gk;
  if (gm == 1) gn = cells;
  if (gn == 1) gm = cells;
  while (gm * gn > cells) (gm > gn ? gm : gn) -= 1;
  while (gm * gn < cells) (gm < gn ? gm : gn) += 1;
  // The loops above can jump over the target. For 14 cells, 4 x 4 shrinks to 4 x 3 and grows back
  // to 4 x 4, so the correction is needed to reach 2 x 7.
  if (gm * gn > cells && gm > 1 && gn > 1) square_root_correction(gm, gn, cells, s);
  write_blocks(gm, gn, gk, s, context);
}

// Whether splitting k over T threads pays, by a model fitted to measurements.
bool inner_split_pays(const Shape& s) {
  // The comparisons choose a linear formula, and x >= 0.5 means yes. For 8 threads, m = 100 and n
  // = 20, k = 2000 gives about 0.78 and splits, while k = 400 gives about 0.46 and does not. The
  // callers pass only m from 24 to 378, n from 8 to 378 and k from 336 up.
  const double m = s.m, n = s.n, k = s.k;
  double x;
  if (s.threads <= 18) {
    if (s.n <= 32) {
      x = m - 1.8 * n > 166 ? 1.41229 - 0.00167 * m - 0.02621 * n + 0.00008 * k
                            : 1.27696 - 0.00053 * m - 0.0422 * n + 0.0002 * k;
    } else if (3.7 * m + 3.5 * n - 0.8 * k > -283) {
      x = 0.00053 * m - 0.0289 - 0.0006 * n + 0.0003 * k;
    } else {
      x = n > 48 ? 1 : 2.29689 - 0.00087 * m - 0.03915 * n + 0.00009 * k;
    }
  } else if (2.2 * n - 0.2 * m > 199) {
    if (2.9 * n + 0.1 * m - 0.8 * k > -2301) {
      x = 0;
    } else if (1.1 * m - 0.6 * n > 153.5) {
      x = 0.00025 * m - 0.22174 - 0.00101 * n + 0.00008 * k;
    } else {
      x = -0.00074 * m - 0.18162 + 0.00218 * n + 0.0001 * k;
    }
  } else if (-11.1 * m - 13.4 * n > -747.5) {
    x = 0.00881 * m - 0.44729 + 0.01897 * n + 0.00107 * k;
  } else {
    x = 1.04196 - 0.00095 * m - 0.01598 * n + 0.00009 * k;
  }
  return x >= 0.5;
}

// Leaves the operands uncut and sends the whole team to the lookahead body, with all its threads
// counted as packers.
void lookahead_plan(Context& context, int group_size, int panel_rows, int divisor) {
  context.partition_kind = PartitionKind::panels;
  context.body_kind = BodyKind::lookahead;
  context.pack_threads = context.team_size;
  context.panel_rows = panel_rows;
  context.n_block_divisor = divisor;
  context.group_size = group_size;
}

void two_dimensional_grid(const Shape& s, Context& context) {
  int gm = 1, g = s.threads;
  // Starts from 1 x T and moves factors of two from columns to rows, so the product stays T. With
  // 16 threads, m = 2000 and n = 1000, 62 columns per thread are few, so the grid becomes 2 x 8;
  // 125 columns then end the loop.
  const int q0 = s.n / s.threads;
  while (g % 2 == 0 && (q0 > 192 || s.n / g <= 96) && s.m / gm >= 384 && gm < 4) gm *= 2, g /= 2;
  context.grid_m = gm;
  context.grid_n = g;
  context.partition_kind = PartitionKind::grid;
  context.body_kind = BodyKind::whole;
}

void one_dimensional_choice(const Shape& s, Context& context, int least_rows) {
  // Rows are cut only if m is the longer side and either the row shares are thick enough or
  // columns are scarce. With 16 threads, m = 100 and least_rows = 8, n = 50 gives columns but n =
  // 20 gives rows. The caller sets body_kind.
  const bool rows = s.m > s.n && (s.m / s.threads >= least_rows || s.n < 2 * s.threads);
  context.partition_kind = rows ? PartitionKind::rows : PartitionKind::columns;
}

// Leaves C undivided and gives each thread a slice of k; body_for selects the body from the
// partition kind alone.
void inner_split_only(Context& context) {
  context.grid_m = context.grid_n = 1;
  context.grid_k = context.team_size;
  context.partition_kind = PartitionKind::inner_split;
}

// The memory-bounded grid with a split inner dimension; false when it does not fit the team.
bool inner_split_grid(const Shape& s, Context& context, bool avx512) {
  const int t = s.threads;
  const bool shaped = avx512 ? (s.m >= 1304 && s.n >= 16 && s.k >= 1304) || s.n * t < 8 * s.k
                             : s.m >= 1304 && s.n >= 16 && s.k >= 1304 && s.k >= std::max(s.m, s.n);
  // The product m * n is widened to 64 bits, since it can exceed an int. A refusal here leaves the
  // context untouched for the caller's next choice.
  if (!shaped || t % 2 != 0 || static_cast<std::int64_t>(s.m) * s.n >= 13107200 ||
      8 * std::min(s.m, s.n) > s.k) {
    return false;
  }
  int gn = std::max(static_cast<int>(s.n / 480.0), 1);
  int gm = std::max(s.m / 1024, 1);
  // Threads are set aside for cutting m and n before k takes the rest. With t = 16, m = 2048, n =
  // 200 and k = 20000, first is 2 and second is 1, so gk is at most 8 and the grid ends as 2 x 1 x
  // 8.
  const int first = gm > 1 && t >= 8 ? 2 : 1;
  const int t1 = t / first;
  const int second = gn > 1 && t1 >= 8 && t1 % 2 == 0 ? 2 : 1;
  const std::int64_t memory_bound = static_cast<std::int64_t>(209715200 / s.m) * 8 * s.n;
  int gk = static_cast<int>(std::min<std::int64_t>({memory_bound, t1 / second, (s.k + 383) / 384}));
  gk = std::max(gk, 1);
  while (gk > 1 && t % gk != 0) --gk;
  const int cells = t / gk;
  // One side is lowered until it divides the cells, and the other takes the quotient, so that no
  // thread is left over.
  if (!avx512 || s.m > s.n) {
    while (gn > 1 && cells % gn != 0) --gn;
    gm = cells / gn;
  } else {
    while (gm > 1 && cells % gm != 0) --gm;
    gn = cells / gm;
  }
  context.grid_m = gm;
  context.grid_n = gn;
  context.grid_k = gk;
  if (gm * gn * gk != t) return false;
  context.partition_kind = PartitionKind::inner_split;
  context.body_kind = BodyKind::whole;
  return true;
}

// The tests run in order of preference and the first match returns. With 16 threads d is 3072: the
// first lookahead plan needs n > 1920, and the groups of four need m and n above 768, both with k
// > 1536.
void avx512_region_plan(const Shape& s, Context& context) {
  const int t = s.threads, d = 192 * t;
  bool try_four = true;
  if (s.m > 3072 && 2 * s.n > d + 768) {
    if (s.k > 1536) return lookahead_plan(context, 1, 3072, 2);
    try_four = false;
  }
  if (try_four && 4 * s.m > d && 4 * s.n > d && s.k > 1536 && t % 4 == 0) {
    return lookahead_plan(context, 4, 3072, 2);
  }
  if (context.ksplit_grid_mode == 2 && inner_split_grid(s, context, true)) return;
  const int q = s.n / t;
  // No grid is wanted when cutting columns alone gives each thread 97 to 192 of them, or when m is
  // too short to divide.
  const bool grid = !((q > 96 && q <= 192) || s.m < 384);
  if (!grid && s.m < 24) {
    context.body_kind = BodyKind::whole;
    return one_dimensional_choice(s, context, 8);
  }
  // Short m with long k is the case for splitting k. If the model declines, m < 384 has already
  // ruled out the grid, so the one-dimensional cut at the end applies.
  if (s.n >= 8 && s.k >= 336 && s.m <= 378) {
    context.body_kind = BodyKind::whole;
    if (s.n <= 378 && inner_split_pays(s)) return inner_split_only(context);
  } else if (s.m >= 1000 && s.n >= 48 * t) {
    context.partition_kind = PartitionKind::columns;
    context.body_kind = BodyKind::shared_a;
    context.pack_threads = t;
    return;
  } else {
    context.body_kind = BodyKind::whole;
  }
  if (grid) return two_dimensional_grid(s, context);
  one_dimensional_choice(s, context, 8);
}

void avx2_region_plan(const Shape& s, Context& context) {
  const int t = s.threads, d = 192 * t;
  if (s.m > 2000) {
    if (s.n > d && s.k > 1536 && t % 2 == 0) {
      lookahead_plan(context, 2, 8000, 1);
      context.team_size = t;
      return;
    }
    if (s.n <= d && (4 * s.n > d || s.n >= 4000) && s.k > 1536 && t % 4 == 0) {
      // The divisor depends on the width: with 16 threads, n = 2000 gives 2 and n = 2400 gives 1.
      return lookahead_plan(context, 4, 8000, 2 * s.n < d + 1536 ? 2 : 1);
    }
  }
  if (context.ksplit_grid_mode == 2) {
    if (s.m >= 1304 && s.n < 16) {
      // Here m far exceeds n, so the one-dimensional choice comes out as rows; thinner shares than
      // 192 rows go to the grid.
      if (s.m / t >= 192) {
        context.body_kind = BodyKind::whole;
        return one_dimensional_choice(s, context, 4);
      }
      return two_dimensional_grid(s, context);
    }
    if (inner_split_grid(s, context, false)) return;
  }
  // Each thread gets its own columns of B and C while A stays whole for the shared body.
  const auto shared_a = [&] {
    context.partition_kind = PartitionKind::columns;
    context.body_kind = BodyKind::shared_a;
    context.pack_threads = t;
  };
  if (!((s.n <= 192 && s.m / t >= 192) || (s.n / t > 96 && s.n / t <= 192) || s.m < 384)) {
    if (s.n >= 8 && s.m >= 1000 && s.n >= 4000) return shared_a();
    return two_dimensional_grid(s, context);
  }
  // Very few rows or columns skip the inner split model and go to the one-dimensional cut below.
  if (s.m < 24 || s.n < 8) {
    context.body_kind = BodyKind::whole;
  } else if (s.k < 336 || s.m > 378) {
    if (s.m >= 1000 && s.n >= 4000) return shared_a();
    context.body_kind = BodyKind::whole;
  } else {
    context.body_kind = BodyKind::whole;
    if (s.n <= 378 && inner_split_pays(s)) return inner_split_only(context);
  }
  one_dimensional_choice(s, context, 4);
}

}  // namespace

// Uses the same predicates as gemm_omp_plan, so with an unchanged team size the two agree. CPU
// types other than AVX-512 follow the AVX2 rules.
bool gemm_omp_simple_path(const BlasLevel3Op& op, const BlasLevel3Operand& a,
                          const BlasLevel3Operand& b, const BlasLevel3Operand& c,
                          const BlasGemmThreadContext& context) {
  const Shape shape(op, a, b, c, context);
  return context.cpu_type == ServCpuType::avx512 ? avx512_simple_path(shape)
                                                 : avx2_simple_path(shape);
}

// Writes its result only into the context and reads the team size from there, so the caller must
// store the real team size first.
void gemm_omp_plan(const BlasLevel3Op& op, const BlasLevel3Operand& a, const BlasLevel3Operand& b,
                   const BlasLevel3Operand& c, BlasGemmThreadContext& context) {
  const Shape shape(op, a, b, c, context);
  const bool avx512 = context.cpu_type == ServCpuType::avx512;
  if (avx512 ? avx512_simple_path(shape) : avx2_simple_path(shape)) {
    context.body_kind = BodyKind::simple_grid;
    return avx512 ? avx512_simple_grid(shape, context) : avx2_simple_grid(shape, context);
  }
  avx512 ? avx512_region_plan(shape, context) : avx2_region_plan(shape, context);
}

}  // namespace zor::blas
