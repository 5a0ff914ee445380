// The packing copies: one walk for every panel layout of the blocked products.
//
// A packed operand is a row of panels `stride` doubles apart. A panel holds `width` rows of
// alpha op(A), or columns of op(B), over the depth padded to a multiple of the layout's unit, with
// zeros in the padding and in the lines missing from a last panel. Inside a panel the depth is
// major (the lines of one step side by side) or paired (two steps of one line side by side). The
// gap from a panel's end to the next panel start is not written.
#pragma once

#include <cstddef>

#include "simd/inline.h"

namespace zor::blas::ZOR_VARIANT::panels {

// How a last panel with fewer lines than the width is laid out.
enum class Narrowing {
  none,        // as wide as the others
  by_halves,   // two wide for one or two lines, else whole (the SSE4.2 panels of B)
  to_present,  // as wide as its lines (the odd last column of the SSSE3 record A)
};

struct Layout {
  int width;
  int depth_unit;
  bool paired = false;
  Narrowing narrowing = Narrowing::none;
  // The SSE2 panels of A multiply the missing line that shares a vector half with a present one:
  // +0 alpha, which is -0 for a negative alpha and NaN for an infinite one.
  bool scaled_neighbour = false;
};

ZOR_INLINE int round_up(int value, int unit) { return (value + unit - 1) / unit * unit; }

constexpr int width_of(const Layout& layout, int present) {
  if (present >= layout.width) return layout.width;
  switch (layout.narrowing) {
    case Narrowing::by_halves: return present <= 2 ? 2 : layout.width;
    case Narrowing::to_present: return present;
    default: return layout.width;
  }
}

ZOR_INLINE int position(const Layout& layout, int width, int step, int line) {
  if (!layout.paired) return width * step + line;
  return 2 * width * (step / 2) + 2 * line + step % 2;
}

// Line `line` of the block at depth `step` is source[line * line_stride + step * step_stride].
template <Layout layout, bool scale>
void pack(int lines, int depth, const double* source, std::ptrdiff_t line_stride,
          std::ptrdiff_t step_stride, double* to, std::ptrdiff_t stride, double alpha) {
  if (lines <= 0 || depth <= 0) return;
  const int padded = round_up(depth, layout.depth_unit);
  for (int first = 0; first < lines; first += layout.width) {
    const int present = lines - first < layout.width ? lines - first : layout.width;
    const int width = width_of(layout, present);
    double* panel = to + first / layout.width * stride;
    const double* lines_from = source + first * line_stride;
    for (int step = 0; step < depth; ++step) {
      const double* values = lines_from + step * step_stride;
      for (int line = 0; line < present; ++line) {
        const double value = values[line * line_stride];
        panel[position(layout, width, step, line)] = scale ? alpha * value : value;
      }
      for (int line = present; line < width; ++line) {
        const bool neighbour = layout.scaled_neighbour && line % 2 == 1 && line - 1 < present;
        panel[position(layout, width, step, line)] = neighbour ? 0.0 * alpha : 0.0;
      }
    }
    for (int step = depth; step < padded; ++step) {
      for (int line = 0; line < width; ++line) panel[position(layout, width, step, line)] = 0.0;
    }
  }
}

// The full panels of a depth-major layout go by a walk that the compiler can vectorise.
template <Layout layout, bool scale>
void pack_major(int lines, int depth, const double* source, std::ptrdiff_t line_stride,
                std::ptrdiff_t step_stride, double* to, std::ptrdiff_t stride, double alpha) {
  if (layout.paired || lines <= 0 || depth <= 0) {
    return pack<layout, scale>(lines, depth, source, line_stride, step_stride, to, stride, alpha);
  }
  constexpr int width = layout.width;
  const int full = lines / width * width;
  const int padded = round_up(depth, layout.depth_unit);
  for (int first = 0; first < full; first += width) {
    double* panel = to + first / width * stride;
    const double* lines_from = source + first * line_stride;
    for (int step = 0; step < depth; ++step) {
      const double* values = lines_from + step * step_stride;
      ZOR_UNROLL
      for (int line = 0; line < width; ++line) {
        const double value = values[line * line_stride];
        panel[width * step + line] = scale ? alpha * value : value;
      }
    }
    for (int at = width * depth; at < width * padded; ++at) panel[at] = 0.0;
  }
  if (full < lines) {
    pack<layout, scale>(lines - full, depth, source + full * line_stride, line_stride, step_stride,
                        to + full / width * stride, stride, alpha);
  }
}

// The copies of a record or of the SSE2 kernels, over the four ways an operand can be stored.
template <Layout layout>
void copy_a_n(const int* m, const int* k, const double* a, const int* lda, double* to,
              const int* stride, const double* alpha) {
  pack_major<layout, true>(*m, *k, a, 1, *lda, to, *stride, *alpha);
}

template <Layout layout>
void copy_a_t(const int* m, const int* k, const double* a, const int* lda, double* to,
              const int* stride, const double* alpha) {
  pack_major<layout, true>(*m, *k, a, *lda, 1, to, *stride, *alpha);
}

template <Layout layout>
void copy_b_n(const int* k, const int* n, const double* b, const int* ldb, double* to,
              const int* stride, const double*) {
  pack_major<layout, false>(*n, *k, b, *ldb, 1, to, *stride, 1.0);
}

template <Layout layout>
void copy_b_t(const int* k, const int* n, const double* b, const int* ldb, double* to,
              const int* stride, const double*) {
  pack_major<layout, false>(*n, *k, b, 1, *ldb, to, *stride, 1.0);
}

}  // namespace zor::blas::ZOR_VARIANT::panels
