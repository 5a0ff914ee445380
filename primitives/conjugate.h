// Conjugation of complex arrays of doubles, floats and 16-bit integers: in place, by copy, and by
// copy in reversed order (dst[k] = conj(src[n - 1 - k])). Floating imaginary parts have their sign
// bit flipped; 16-bit ones are negated with saturation, so that -32768 becomes 32767. A copy may
// write over its source; a reversed copy must not overlap it.
#pragma once

#include <cstdint>

namespace zor::primitives {

template <class T>
void vrx_conj_inplace(T* data, std::int32_t n);
template <class T>
void vrx_conj_copy_kernel(const T* src, T* dst, std::int32_t n);
template <class T>
void vrx_conj_flip_copy(const T* src, T* dst, std::int32_t n);

}  // namespace zor::primitives
