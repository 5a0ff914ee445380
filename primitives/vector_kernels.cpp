// Scaling, complex products and conjugate copies, on the variant's widest vectors.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "primitives/variant_kernels.h"
#include "service/variant.h"
#include "simd/memory.h"
#include "simd/pack.h"
#include "simd/scale.h"
#include "simd/shuffle.h"

namespace zor::primitives::ZOR_VARIANT {
namespace {

using namespace simd;

// a b with the real and imaginary parts of b duplicated and those of a swapped:
// re = a.re b.re - (b.im a.im), im = a.im b.re + (b.im a.re), the bracket rounded first.
template <class V>
ZOR_INLINE V complex_product(V a, V b) {
  return subtract_add(a * duplicate_real(b), rounded(duplicate_imaginary(b) * swap(a)));
}

// Whether dst lies within n complex values of src, in either direction.
template <class T>
bool overlaps(const T* dst, const T* src, std::int32_t n) {
  const auto distance = reinterpret_cast<std::intptr_t>(dst) - reinterpret_cast<std::intptr_t>(src);
  const auto reach = std::intptr_t{n} * 2 * std::intptr_t{sizeof(T)};
  return distance != 0 && distance < reach && -distance < reach;
}

template <class T>
bool aligned16(const T* at) {
  return reinterpret_cast<std::uintptr_t>(at) % 16 == 0;
}

// The SSE double products write long arrays past the caches: in place above 16384 pairs (never on
// SSE2), into a third array above 10922 pairs (10922 values on SSE2).
template <class T>
bool streams(const T* a, const T* b, const T* dst, std::int32_t n, bool in_place) {
  if constexpr (sizeof(T) != 8 || vector_bytes != 16) {
    return false;
  } else {
    constexpr bool sse2 = this_variant == Variant::v6;
    if (!aligned16(dst)) return false;
    if (in_place) return !sse2 && n / 2 > 0x4000;
    return sse2 ? n > 0x2aaa : n / 2 > 0x2aaa && (aligned16(a) || aligned16(b));
  }
}

template <class T>
void multiply_elements(const T* a, const T* b, T* dst, std::int32_t n, bool in_place) {
  using V = Pack<T>;
  constexpr int per_vector = V::lanes / 2;
  std::int32_t k = 0;
  const bool apart = !overlaps(dst, a, n) && !overlaps(dst, b, n);
  if (apart && streams(a, b, dst, n, in_place)) {
    using Pair = Pack<T, 16>;
    for (; k < n; ++k) {
      stream(dst + 2 * k, complex_product(Pair::load(a + 2 * k), Pair::load(b + 2 * k)));
    }
    stream_fence();
    return;
  }
  // An overlapping destination is taken one value after another, each from memory as it is then.
  if (apart) {
    for (; k + per_vector <= n; k += per_vector) {
      store(dst + 2 * k, complex_product(V::load(a + 2 * k), V::load(b + 2 * k)));
    }
  }
  using Pair = Pack<T, 16>;
  for (; k < n; ++k) {
    if constexpr (sizeof(T) == 8) {
      store(dst + 2 * k, complex_product(Pair::load(a + 2 * k), Pair::load(b + 2 * k)));
    } else {
      using One = Lane<T>;
      const One are{a[2 * k]}, aim{a[2 * k + 1]}, bre{b[2 * k]}, bim{b[2 * k + 1]};
      const One re = are * bre - rounded(bim * aim);
      const One im = aim * bre + rounded(bim * are);
      dst[2 * k] = re[0];
      dst[2 * k + 1] = im[0];
    }
  }
}

}  // namespace

template <class T>
void scale_kernel(T scale, T* data, std::int32_t n) {
  scale_in_place(data, n, scale);
}

template <class T>
void multiply_kernel(const T* a, const T* b, T* dst, std::int32_t n) {
  multiply_elements(a, b, dst, n, false);
}

template <class T>
void multiply_inplace_kernel(const T* src, T* srcdst, std::int32_t n) {
  multiply_elements<T>(srcdst, src, srcdst, n, true);
}

// The sign bit of each imaginary part flips; NaNs keep their payload.
template <class T>
void conj_copy_kernel(const T* src, T* dst, std::int32_t n) {
  using V = Pack<T>;
  std::int32_t k = 0;
  for (; 2 * k + V::lanes <= 2 * n; k += V::lanes / 2) {
    store(dst + 2 * k, flip_imaginary(V::load(src + 2 * k)));
  }
  for (; k < n; ++k) {
    dst[2 * k] = src[2 * k];
    dst[2 * k + 1] = flip(Lane<T>{src[2 * k + 1]}, Lane<T>{T(-0.0)})[0];
  }
}

// The byte in every byte of a region larger than the caches: ordinary stores up to a 64-byte
// boundary and at the end, streaming stores between them, and a fence before returning.
void stream_fill(unsigned char value, void* to, std::int64_t bytes) {
  using V = Pack<double, 16>;
  auto* at = static_cast<unsigned char*>(to);
  const std::int64_t head =
      std::min<std::int64_t>(bytes, -reinterpret_cast<std::intptr_t>(at) & 63);
  std::memset(at, value, std::size_t(head));
  at += head;
  bytes -= head;
  std::uint64_t pattern;
  std::memset(&pattern, value, sizeof pattern);
  const V word = V::broadcast(std::bit_cast<double>(pattern));
  for (; bytes >= 16; bytes -= 16, at += 16) stream(reinterpret_cast<double*>(at), word);
  std::memset(at, value, std::size_t(bytes));
  stream_fence();
}

template void scale_kernel(float, float*, std::int32_t);
template void scale_kernel(double, double*, std::int32_t);
template void multiply_kernel(const float*, const float*, float*, std::int32_t);
template void multiply_kernel(const double*, const double*, double*, std::int32_t);
template void multiply_inplace_kernel(const float*, float*, std::int32_t);
template void multiply_inplace_kernel(const double*, double*, std::int32_t);
template void conj_copy_kernel(const float*, float*, std::int32_t);
template void conj_copy_kernel(const double*, double*, std::int32_t);

}  // namespace zor::primitives::ZOR_VARIANT
