// The length-96 kernels of the fixed-length table, in a source of their own, which Clang compiles
// without its machine scheduler (see dft/CMakeLists.txt).
#pragma once

#include <cstdint>

#include "butterflies/rows.h"
#include "simd/pack.h"

namespace zor::dft::ZOR_VARIANT {

template <class T>
struct FixedFactors {
  static constexpr T half = static_cast<T>(0.5L);
  static constexpr T h = static_cast<T>(0.866025403784438646763723170753L);  // sqrt(3) / 2
  // 7, as cosines and sines: cos(2 pi / 7), -cos(4 pi / 7), -cos(6 pi / 7); sin(2 pi k / 7).
  static constexpr T c2 = static_cast<T>(0.623489801858733530525004884004L);
  static constexpr T minus_c4 = static_cast<T>(0.222520933956314404288902564497L);
  static constexpr T minus_c6 = static_cast<T>(0.900968867902419126236102319507L);
  static constexpr T s2 = static_cast<T>(0.781831482468029808708444526674L);
  static constexpr T s4 = static_cast<T>(0.974927912181823607018131682994L);
  static constexpr T s6 = static_cast<T>(0.433883739117558120475768332848L);
};

// The kernels of DftN96Kernel and DftN96InPlaceKernel.
template <butterflies::Sign S, class T>
void n96_kernel(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                std::int32_t count, std::int32_t dist_in, std::int32_t dist_out);
template <butterflies::Sign S, class T>
void n96_outofplace(const T* src, T* dst, std::int32_t stride_in, std::int32_t stride_out,
                    std::int32_t count, std::int32_t dist_in, std::int32_t dist_out);
template <butterflies::Sign S, class T>
void n96_inplace(T* data, std::int32_t stride, std::int32_t count, std::int32_t distance);

}  // namespace zor::dft::ZOR_VARIANT
