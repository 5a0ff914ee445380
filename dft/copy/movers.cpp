#include "dft/copy/movers.h"

#include <algorithm>
#include <cstring>

namespace zor::dft::ZOR_VARIANT {
namespace {

template <std::size_t Item>
struct alignas(Item) Bytes {
  unsigned char bytes[Item];
};

// The block is walked in tiles of `tile` items of each vector, so that a transposition reads and
// writes whole cache lines on both sides.
template <std::size_t Item>
void move(const void* from_block, void* to_block, const DftBlockMove& m) {
  using T = Bytes<Item>;
  const auto* from = static_cast<const unsigned char*>(from_block);
  auto* to = static_cast<unsigned char*>(to_block);
  const auto copy = [&](std::ptrdiff_t from_at, std::ptrdiff_t to_at) {
    std::memcpy(to + to_at * std::ptrdiff_t{Item}, from + from_at * std::ptrdiff_t{Item}, Item);
  };
  if (m.from_stride == 1 && m.to_stride == 1) {
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
      std::memmove(to + j * m.to_distance * std::ptrdiff_t{Item},
                   from + j * m.from_distance * std::ptrdiff_t{Item}, m.n * sizeof(T));
    }
    return;
  }
  constexpr std::ptrdiff_t tile = 64 / Item > 4 ? 64 / Item : 4;
  for (std::ptrdiff_t i0 = 0; i0 < m.n; i0 += tile) {
    const std::ptrdiff_t i_end = std::min(m.n, i0 + tile);
    for (std::ptrdiff_t j = 0; j < m.count; ++j) {
      std::ptrdiff_t from_at = i0 * m.from_stride + j * m.from_distance;
      std::ptrdiff_t to_at = i0 * m.to_stride + j * m.to_distance;
      for (std::ptrdiff_t i = i0; i < i_end; ++i) {
        copy(from_at, to_at);
        from_at += m.from_stride;
        to_at += m.to_stride;
      }
    }
  }
}

}  // namespace

constinit const DftMovers dft_movers = {move<4>, move<8>, move<16>};

}  // namespace zor::dft::ZOR_VARIANT
