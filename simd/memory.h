// Loads and stores beyond the plain ones: partial, strided and streaming. Counts and strides are in
// scalars. None of them touches a byte outside the scalars that it names.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "simd/shuffle.h"

namespace zor::simd {
inline namespace ZOR_VARIANT {

namespace detail {

// Two floats, as the low half of a vector whose high half is zero.
ZOR_INLINE Pack<float, 16> load_two(const float* from) {
  return {_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from)))};
}

ZOR_INLINE void store_two(float* to, Pack<float, 16> value) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_castps_si128(value.native));
}

// Partial moves made of whole narrower ones. The masked moves of AVX are slow on many processors.
template <IsPack V>
ZOR_INLINE V load_in_pieces(const typename V::Scalar* from, int count) {
  constexpr int half = V::lanes / 2;
  if (count >= V::lanes) return V::load(from);
  if (count <= 0) return V{};
  if constexpr (V::bytes > 16) {
    if (count < half) return join(load_in_pieces<Half<V>>(from, count), Half<V>{});
    return join(Half<V>::load(from), load_in_pieces<Half<V>>(from + half, count - half));
  } else if constexpr (V::lanes == 4) {
    if (count == 1) return {_mm_load_ss(from)};
    if (count == 2) return load_two(from);
    return shuffle<0, 1, 4, 5>(load_two(from), V{_mm_load_ss(from + 2)});
  } else {
    return {typename V::Native{*from}};
  }
}

template <IsPack V>
ZOR_INLINE void store_in_pieces(typename V::Scalar* to, V value, int count) {
  constexpr int half = V::lanes / 2;
  if (count >= V::lanes) return store(to, value);
  if (count <= 0) return;
  if constexpr (V::bytes > 16) {
    if (count < half) return store_in_pieces(to, low_half(value), count);
    store(to, low_half(value));
    store_in_pieces(to + half, high_half(value), count - half);
  } else if constexpr (V::lanes == 4) {
    if (count == 1) return _mm_store_ss(to, value.native);
    store_two(to, value);
    if (count == 3) to[2] = value[2];
  } else {
    *to = value[0];
  }
}

// AVX-512 moves the lanes of a mask, which is only right for counts 0 to V::lanes. Where its code
// runs without masks, as in the emulated build, another count stops the program.
template <IsPack V>
constexpr bool masks_counts = vector_bytes == 64 && V::lanes > 1;

[[noreturn, gnu::cold]] inline void bad_mask_count(int count, int lanes) {
  std::fprintf(stderr, "A masked move of %d lanes in a vector of %d\n", count, lanes);
  std::abort();
}

template <IsPack V>
ZOR_INLINE void check_mask_count(int count) {
  if (count < 0 || count > V::lanes) bad_mask_count(count, V::lanes);
}

}  // namespace detail

// The first `count` lanes, 0 <= count <= V::lanes; the others are loaded as zero, and not stored.
template <IsPack V>
ZOR_INLINE V load_first(const typename V::Scalar* from, int count) {
  if constexpr (detail::masks_counts<V> && register_bytes < 64) {
    detail::check_mask_count<V>(count);
    return detail::load_in_pieces<V>(from, count);
  } else if constexpr (detail::masks_counts<V>) {
    constexpr bool single = sizeof(typename V::Scalar) == 4;
    const unsigned mask = (1u << count) - 1;
    if constexpr (V::bytes == 16 && single) {
      return {_mm_maskz_loadu_ps(mask, from)};
    } else if constexpr (V::bytes == 16) {
      return {_mm_maskz_loadu_pd(mask, from)};
    } else if constexpr (V::bytes == 32 && single) {
      return {_mm256_maskz_loadu_ps(mask, from)};
    } else if constexpr (V::bytes == 32) {
      return {_mm256_maskz_loadu_pd(mask, from)};
    } else if constexpr (single) {
      return {_mm512_maskz_loadu_ps(mask, from)};
    } else {
      return {_mm512_maskz_loadu_pd(mask, from)};
    }
  } else {
    return detail::load_in_pieces<V>(from, count);
  }
}

template <IsPack V>
ZOR_INLINE void store_first(typename V::Scalar* to, V value, int count) {
  if constexpr (detail::masks_counts<V> && register_bytes < 64) {
    detail::check_mask_count<V>(count);
    detail::store_in_pieces(to, value, count);
  } else if constexpr (detail::masks_counts<V>) {
    constexpr bool single = sizeof(typename V::Scalar) == 4;
    const unsigned mask = (1u << count) - 1;
    if constexpr (V::bytes == 16 && single) {
      _mm_mask_storeu_ps(to, mask, value.native);
    } else if constexpr (V::bytes == 16) {
      _mm_mask_storeu_pd(to, mask, value.native);
    } else if constexpr (V::bytes == 32 && single) {
      _mm256_mask_storeu_ps(to, mask, value.native);
    } else if constexpr (V::bytes == 32) {
      _mm256_mask_storeu_pd(to, mask, value.native);
    } else if constexpr (single) {
      _mm512_mask_storeu_ps(to, mask, value.native);
    } else {
      _mm512_mask_storeu_pd(to, mask, value.native);
    }
  } else {
    detail::store_in_pieces(to, value, count);
  }
}

// The same for a constant count, without masks: a later load can be served from these stores.
template <IsPack V, int Count>
ZOR_INLINE V load_first(const typename V::Scalar* from) {
  return detail::load_in_pieces<V>(from, Count);
}

template <int Count, IsPack V>
ZOR_INLINE void store_first(typename V::Scalar* to, V value) {
  detail::store_in_pieces(to, value, Count);
}

// Lanes First .. Last - 1 of `value` to to[0] .. to[Last - First - 1], in one masked store on
// AVX-512.
template <int First, int Last, IsPack V>
ZOR_INLINE void store_lanes(typename V::Scalar* to, V value) {
  static_assert(0 <= First && First < Last && Last <= V::lanes);
  if constexpr (register_bytes == 64 && V::bytes == 64 && sizeof(typename V::Scalar) == 8) {
    constexpr unsigned mask = ((1u << Last) - 1) & ~((1u << First) - 1);
    _mm512_mask_storeu_pd(to - First, mask, value.native);
  } else {
    ZOR_UNROLL
    for (int lane = First; lane < Last; ++lane) to[lane - First] = value[lane];
  }
}

// The 16 bytes at `from` in every 16-byte block of the vector. On 32 bytes the broadcast is hidden
// from the compiler, which would join it with a following blend into one load and an insert: on
// Zen 3 the insert takes the port that also multiplies and moves lanes across blocks, where the
// broadcast takes a load port alone.
template <IsPack V>
ZOR_INLINE V load_to_every_block(const typename V::Scalar* from) {
  static_assert(V::bytes == 16 || V::bytes == 32);
  if constexpr (V::bytes == 16) {
    return V::load(from);
  } else {
    const Half<V> block = Half<V>::load(from);
    V value = join(block, block);
    asm("" : "+x"(value.native));
    return value;
  }
}

// `value` with its lower or its upper 16-byte block taken from the 32 bytes at `from`, in one
// blend with a memory operand. A blend keeps every lane within its block; on Zen 3 it takes
// either of two ports, where an insert or an exchange of blocks takes one that also multiplies.
// The blends are written out, for the compiler would turn them back into inserts.
template <IsPack V>
ZOR_INLINE V with_lower_block_of(V value, const typename V::Scalar* from) {
  static_assert(V::bytes == 32);
  using T = typename V::Scalar;
  V result;
  asm("vblendpd $3, %1, %2, %0"
      : "=x"(result.native)
      : "m"(*reinterpret_cast<const T(*)[V::lanes]>(from)), "x"(value.native));
  return result;
}

template <IsPack V>
ZOR_INLINE V with_upper_block_of(V value, const typename V::Scalar* from) {
  static_assert(V::bytes == 32);
  using T = typename V::Scalar;
  V result;
  asm("vblendpd $12, %1, %2, %0"
      : "=x"(result.native)
      : "m"(*reinterpret_cast<const T(*)[V::lanes]>(from)), "x"(value.native));
  return result;
}

// The 32 bytes at `from` with their 16-byte blocks exchanged, in one block permute with a memory
// operand; the compiler would load them whole and exchange the blocks after.
template <IsPack V>
ZOR_INLINE V load_exchanged(const typename V::Scalar* from) {
  static_assert(V::bytes == 32);
  using T = typename V::Scalar;
  V result;
  asm("vperm2f128 $0x23, %1, %2, %0"
      : "=x"(result.native)
      : "m"(*reinterpret_cast<const T(*)[V::lanes]>(from)), "x"(V{}.native));
  return result;
}

// Items of `Item` adjacent lanes that lie `stride` scalars apart. A load with stride 0 repeats one.
template <IsPack V, int Item = 1>
ZOR_INLINE V load_strided(const typename V::Scalar* from, std::ptrdiff_t stride) {
  if constexpr (V::lanes == Item) {
    return V::load(from);
  } else if constexpr (V::bytes > 16) {
    return join(load_strided<Half<V>, Item>(from, stride),
                load_strided<Half<V>, Item>(from + V::lanes / Item / 2 * stride, stride));
  } else if constexpr (Item == 2) {
    return shuffle<0, 1, 4, 5>(detail::load_two(from), detail::load_two(from + stride));
  } else if constexpr (V::lanes == 2) {
    return {typename V::Native{from[0], from[stride]}};
  } else {
    return {typename V::Native{from[0], from[stride], from[2 * stride], from[3 * stride]}};
  }
}

template <int Item = 1, IsPack V>
ZOR_INLINE void store_strided(typename V::Scalar* to, V value, std::ptrdiff_t stride) {
  if constexpr (V::lanes == Item) {
    store(to, value);
  } else if constexpr (V::bytes > 16) {
    store_strided<Item>(to, low_half(value), stride);
    store_strided<Item>(to + V::lanes / Item / 2 * stride, high_half(value), stride);
  } else if constexpr (Item == 2) {
    detail::store_two(to, value);
    detail::store_two(to + stride, shuffle<2, 3, 2, 3>(value));
  } else {
    ZOR_UNROLL
    for (int lane = 0; lane < V::lanes; ++lane) to[lane * stride] = value[lane];
  }
}

// A store that bypasses the caches; `to` is aligned to the vector. Call stream_fence() after the
// last one, or another thread may not see it.
template <IsPack V>
ZOR_INLINE void stream(typename V::Scalar* to, V value) {
  constexpr bool single = sizeof(typename V::Scalar) == 4;
  if constexpr (V::bytes == 16 && single) {
    _mm_stream_ps(to, value.native);
  } else if constexpr (V::bytes == 16) {
    _mm_stream_pd(to, value.native);
  } else if constexpr (V::bytes == 32 && single) {
    _mm256_stream_ps(to, value.native);
  } else if constexpr (V::bytes == 32) {
    _mm256_stream_pd(to, value.native);
  } else if constexpr (detail::in_halves<V>) {
    stream(to, low_half(value));
    stream(to + V::lanes / 2, high_half(value));
  } else if constexpr (single) {
    _mm512_stream_ps(to, value.native);
  } else {
    _mm512_stream_pd(to, value.native);
  }
}

ZOR_INLINE void stream_fence() { _mm_sfence(); }

// Asks for a cache line, into the first or the second level. Any address is safe.
ZOR_INLINE void prefetch(const void* address) { __builtin_prefetch(address, 0, 3); }
ZOR_INLINE void prefetch_far(const void* address) { __builtin_prefetch(address, 0, 2); }
// Asks for a cache line that is about to be written.
ZOR_INLINE void prefetch_for_writing(const void* address) { __builtin_prefetch(address, 1, 3); }

}  // namespace ZOR_VARIANT
}  // namespace zor::simd
