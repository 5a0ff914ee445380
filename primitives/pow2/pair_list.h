// The bit reversal of a block of N = 2^p elements by the pair list of its middle indices. With
// H = N/2 and e = t H + 2i + s (top bit t, bottom bit s), rev(e) = s H + 2 rev(i) + t, so a pair
// (4i, 4 rev i) moves eight elements and a self-reversed 4i two. The pairs end at a first word 0,
// which stands for the self-reversed index 0; the other self-reversed indices follow it up to the
// next 0. Elements are moved whole and never looked at.
#pragma once

#ifndef ZOR_VARIANT
#error "This header belongs to the sources compiled for each variant."
#endif

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zor::primitives::ZOR_VARIANT {

// In place; a block of fewer than four elements is its own reversal.
template <class E>
void reverse_block(E* x, std::ptrdiff_t count, const std::uint32_t* list) {
  if (count < 4) return;
  const std::ptrdiff_t H = count / 2;
  for (; list[0] != 0; list += 2) {
    const std::ptrdiff_t a = 2 * (list[0] / 4), b = 2 * (list[1] / 4);
    const E a0 = x[a], a1 = x[a + 1], a2 = x[H + a], a3 = x[H + a + 1];
    const E b0 = x[b], b1 = x[b + 1], b2 = x[H + b], b3 = x[H + b + 1];
    x[b] = a0, x[a] = b0, x[b + 1] = a2, x[a + 1] = b2;
    x[H + b] = a1, x[H + a] = b1, x[H + b + 1] = a3, x[H + a + 1] = b3;
  }
  for (std::ptrdiff_t a = 0;;) {
    std::swap(x[a + 1], x[H + a]);
    if (*++list == 0) break;
    a = 2 * (*list / 4);
  }
}

// From `src` into `dst`, which do not overlap; below eight elements without the list.
template <class E>
void reverse_block(const E* src, E* dst, std::ptrdiff_t count, const std::uint32_t* list) {
  if (count < 8) {
    dst[0] = src[0];
    dst[count - 1] = src[count - 1];
    if (count == 4) dst[1] = src[2], dst[2] = src[1];
    return;
  }
  const std::ptrdiff_t H = count / 2;
  // The four elements of middle index a/2 from those of b/2.
  const auto take = [src, dst, H](std::ptrdiff_t a, std::ptrdiff_t b) {
    dst[a] = src[b], dst[a + 1] = src[H + b];
    dst[H + a] = src[b + 1], dst[H + a + 1] = src[H + b + 1];
  };
  for (; list[0] != 0; list += 2) {
    const std::ptrdiff_t a = 2 * (list[0] / 4), b = 2 * (list[1] / 4);
    take(a, b);
    take(b, a);
  }
  for (std::ptrdiff_t a = 0;;) {
    take(a, a);
    if (*++list == 0) break;
    a = 2 * (*list / 4);
  }
}

}  // namespace zor::primitives::ZOR_VARIANT
