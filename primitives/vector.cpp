/*
 * Checks the arguments of the element-wise routines and passes accepted work on through the kernel
 * tables. The scaling, products and conjugate copy use the table of their element type. The zero
 * fills for reals and complex values turn their counts into bytes and end in vrx_zero_bytes, as
 * does a scaling by zero. The byte routines read the double table whatever the data holds, because
 * they need only its block routines and its streaming fill. A table pointer is dereferenced
 * without a test, so the tables must be in place before the first call.
 */
#include "primitives/vector.h"

#include <cstring>

#include "primitives/kernels.h"
#include "primitives/processor.h"

namespace zor::primitives {

namespace {

template <class... Pointer>
VrxStatus check(std::int32_t n, const Pointer*... pointers) {
  // Pointers are tested before the count, so a null pointer with a count of 0 reports null_pointer
  // and not size_error.
  if ((... || !pointers)) return VrxStatus::null_pointer;
  return n < 1 ? VrxStatus::size_error : VrxStatus::ok;
}

// The size that the process's cache query found, or -1.
std::int32_t largest_cache() {
  // The block routines for large regions receive this function as a callback. A failed query and a
  // size of 0 or less both become -1.
  std::int32_t bytes = 0;
  return vrx_cache_size(&bytes) == VrxStatus::ok && bytes > 0 ? bytes : -1;
}

// `reals` counts in pointer width: a count of complex values doubles past 32 bits, so the bytes
// go to the byte routine in pieces that its 32-bit count can hold.
template <class T>
VrxStatus zero_reals(T* data, std::size_t reals) {
  // The largest multiple of 64 that an int32 holds, 2147483584, so each piece starts at the same
  // offset from a 64-byte boundary as the first. For 2^28 complex doubles, 2^32 bytes, the loop
  // makes two such pieces and a last one of 128 bytes.
  constexpr std::size_t piece = INT32_MAX & ~std::size_t{63};
  auto* at = reinterpret_cast<unsigned char*>(data);
  for (std::size_t left = sizeof(T) * reals; left > 0;) {
    const std::size_t bytes = left < piece ? left : piece;
    const VrxStatus status = vrx_zero_bytes(at, static_cast<std::int32_t>(bytes));
    if (status != VrxStatus::ok) return status;
    at += bytes;
    left -= bytes;
  }
  return VrxStatus::ok;
}

}  // namespace

// The two shortcuts come after the argument check, so bad arguments are reported for a scale of 0
// or 1 too. A NaN scale equals neither and reaches the kernel.
template <class T>
VrxStatus vrx_scale_inplace(T scale, T* data, std::int32_t n) {
  if (const VrxStatus status = check(n, data); status != VrxStatus::ok) return status;
  if (scale == T(1)) return VrxStatus::ok;
  // Storing zeros differs from multiplying: infinities and NaNs in the data become zero as well,
  // where a product with 0 would give NaN.
  if (scale == T(0)) return vrx_zero(data, n);
  vrx_kernels<T>->scale(scale, data, n);
  return VrxStatus::ok;
}

// Only null pointers and the count are checked; how the two arrays lie to each other is left to
// the kernel.
template <class T>
VrxStatus vrx_mul_complex_inplace(const T* src, T* srcdst, std::int32_t n) {
  if (const VrxStatus status = check(n, src, srcdst); status != VrxStatus::ok) return status;
  vrx_kernels<T>->multiply_inplace(src, srcdst, n);
  return VrxStatus::ok;
}

template <class T>
VrxStatus vrx_mul_complex(const T* a, const T* b, T* dst, std::int32_t n) {
  if (const VrxStatus status = check(n, a, b, dst); status != VrxStatus::ok) return status;
  vrx_kernels<T>->multiply(a, b, dst, n);
  return VrxStatus::ok;
}

template <class T>
VrxStatus vrx_conj_copy(const T* src, T* dst, std::int32_t n) {
  if (const VrxStatus status = check(n, src, dst); status != VrxStatus::ok) return status;
  vrx_kernels<T>->conj_copy(src, dst, n);
  return VrxStatus::ok;
}

template <class T>
VrxStatus vrx_zero(T* data, std::int32_t n) {
  if (const VrxStatus status = check(n, data); status != VrxStatus::ok) return status;
  return zero_reals(data, std::size_t(n));
}

template <class T>
VrxStatus vrx_zero_complex(T* data, std::int32_t n) {
  if (const VrxStatus status = check(n, data); status != VrxStatus::ok) return status;
  // The count is widened before it is doubled, since 2 n would overflow an int32 from n = 2^30 on.
  return zero_reals(data, 2 * std::size_t(n));
}

// The SSE variants take their own block routines. Elsewhere, regions above 2 MiB that are larger
// than the largest cache bypass the caches.
VrxStatus vrx_fill_bytes(std::int32_t value, void* data, std::int32_t bytes) {
  if (const VrxStatus status = check(bytes, data); status != VrxStatus::ok) return status;
  if (const VrxBlockMemory* memory = vrx_kernels<double>->block_memory) {
    // The comparison is strict, so a region of exactly fill_large_above bytes takes the ordinary
    // routine. The two routines also receive different cache queries.
    if (bytes > memory->fill_large_above) {
      memory->fill8_large(value, data, bytes, largest_cache);
    } else {
      memory->fill8(value, data, bytes, vrx_cache_size_leaf2_embedded);
    }
    return VrxStatus::ok;
  }
  constexpr std::int32_t large = 0x200000;
  std::int32_t cache = 0;
  // The size is tested first, so fills of up to 2 MiB never query the cache. With an 8 MiB cache,
  // 4 MiB go to memset and 16 MiB are streamed; when the query fails, memset takes any size.
  if (bytes > large && vrx_cache_size(&cache) == VrxStatus::ok && cache > 0 && bytes > cache) {
    vrx_kernels<double>->stream_fill(static_cast<unsigned char>(value), data, bytes);
  } else {
    std::memset(data, value & 0xff, std::size_t(bytes));
  }
  return VrxStatus::ok;
}

VrxStatus vrx_zero_bytes(void* data, std::int32_t bytes) {
  const VrxBlockMemory* memory = vrx_kernels<double>->block_memory;
  // vrx_fill_bytes makes the argument check itself, so the check below serves only the path with
  // block routines.
  if (!memory) return vrx_fill_bytes(0, data, bytes);
  if (const VrxStatus status = check(bytes, data); status != VrxStatus::ok) return status;
  if (bytes > memory->fill_large_above) {
    memory->zero_large(data, bytes, largest_cache);
  } else {
    memory->zero(data, bytes, vrx_cache_size_leaf2_embedded);
  }
  return VrxStatus::ok;
}

VrxStatus vrx_copy_bytes(const void* src, void* dst, std::int32_t bytes) {
  if (const VrxStatus status = check(bytes, src, dst); status != VrxStatus::ok) return status;
  // Unlike the fills, a copy of exactly copy_large_from bytes already takes the large routine, and
  // both routines receive the same cache query.
  if (const VrxBlockMemory* memory = vrx_kernels<double>->block_memory) {
    (bytes >= memory->copy_large_from ? memory->copy_large : memory->copy)(
        src, dst, bytes, vrx_cache_size_leaf2_embedded);
    return VrxStatus::ok;
  }
  std::memcpy(dst, src, std::size_t(bytes));
  return VrxStatus::ok;
}

// The template bodies are visible only here, so callers elsewhere can link to just these float and
// double versions.
template VrxStatus vrx_scale_inplace(float, float*, std::int32_t);
template VrxStatus vrx_scale_inplace(double, double*, std::int32_t);
template VrxStatus vrx_mul_complex_inplace(const float*, float*, std::int32_t);
template VrxStatus vrx_mul_complex_inplace(const double*, double*, std::int32_t);
template VrxStatus vrx_mul_complex(const float*, const float*, float*, std::int32_t);
template VrxStatus vrx_mul_complex(const double*, const double*, double*, std::int32_t);
template VrxStatus vrx_conj_copy(const float*, float*, std::int32_t);
template VrxStatus vrx_conj_copy(const double*, double*, std::int32_t);
template VrxStatus vrx_zero(float*, std::int32_t);
template VrxStatus vrx_zero(double*, std::int32_t);
template VrxStatus vrx_zero_complex(float*, std::int32_t);
template VrxStatus vrx_zero_complex(double*, std::int32_t);

}  // namespace zor::primitives
