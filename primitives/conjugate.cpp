#include "primitives/conjugate.h"

#include <bit>
#include <limits>
#include <type_traits>

namespace zor::primitives {

namespace {

template <class T>
T conjugate_part(T imaginary) {
  if constexpr (std::is_floating_point_v<T>) {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    return std::bit_cast<T>(std::bit_cast<Bits>(imaginary) ^ (Bits{1} << (8 * sizeof(T) - 1)));
  } else {
    return imaginary == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max()
                                                      : static_cast<T>(-imaginary);
  }
}

}  // namespace

template <class T>
void vrx_conj_inplace(T* data, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) data[2 * k + 1] = conjugate_part(data[2 * k + 1]);
}

template <class T>
void vrx_conj_copy_kernel(const T* src, T* dst, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) {
    dst[2 * k] = src[2 * k];
    dst[2 * k + 1] = conjugate_part(src[2 * k + 1]);
  }
}

template <class T>
void vrx_conj_flip_copy(const T* src, T* dst, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) {
    dst[2 * k] = src[2 * (n - 1 - k)];
    dst[2 * k + 1] = conjugate_part(src[2 * (n - 1 - k) + 1]);
  }
}

template void vrx_conj_inplace(double*, std::int32_t);
template void vrx_conj_inplace(float*, std::int32_t);
template void vrx_conj_inplace(std::int16_t*, std::int32_t);
template void vrx_conj_copy_kernel(const double*, double*, std::int32_t);
template void vrx_conj_copy_kernel(const float*, float*, std::int32_t);
template void vrx_conj_copy_kernel(const std::int16_t*, std::int16_t*, std::int32_t);
template void vrx_conj_flip_copy(const double*, double*, std::int32_t);
template void vrx_conj_flip_copy(const float*, float*, std::int32_t);
template void vrx_conj_flip_copy(const std::int16_t*, std::int16_t*, std::int32_t);

}  // namespace zor::primitives
