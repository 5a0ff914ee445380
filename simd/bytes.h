// Blocks of raw bytes for the byte copies and fills: 16 bytes everywhere and 32 on AVX; their
// loads, stores and streaming stores with the fence that ends them; the shift that joins two
// aligned loads; and the processor's string moves and stores.
#pragma once

#ifndef ZOR_VARIANT
#error "Vector code is compiled once for each variant; list this source in zor_variant_sources."
#endif

#include <immintrin.h>
#include <x86intrin.h>

#include <cstddef>
#include <cstdint>

#include "simd/inline.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

template <int Bytes>
struct Block;

template <>
struct Block<16> {
  __m128i native;

  static ZOR_INLINE Block load(const void* from) {
    return {_mm_loadu_si128(static_cast<const __m128i*>(from))};
  }
  // `from` on a 16-byte boundary.
  static ZOR_INLINE Block load_aligned(const void* from) {
    return {_mm_load_si128(static_cast<const __m128i*>(from))};
  }
};

#ifdef __AVX__
template <>
struct Block<32> {
  __m256i native;

  static ZOR_INLINE Block load(const void* from) {
    return {_mm256_loadu_si256(static_cast<const __m256i*>(from))};
  }
  static ZOR_INLINE Block of_halves(Block<16> low, Block<16> high) {
    return {_mm256_set_m128i(high.native, low.native)};
  }
  // Every byte, 2-byte or 4-byte element the value.
  static ZOR_INLINE Block of_bytes(std::uint8_t value) {
    return {_mm256_set1_epi8(static_cast<char>(value))};
  }
  static ZOR_INLINE Block of_pairs(std::uint16_t value) {
    return {_mm256_set1_epi16(static_cast<short>(value))};
  }
  static ZOR_INLINE Block of_words(std::uint32_t value) {
    return {_mm256_set1_epi32(static_cast<int>(value))};
  }
  static ZOR_INLINE Block zero() { return {_mm256_setzero_si256()}; }

  ZOR_INLINE Block<16> low() const { return {_mm256_castsi256_si128(native)}; }
};
#endif

ZOR_INLINE void store(void* to, Block<16> block) {
  _mm_storeu_si128(static_cast<__m128i*>(to), block.native);
}
// `to` on a 16-byte boundary.
ZOR_INLINE void store_aligned(void* to, Block<16> block) {
  _mm_store_si128(static_cast<__m128i*>(to), block.native);
}
// A store past the caches, `to` on a 16-byte boundary. Call store_fence() after the last one.
ZOR_INLINE void stream(void* to, Block<16> block) {
  _mm_stream_si128(static_cast<__m128i*>(to), block.native);
}

#ifdef __AVX__
ZOR_INLINE void store(void* to, Block<32> block) {
  _mm256_storeu_si256(static_cast<__m256i*>(to), block.native);
}
// `to` on a 32-byte boundary.
ZOR_INLINE void store_aligned(void* to, Block<32> block) {
  _mm256_store_si256(static_cast<__m256i*>(to), block.native);
}
ZOR_INLINE void stream(void* to, Block<32> block) {
  _mm256_stream_si256(static_cast<__m256i*>(to), block.native);
}
#endif

// Orders the streaming stores before every later store.
ZOR_INLINE void store_fence() { _mm_sfence(); }

// Bytes Shift ... 15 of `low`, then bytes 0 ... Shift - 1 of `high`.
template <int Shift>
ZOR_INLINE Block<16> shifted_join(Block<16> low, Block<16> high) {
  return {_mm_or_si128(_mm_srli_si128(low.native, Shift), _mm_slli_si128(high.native, 16 - Shift))};
}

// Ends the use of the 32-byte registers, so that older SSE code after it runs at full speed.
ZOR_INLINE void end_wide_registers() {
#ifdef __AVX__
  _mm256_zeroupper();
#endif
}

// Runs `body` with the direction flag clear, so that its string moves run forward whatever the
// caller left in the flag, and leaves the flag as it was.
template <class Body>
ZOR_INLINE void forward_strings(Body body) {
  constexpr unsigned direction = 0x400;
  const bool downward = __readeflags() & direction;
  if (downward) asm volatile("cld");
  body();
  if (downward) asm volatile("std");
}

// count units of 1, 2 or 4 bytes by one string move, within forward_strings; both pointers come
// back past the units.
ZOR_INLINE void move_string(unsigned char*& to, const unsigned char*& from, std::uintptr_t count,
                            int unit) {
  switch (unit) {
    case 4: asm volatile("rep movsl" : "+D"(to), "+S"(from), "+c"(count) : : "memory"); break;
    case 2: asm volatile("rep movsw" : "+D"(to), "+S"(from), "+c"(count) : : "memory"); break;
    default: asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory"); break;
  }
}

// Zero bytes by one string store, forward whatever the direction flag says.
ZOR_INLINE void zero_string(void* to, std::uintptr_t bytes) {
  forward_strings([&] { asm volatile("rep stosb" : "+D"(to), "+c"(bytes) : "a"(0) : "memory"); });
}

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
