// The checked heads of the element-wise routines: -8 for a null pointer, -6 for a count below 1,
// and nothing touched then. Counts are of reals for the scaling and the zero fills, of complex
// values for the products and the conjugate copy, of bytes for the byte routines.
#pragma once

#include <cstdint>

#include "primitives/status.h"

namespace zor::primitives {

// A scale equal to 1 leaves the data alone; one equal to 0 (of either sign) stores +0.0 everywhere.
template <class T>
VrxStatus vrx_scale_inplace(T scale, T* data, std::int32_t n);

// srcdst[k] = src[k] srcdst[k], and dst[k] = a[k] b[k].
template <class T>
VrxStatus vrx_mul_complex_inplace(const T* src, T* srcdst, std::int32_t n);
template <class T>
VrxStatus vrx_mul_complex(const T* a, const T* b, T* dst, std::int32_t n);

// dst[k] = conj(src[k]): the real part copied, the sign of the imaginary part flipped.
template <class T>
VrxStatus vrx_conj_copy(const T* src, T* dst, std::int32_t n);

// n reals set to +0.0; vrx_zero_complex sets n complex values.
template <class T>
VrxStatus vrx_zero(T* data, std::int32_t n);
template <class T>
VrxStatus vrx_zero_complex(T* data, std::int32_t n);

// The low byte of `value` in each of `bytes` bytes.
VrxStatus vrx_fill_bytes(std::int32_t value, void* data, std::int32_t bytes);
VrxStatus vrx_zero_bytes(void* data, std::int32_t bytes);
// Source and destination must not overlap.
VrxStatus vrx_copy_bytes(const void* src, void* dst, std::int32_t bytes);

}  // namespace zor::primitives
