// The AVX2 and AVX variants' byte copies and fills: 32-byte blocks below 32768 bytes, string moves
// from there on, and fills that stream past the largest cache above 2 MiB.
#include <cstdint>
#include <cstring>

#include "primitives/block_pieces.h"
#include "primitives/kernels.h"
#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/bytes.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using Wide = simd::Block<32>;
using Narrow = simd::Block<16>;

Wide load32(const Byte* s) { return Wide::load(s); }
void store32(Byte* d, Wide v) { simd::store(d, v); }
void store32_aligned(Byte* d, Wide v) { simd::store_aligned(d, v); }
Narrow load16(const Byte* s) { return Narrow::load(s); }
void store16_aligned(Byte* d, Narrow v) { simd::store_aligned(d, v); }

// Pieces by the bits of n, from `largest` down to one byte.
void copy_pieces(const Byte* s, Byte* d, std::int32_t n, int largest) {
  for (int width = largest; width >= 1; width /= 2) {
    if (n & width) move(d, s, width), s += width, d += width;
  }
}

// The AVX2 copy below 32768 bytes.
void copy_bytes_short(const Byte* s, Byte* d, std::int32_t n) {
  if (n < 128) return copy_pieces(s, d, n, 64);
  if (n >= 891) {
    // Single bytes up to the destination's 16-byte boundary.
    for (int head = -offset(d, 16) & 15; head > 0; --head, --n) *d++ = *s++;
  }
  for (; n >= 32; n -= 32, s += 32, d += 32) {
    store32(d, Wide::of_halves(load16(s), load16(s + 16)));
  }
  for (; n >= 8; n -= 8, s += 8, d += 8) move(d, s, 8);
  for (; n > 0; --n) *d++ = *s++;
}

// The AVX copy below 32768 bytes: aligned to the destination's 32-byte boundary, forward in
// 256-byte steps, or from the end down in 64-byte steps from 16384 bytes on.
void copy_blocks(const Byte* s, Byte* d, std::int32_t n) {
  if (n < 256) return copy_pieces(s, d, n, 128);
  if (const int misaligned = offset(d, 32)) {
    store32(d, load32(s));
    const int head = 32 - misaligned;
    s += head, d += head, n -= head;
  }
  if (n >= 16384) {
    if (n & 63) {
      store32(d + n - 32, load32(s + n - 32));
      store32(d + n - 64, load32(s + n - 64));
      n &= ~63;
    }
    const bool aligned = offset(s, 32) == 0;
    for (std::int32_t top = n - 64; top >= 0; top -= 64) {
      for (int j = 48; j >= 0; j -= 16) {
        const Narrow v = aligned ? Narrow::load_aligned(s + top + j) : load16(s + top + j);
        store16_aligned(d + top + j, v);
      }
    }
    return;
  }
  if (offset(s, 16) == 0) {
    for (; n >= 256; n -= 256, s += 256, d += 256) {
      for (int j = 0; j < 256; j += 32) store32_aligned(d + j, load32(s + j));
    }
    return copy_pieces(s, d, n, 128);
  }
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    for (int j = 0; j < 64; j += 16) store16_aligned(d + j, load16(s + j));
  }
  copy_pieces(s, d, n, 32);
}

// String moves of the widest unit that the relative alignment allows, run forward whatever the
// direction flag says; the flag is as it was on return.
void copy_movs(const Byte* s, Byte* d, std::int32_t bytes) {
  simd::forward_strings([&] {
    std::uintptr_t n = static_cast<std::uint32_t>(bytes);
    const auto relative =
        (reinterpret_cast<std::uintptr_t>(d) - reinterpret_cast<std::uintptr_t>(s)) & 3;
    if (relative == 0 || relative == 2) {
      const int unit = relative == 0 ? 4 : 2;
      if (offset(d, 2)) *d++ = *s++, --n;
      if (unit == 4 && offset(d, 4)) std::memcpy(d, s, 2), d += 2, s += 2, n -= 2;
      simd::move_string(d, s, n / unit, unit);
      if (unit == 4 && n & 2) std::memcpy(d, s, 2), d += 2, s += 2;
      if (n & 1) *d = *s;
    } else {
      simd::move_string(d, s, n, 1);
    }
  });
}

// ---- Fills

// Pieces by the bits of n, from 128 bytes down to one.
void fill_pieces(Wide v, Byte* d, std::int32_t n) {
  alignas(32) Byte pattern[32];
  store32(pattern, v);
  for (int width = 128; width >= 1; width /= 2) {
    if (!(n & width)) continue;
    if (width >= 32) {
      for (int j = 0; j < width; j += 32) store32(d + j, v);
    } else {
      std::memcpy(d, pattern, std::size_t(width));
    }
    d += width;
  }
}

// `downward` takes regions of 32768 bytes and more from the end in 64-byte steps.
void fill_blocks(Wide v, Byte* d, std::int32_t n, bool downward) {
  if (n < 256) return fill_pieces(v, d, n);
  if (const int misaligned = offset(d, 32)) {
    store32(d, v);
    d += 32 - misaligned, n -= 32 - misaligned;
  }
  if (downward && n >= 32768) {
    if (n & 63) {
      store32(d + n - 32, v), store32(d + n - 64, v);
      n &= ~63;
    }
    const Narrow half = v.low();
    for (std::int32_t top = n - 64; top >= 0; top -= 64) {
      for (int j = 48; j >= 0; j -= 16) store16_aligned(d + top + j, half);
    }
    return;
  }
  for (; n >= 256; n -= 256, d += 256) {
    for (int j = 224; j >= 0; j -= 32) store32_aligned(d + j, v);
  }
  fill_pieces(v, d, n);
}

// Elements of 2 or 4 bytes on their own grid keep the 32-byte pattern in phase; off it, each is
// stored singly.
template <int E>
void fill_elements(Wide v, void* dst, std::int32_t count) {
  auto* d = static_cast<Byte*>(dst);
  if (offset(d, E)) {
    for (std::int32_t k = 0; k < count; ++k) std::memcpy(d + k * E, &v, E);
    return;
  }
  fill_blocks(v, d, count * E, true);
}

void* fill16(std::int32_t value, void* dst, std::int32_t count, VrxCacheLookup) {
  fill_elements<2>(Wide::of_pairs(static_cast<std::uint16_t>(value)), dst, count);
  return dst;
}

void* fill32(std::uint32_t value, void* dst, std::int32_t count, VrxCacheLookup) {
  fill_elements<4>(Wide::of_words(value), dst, count);
  return dst;
}

void* zero_string(void* dst, std::int32_t bytes, VrxCacheLookup) {
  simd::zero_string(dst, static_cast<std::uint32_t>(bytes));
  return dst;
}

void* fill8(std::int32_t value, void* dst, std::int32_t bytes, VrxCacheLookup) {
  fill_blocks(Wide::of_bytes(static_cast<std::uint8_t>(value)), static_cast<Byte*>(dst), bytes,
              true);
  return dst;
}

void* zero_blocks(void* dst, std::int32_t bytes, VrxCacheLookup) {
  fill_blocks(Wide::zero(), static_cast<Byte*>(dst), bytes, false);
  return dst;
}

// Above 2 MiB and past the largest cache: an ordinary 64-byte head, streaming stores of 128 bytes
// a step and a streamed 32- and 16-byte tail, the last bytes ordinary, then the fence.
void fill_large(Wide v, Byte* d, std::int32_t n, VrxCacheLookup lookup, bool zero) {
  const std::int32_t cache = n > 0x200000 ? lookup() : -1;
  if (cache <= 0 || n <= cache) return fill_blocks(v, d, n, !zero);
  if (const int misaligned = offset(d, 64)) {
    store32(d, v), store32(d + 32, v);
    d += 64 - misaligned, n -= 64 - misaligned;
  }
  auto stream = [&](int at) { simd::stream(d + at, v); };
  std::int32_t blocks = n & ~63;
  for (; blocks >= 128; blocks -= 128, d += 128) stream(0), stream(32), stream(64), stream(96);
  if (blocks) stream(0), stream(32), d += 64;
  if (n & 32) stream(0), d += 32;
  if (n & 16) simd::stream(d, v.low()), d += 16;
  alignas(32) Byte pattern[32];
  store32(pattern, v);
  for (const int width : {8, 4, 2, 1}) {
    if (n & width) std::memcpy(d, pattern, std::size_t(width)), d += width;
  }
  simd::store_fence();
}

void* fill8_large(std::int32_t value, void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  fill_large(Wide::of_bytes(static_cast<std::uint8_t>(value)), static_cast<Byte*>(dst), bytes,
             lookup, false);
  return dst;
}

void* zero_large(void* dst, std::int32_t bytes, VrxCacheLookup lookup) {
  fill_large(Wide::zero(), static_cast<Byte*>(dst), bytes, lookup, true);
  return dst;
}

template <void (*Copy)(const Byte*, Byte*, std::int32_t)>
void* copy_of(const void* src, void* dst, std::int32_t bytes, VrxCacheLookup) {
  Copy(static_cast<const Byte*>(src), static_cast<Byte*>(dst), bytes);
  simd::end_wide_registers();
  return dst;
}

}  // namespace

constinit const VrxBlockMemory avx_block_memory = {
    .copy = this_variant == Variant::v2 ? copy_of<copy_bytes_short> : copy_of<copy_blocks>,
    .zero = zero_blocks,
    .fill8 = fill8,
    .fill16 = fill16,
    .fill32 = fill32,
    .fill64 = fill64_pattern,
    .fill128 = fill128_pattern,
    .copy_large = copy_of<copy_movs>,
    .copy_large_from = 32768,
    .fill8_large = fill8_large,
    .zero_large = zero_large,
    .fill_large_above = 0x200000,
    .zero_string = zero_string,
};

}  // namespace zor::primitives::ZOR_VARIANT
