// The SSE variants' block copy, zero fill and fills of 1- to 16-byte values. Bulk stores are
// aligned 16-byte stores, 64 bytes per step; heads and tails are a few overlapping narrow stores.
// Regions that are large against the largest cache bypass it with streaming stores, fenced.
#include <cstdint>
#include <cstring>

#include "primitives/block_pieces.h"
#include "primitives/kernels.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/bytes.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using Block = simd::Block<16>;
using simd::stream;

Block load(const Byte* s) { return Block::load_aligned(s); }
Block loadu(const Byte* s) { return Block::load(s); }
void store(Byte* d, Block v) { simd::store_aligned(d, v); }
void storeu(Byte* d, Block v) { simd::store(d, v); }

// Reads one byte of every `line` bytes, so that a following copy reads from the cache.
void touch(const Byte* s, std::int32_t from, std::int32_t to, std::int32_t line) {
  const volatile Byte* source = s;
  for (std::int32_t k = from; k < to; k += line) (void)source[k];
}

void touch_down(const Byte* s, std::int32_t bytes, std::int32_t line) {
  const volatile Byte* source = s;
  for (std::int32_t k = bytes - line; k >= 0; k -= line) (void)source[k];
}

// ---- Fills

// A value repeated over 16 bytes, in phase with the address that the next store starts at.
struct Pattern {
  alignas(16) Byte bytes[16];

  Pattern(const void* value, int size) {
    for (int k = 0; k < 16; k += size) std::memcpy(bytes + k, value, std::size_t(size));
  }
  // The pattern as seen `by` bytes further on.
  Pattern rotated(int by) const {
    Pattern next = *this;
    for (int k = 0; k < 16; ++k) next.bytes[k] = bytes[(k + by) & 15];
    return next;
  }
  Block vector() const { return load(bytes); }
  void put(Byte* d, int width) const { std::memcpy(d, bytes, std::size_t(width)); }
};

// Fewer than 16 bytes: two overlapping 8- or 4-byte stores, or single bytes. Element fills pass
// whole elements, so the overlaps stay in phase.
void fill_tail(const Pattern& p, Byte* d, std::int64_t n) {
  for (const int width : {8, 4}) {
    if (n >= width) {
      if (n > width) p.put(d, width);
      p.put(d + n - width, width);
      return;
    }
  }
  if (n == 2) return p.put(d, 2);
  for (int k = 0; k < n; ++k) d[k] = p.bytes[k];
}

// From a 16-byte boundary.
void fill_aligned(const Pattern& p, Byte* d, std::int64_t n) {
  const Block v = p.vector();
  for (; n >= 64; n -= 64, d += 64) {
    store(d, v), store(d + 16, v), store(d + 32, v), store(d + 48, v);
  }
  for (; n >= 16; n -= 16, d += 16) store(d, v);
  if (n > 0) fill_tail(p, d, n);
}

void fill_streaming(const Pattern& p, Byte* d, std::int64_t n) {
  const Block v = p.vector();
  for (; n >= 16; n -= 16, d += 16) stream(d, v);
  simd::store_fence();
  if (n > 0) fill_tail(p, d, n);
}

// Bytes: the head up to a 16-byte boundary by its bits, then streaming when more than 512 KiB
// remain and they fill the largest cache.
void* fill_bytes(Byte value, void* to, std::int32_t bytes, VrxCacheLookup lookup) {
  const Pattern p(&value, 1);
  auto* d = static_cast<Byte*>(to);
  std::int64_t n = bytes;
  if (n < 16) {
    fill_tail(p, d, n);
    return to;
  }
  if (const int misaligned = offset(d, 16)) {
    const int head = 16 - misaligned;
    for (const int width : {1, 2, 4, 8}) {
      if (head & width) p.put(d, width), d += width;
    }
    n -= head;
    if (n == 0) return to;
  }
  if (n > 0x80000) {
    const std::int32_t cache = lookup();
    if (cache != -1 && n >= cache) {
      fill_streaming(p, d, n);
      return to;
    }
  }
  fill_aligned(p, d, n);
  return to;
}

// Elements of 2, 4, 8 or 16 bytes. An element-aligned destination keeps the 16-byte pattern in
// phase. One half an element off the grid, the first and the last element are stored whole and
// the rest, between them, runs on the grid with the pattern rotated by half an element; further
// off, every element is stored singly.
template <int E>
void* fill_elements(const Pattern& value, void* to, std::int32_t count, VrxCacheLookup lookup) {
  constexpr std::int32_t large = 0x100000 / E;  // 1 MiB of elements
  constexpr int half = E / 2;
  Pattern p = value;
  auto* d = static_cast<Byte*>(to);
  std::int64_t m = count;
  if (offset(d, half < 2 ? 2 : half)) {
    for (std::int64_t k = 0; k < m; ++k) p.put(d + k * E, E);
    return to;
  }
  if (E > 2 && offset(d, E) == half) {
    p.put(d, E);
    p.put(d + (m - 1) * E, E);
    p = p.rotated(half);
    d += half;
    if (--m == 0) return to;
  }
  if (m > large) {
    for (; offset(d, 16); d += E) {
      p.put(d, E);
      if (--m == 0) return to;
    }
    const std::int32_t cache = lookup();
    if (cache != -1 && m * E > cache) {
      fill_streaming(p, d, m * E);
      return to;
    }
    fill_aligned(p, d, m * E);
    return to;
  }
  std::int64_t n = m * E;
  if (n < 16) {
    fill_tail(p, d, n);
    return to;
  }
  if (const int misaligned = offset(d, 16)) {
    storeu(d, p.vector());
    d += 16 - misaligned;
    n -= 16 - misaligned;
  }
  fill_aligned(p, d, n);
  return to;
}

void* zero_blocks(void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  return fill_bytes(0, dst, bytes, lookup);
}

void* fill8(std::int32_t value, void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  return fill_bytes(static_cast<Byte>(value), dst, bytes, lookup);
}

void* fill16(std::int32_t value, void* dst, std::int32_t count, VrxCacheLookup lookup) {
  const auto element = static_cast<std::uint16_t>(value);
  return fill_elements<2>(Pattern(&element, 2), dst, count, lookup);
}

void* fill32(std::uint32_t value, void* dst, std::int32_t count, VrxCacheLookup lookup) {
  return fill_elements<4>(Pattern(&value, 4), dst, count, lookup);
}

}  // namespace

// Shared with the AVX2 and AVX variants, whose 8- and 16-byte pattern fills take these steps.
void* fill64_pattern(std::uint64_t value, void* dst, std::int32_t count, VrxCacheLookup lookup) {
  return fill_elements<8>(Pattern(&value, 8), dst, count, lookup);
}

void* fill128_pattern(std::uint64_t low, std::uint64_t high, void* dst, std::int32_t count,
                      VrxCacheLookup lookup) {
  const std::uint64_t element[2] = {low, high};
  return fill_elements<16>(Pattern(element, 16), dst, count, lookup);
}

namespace {

// ---- The SSE4.2 and SSSE3 copy

// Fewer than 64 bytes: 32, 16, 8 and 4 by the bits of n in 8-byte moves, then the last n mod 4
// bytes from the top down.
void copy_small(const Byte* s, Byte* d, std::int32_t n) {
  for (const int width : {32, 16, 8, 4}) {
    if (!(n & width)) continue;
    for (int k = 0; k < width; k += 8) move(d + k, s + k, width < 8 ? width : 8);
    s += width, d += width;
  }
  for (int k = (n & 3) - 1; k >= 0; --k) d[k] = s[k];
}

// Both pointers on 16-byte boundaries. The direction keeps the loads clear of stores that match
// them in the low twelve address bits.
void copy_aligned(const Byte* s, Byte* d, std::int32_t n) {
  const int delta = offset(s, 4096) - offset(d, 4096);
  const std::int32_t blocks = n & ~63, rest = n & 63;
  if ((delta >= 1 && delta <= 160) || delta < -3936) {
    for (std::int32_t k = 0; k < blocks; k += 64) {
      for (int j = 0; j < 64; j += 16) store(d + k + j, load(s + k + j));
    }
    std::int32_t at = blocks;
    for (const int width : {32, 16, 8, 4, 2, 1}) {
      if (!(rest & width)) continue;
      for (int j = 0; j < width; j += 16) move(d + at + j, s + at + j, width < 16 ? width : 16);
      at += width;
    }
    return;
  }
  std::int32_t top = n;
  for (const int width : {1, 2, 4, 8, 16, 32}) {
    if (!(rest & width)) continue;
    top -= width;
    for (int j = width - (width < 16 ? width : 16); j >= 0; j -= 16) {
      move(d + top + j, s + top + j, width < 16 ? width : 16);
    }
  }
  for (; top > 0; top -= 64) {
    for (int j = 48; j >= 0; j -= 16) store(d + top - 64 + j, load(s + top - 64 + j));
  }
}

// A source 4, 8 or 12 bytes past a 16-byte boundary, read with aligned loads.
template <int O>
std::int32_t copy_shifted(const Byte*& s, Byte*& d, std::int32_t n) {
  const Byte* base = s - O;
  for (; n >= 80; n -= 64, s += 64, d += 64, base += 64) {
    Block a[5];
    for (int k = 0; k < 5; ++k) a[k] = load(base + 16 * k);
    for (int k = 0; k < 4; ++k) store(d + 16 * k, simd::shifted_join<O>(a[k], a[k + 1]));
  }
  return n;
}

// The destination on a 16-byte boundary, the source not.
void copy_unaligned_source(const Byte* s, Byte* d, std::int32_t n) {
  if (offset(s, 4) == 0) {
    store(d, loadu(s));
    s += 16, d += 16, n -= 16;
    switch (offset(s, 16)) {
      case 4: n = copy_shifted<4>(s, d, n); break;
      case 8: n = copy_shifted<8>(s, d, n); break;
      default: n = copy_shifted<12>(s, d, n); break;
    }
  }
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    for (int j = 0; j < 64; j += 16) store(d + j, loadu(s + j));
  }
  copy_small(s, d, n);
}

using SmallCopy = void (*)(const Byte* s, Byte* d, std::int32_t n);

// Chunks of 256 KiB whose source is read ahead a line at a time, streamed to the destination.
void copy_streaming(const Byte* s, Byte* d, std::int32_t n, std::int32_t chunk, std::int32_t line,
                    SmallCopy rest) {
  for (; n >= chunk; n -= chunk, s += chunk, d += chunk) {
    touch(s, 0, chunk, line);
    for (std::int32_t k = 0; k < chunk; k += 16) stream(d + k, loadu(s + k));
  }
  touch_down(s, n, line);
  for (; n >= 16; n -= 16, s += 16, d += 16) stream(d, loadu(s));
  simd::store_fence();
  if (n > 0) rest(s, d, n);
}

// Below 64 bytes the small copy does it all; else an unaligned 16-byte move covers the head up to
// the destination's next 16-byte boundary. True when nothing is left.
bool copy_head(const Byte*& s, Byte*& d, std::int32_t& n, SmallCopy small) {
  if (n >= 64) {
    if (const int misaligned = offset(d, 16)) {
      storeu(d, loadu(s));
      const int head = 16 - misaligned;
      s += head, d += head, n -= head;
    }
    if (n >= 64) return false;
  }
  small(s, d, n);
  return true;
}

void* copy_blocks_sse4(const void* src, void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  const auto* s = static_cast<const Byte*>(src);
  auto* d = static_cast<Byte*>(dst);
  std::int32_t n = bytes;
  if (copy_head(s, d, n, copy_small)) return dst;
  if (d != dst && offset(s, 16) == 0) {
    copy_aligned(s, d, n);
    return dst;
  }
  if (n >= 0x100000) {
    const std::int32_t cache = lookup();
    if (cache != -1 && n >= cache / 2) {
      copy_streaming(s, d, n, 0x40000, 64, copy_small);
      return dst;
    }
  }
  offset(s, 16) ? copy_unaligned_source(s, d, n) : copy_aligned(s, d, n);
  return dst;
}

// ---- The SSE2 copy

// Fewer than 64 bytes: below 4, the bytes from the top down; else four-byte words on the
// destination's four-byte grid from the top down, the last and the first four bytes overlapping.
void copy_words(const Byte* s, Byte* d, std::int32_t n) {
  if (n < 4) {
    for (std::int32_t k = n - 1; k >= 0; --k) d[k] = s[k];
    return;
  }
  move(d + n - 4, s + n - 4, 4);
  std::int32_t last = -1;
  for (std::int32_t p = n - offset(d + n, 4) - 4; p >= 0; p -= 4) move(d + p, s + p, 4), last = p;
  if (last != 0) move(d, s, 4);
}

// `aligned_loads` is false after a destination head: the assembled stores run whatever the
// source's alignment has become.
void copy_body_sse2(const Byte* s, Byte* d, std::int32_t n, bool aligned_loads) {
  if (aligned_loads && offset(s, 16) == 0) {
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      for (int j = 0; j < 64; j += 16) store(d + j, load(s + j));
    }
    for (; n >= 16; n -= 16, s += 16, d += 16) store(d, load(s));
  } else {
    // Each store from two 8-byte loads, or four 4-byte ones off the 8-byte grid.
    const bool words = offset(s, 8) == 4;
    for (; n >= 64; n -= 64, s += 64, d += 64) {
      for (int j = 0; j < 64; j += 16) {
        alignas(16) Byte piece[16];
        for (int k = 0; k < 16; k += words ? 4 : 8)
          std::memcpy(piece + k, s + j + k, words ? 4 : 8);
        store(d + j, load(piece));
      }
    }
  }
  copy_words(s, d, n);
}

void* copy_blocks_sse2(const void* src, void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  const auto* s = static_cast<const Byte*>(src);
  auto* d = static_cast<Byte*>(dst);
  std::int32_t n = bytes;
  if (copy_head(s, d, n, copy_words)) return dst;
  if (n > 0x20000) {
    const std::int32_t cache = lookup();
    if (cache != -1 && n >= cache / 2) {
      copy_streaming(s, d, n, 0x40000, 32, copy_words);
      return dst;
    }
    copy_body_sse2(s, d, n, true);
    return dst;
  }
  copy_body_sse2(s, d, n, d == dst);
  return dst;
}

}  // namespace

constinit const VrxBlockMemory block_memory = {
    .copy = this_variant >= Variant::v6 ? copy_blocks_sse2 : copy_blocks_sse4,
    .zero = zero_blocks,
    .fill8 = fill8,
    .fill16 = fill16,
    .fill32 = fill32,
    .fill64 = fill64_pattern,
    .fill128 = fill128_pattern,
    .copy_large = this_variant >= Variant::v6 ? copy_blocks_sse2 : copy_blocks_sse4,
    .copy_large_from = INT32_MAX,
    .fill8_large = fill8,
    .zero_large = zero_blocks,
    .fill_large_above = INT32_MAX,
};

}  // namespace zor::primitives::ZOR_VARIANT
