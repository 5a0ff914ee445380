#include "dft/copy/movers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "dft/copy/strided.h"
#include "service/variant.h"
#include "simd/memory.h"
#include "simd/shuffle.h"
#include "simd/staging.h"

namespace zor::dft::ZOR_VARIANT {
namespace {

using V = simd::Pack<float>;

constexpr std::uintptr_t line_bytes = 64;

// Asks for a line to be written. Every AVX-512 processor can ask for it exclusively, so that a
// line that another core holds changes hands once; the others ask to read it.
ZOR_INLINE void line_for_writing(const unsigned char* line) {
  if constexpr (this_variant == Variant::v1) {
    __asm__ volatile("prefetchw %0" ::"m"(*line));
  } else {
    simd::prefetch(line);
  }
}

void lines_for_writing(const void* start, std::size_t bytes) {
  const auto* end = static_cast<const unsigned char*>(start) + bytes;
  const auto first = reinterpret_cast<std::uintptr_t>(start) & ~(line_bytes - 1);
  for (auto line = reinterpret_cast<const unsigned char*>(first); line < end; line += line_bytes) {
    line_for_writing(line);
  }
}

template <std::size_t Item>
void copy_item(const unsigned char* from, unsigned char* to) {
  std::memcpy(to, from, Item);
}

// Item (i, j) from from + (i * from_stride + j) and to to + (j * to_distance + i), in items, of a
// block whose count, or n when Across, is Width: the longer side runs outside and each of its steps
// copies Width items, one run of them on the narrow side.
template <std::size_t Item, int Width, bool Across>
void narrow_block(const unsigned char* from, unsigned char* to, std::ptrdiff_t length,
                  std::ptrdiff_t from_stride, std::ptrdiff_t to_distance) {
  const auto item = [](std::ptrdiff_t at) { return at * std::ptrdiff_t{Item}; };
  for (std::ptrdiff_t k = 0; k < length; ++k) {
    ZOR_UNROLL
    for (std::ptrdiff_t w = 0; w < Width; ++w) {
      const std::ptrdiff_t i = Across ? w : k;
      const std::ptrdiff_t j = Across ? k : w;
      copy_item<Item>(from + item(i * from_stride + j), to + item(j * to_distance + i));
    }
  }
}

// The same where n or count is a width below `side` that has a copy of its own: false otherwise.
template <std::size_t Item, int... Widths>
bool narrow(std::integer_sequence<int, Widths...>, const unsigned char* from, unsigned char* to,
            std::ptrdiff_t n, std::ptrdiff_t count, std::ptrdiff_t from_stride,
            std::ptrdiff_t to_distance) {
  const auto one = [&]<int Width>() {
    if (count == Width) {
      narrow_block<Item, Width, false>(from, to, n, from_stride, to_distance);
    } else if (n == Width) {
      narrow_block<Item, Width, true>(from, to, count, from_stride, to_distance);
    } else {
      return false;
    }
    return true;
  };
  return (one.template operator()<Widths + 1>() || ...);
}

// Item (i, j) from from + (i * from_stride + j) and to to + (j * to_distance + i), in items: the
// block is read in squares of as many items as a vector holds, transposed in registers and written
// as whole vectors.
template <std::size_t Item>
void transpose_block(const unsigned char* from, unsigned char* to, std::ptrdiff_t n,
                     std::ptrdiff_t count, std::ptrdiff_t from_stride, std::ptrdiff_t to_distance,
                     bool source_rewritten) {
  constexpr int lanes = Item / sizeof(float);
  constexpr std::ptrdiff_t side = V::lanes / lanes;
  const auto item = [](std::ptrdiff_t at) { return at * std::ptrdiff_t{Item}; };
  // A block narrower than a square has no squares: its few columns, or rows, run unrolled.
  constexpr int narrow_widths = std::min<int>(side - 1, 4);
  if (narrow<Item>(std::make_integer_sequence<int, narrow_widths>{}, from, to, n, count,
                   from_stride, to_distance)) {
    return;
  }
  const std::ptrdiff_t full_n = n / side * side;
  const std::ptrdiff_t full_count = count / side * side;
  // Byte steps from one read row, and from one written vector, to the next.
  const std::ptrdiff_t row_step = item(from_stride);
  const std::ptrdiff_t vector_step = item(to_distance);
  // The square whose first read item is at `in` and whose first written one is at `out`.
  const auto square = [=](const unsigned char* in, unsigned char* out) {
    V rows[side];
    for (std::ptrdiff_t r = 0; r < side; ++r) {
      rows[r] = V::load(reinterpret_cast<const float*>(in + r * row_step));
    }
    simd::transpose<lanes>(rows);
    for (std::ptrdiff_t c = 0; c < side; ++c) {
      simd::store(reinterpret_cast<float*>(out + c * vector_step), rows[c]);
    }
  };
  // The shorter side runs inside, so that the lines along the longer one are finished in one visit.
  // Read lines that lie a stride apart are asked for a few squares ahead, where the prefetchers do
  // not look: as the squares of a row of them reach a line, the same line of the `side` rows that
  // come `ahead` later, and last the line of their last item.
  constexpr std::ptrdiff_t ahead = 16;
  constexpr std::ptrdiff_t line_items = std::max<std::ptrdiff_t>(side, line_bytes / Item);
  const auto ask = [=](const unsigned char* line) {
    if (source_rewritten) {
      line_for_writing(line);
    } else {
      simd::prefetch(line);
    }
  };
  if (full_n < full_count) {
    for (std::ptrdiff_t j0 = 0; j0 < full_count; j0 += side) {
      for (std::ptrdiff_t i0 = 0; i0 < full_n; i0 += side) {
        square(from + i0 * row_step + item(j0), to + j0 * vector_step + item(i0));
      }
    }
  } else {
    // Squares along the rows write vectors a square's worth of vectors apart: each square's are
    // addressed from its own first one, which the compiler would otherwise reach from the square
    // before's through a chain of adds, one a vector.
    const auto square_at = [=](const unsigned char* in, unsigned char* out) {
      simd::keep_in_register(out);
      square(in, out);
    };
    const std::ptrdiff_t square_in = item(side);
    const std::ptrdiff_t square_out = side * vector_step;
    const std::ptrdiff_t line_in = item(line_items);
    const std::ptrdiff_t line_out = line_items * vector_step;
    for (std::ptrdiff_t i0 = 0; i0 < full_n; i0 += side) {
      const unsigned char* in = from + i0 * row_step;
      unsigned char* out = to + item(i0);
      std::ptrdiff_t left = full_count;
      if (i0 + ahead + side <= n) {
        const unsigned char* later = in + ahead * row_step;
        for (; left >= line_items; left -= line_items) {
          // Asked for from a pointer of its own, so that the rows ahead are reached through the
          // same row steps as the rows read.
          simd::keep_in_register(later);
          ZOR_UNROLL
          for (std::ptrdiff_t r = 0; r < side; ++r) ask(later + r * row_step);
          ZOR_UNROLL
          for (std::ptrdiff_t k = 0; k < line_items / side; ++k) {
            square_at(in + k * square_in, out + k * square_out);
          }
          later += line_in;
          in += line_in;
          out += line_out;
        }
        const unsigned char* last = from + (i0 + ahead) * row_step + item(count - 1);
        ZOR_UNROLL
        for (std::ptrdiff_t r = 0; r < side; ++r) ask(last + r * row_step);
      }
      for (; left > 0; left -= side, in += square_in, out += square_out) square_at(in, out);
    }
  }
  // The edges, item by item.
  if (full_n == n && full_count == count) return;
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const std::ptrdiff_t j_first = i < full_n ? full_count : 0;
    for (std::ptrdiff_t j = j_first; j < count; ++j) {
      copy_item<Item>(from + item(i * from_stride + j), to + item(j * to_distance + i));
    }
  }
}

// The block is walked in tiles of `tile` items of each vector, so that a transposition reads and
// writes whole cache lines on both sides.
template <std::size_t Item>
void move(const void* from_block, void* to_block, const DftBlockMove& m) {
  const auto* from = static_cast<const unsigned char*>(from_block);
  auto* to = static_cast<unsigned char*>(to_block);
  const auto item = [](std::ptrdiff_t at) { return at * std::ptrdiff_t{Item}; };
  if (m.n < 1 || m.count < 1) return;  // An empty block; a negative length is no byte count.
  if (m.from_stride == 1 && m.to_stride == 1) {
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
      std::memmove(to + item(j * m.to_distance), from + item(j * m.from_distance), item(m.n));
    }
    return;
  }
  // A move is the same with the roles of the items in a vector and of the vectors exchanged.
  if constexpr (V::lanes * sizeof(float) > Item) {
    if (m.from_distance == 1 && m.to_stride == 1 && from != to) {
      return transpose_block<Item>(from, to, m.n, m.count, m.from_stride, m.to_distance,
                                   m.source_rewritten);
    }
    if (m.from_stride == 1 && m.to_distance == 1 && from != to) {
      return transpose_block<Item>(from, to, m.count, m.n, m.from_distance, m.to_stride,
                                   m.source_rewritten);
    }
  }
  constexpr std::ptrdiff_t tile = std::max<std::ptrdiff_t>(64 / Item, 4);
  for (std::ptrdiff_t i0 = 0; i0 < m.n; i0 += tile) {
    const std::ptrdiff_t i_end = std::min(m.n, i0 + tile);
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
      std::ptrdiff_t from_at = i0 * m.from_stride + j * m.from_distance;
      std::ptrdiff_t to_at = i0 * m.to_stride + j * m.to_distance;
      for (std::ptrdiff_t i = i0; i < i_end; ++i) {
        copy_item<Item>(from + item(from_at), to + item(to_at));
        from_at += m.from_stride;
        to_at += m.to_stride;
      }
    }
  }
}

}  // namespace

constinit const DftMovers dft_movers = {move<4>, move<8>, move<16>, lines_for_writing};

template <DftCopyKind Kind>
void zor_dft_copy_strided(std::ptrdiff_t n, const void* from, std::ptrdiff_t from_stride, void* to,
                          std::ptrdiff_t to_stride) {
  move<dft_copy_item_bytes<Kind>>(from, to, {n, 1, from_stride, 0, to_stride, 0});
}

template DftStridedCopy zor_dft_copy_strided<DftCopyKind::s>;
template DftStridedCopy zor_dft_copy_strided<DftCopyKind::d>;
template DftStridedCopy zor_dft_copy_strided<DftCopyKind::c>;
template DftStridedCopy zor_dft_copy_strided<DftCopyKind::z>;

}  // namespace zor::dft::ZOR_VARIANT
