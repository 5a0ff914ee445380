// One strided vector of n items: item i read at from + i * from_stride items and written at
// to + i * to_stride items, as the movers move a block of one vector. The kinds name what the
// items hold: single reals (4 bytes), double reals and single complex values (8) and double
// complex values (16).
#pragma once

#include <cstddef>

#include "service/dispatch.h"

namespace zor::dft {

enum class DftCopyKind { s, d, c, z };

template <DftCopyKind Kind>
inline constexpr std::size_t dft_copy_item_bytes = Kind == DftCopyKind::s   ? 4
                                                   : Kind == DftCopyKind::z ? 16
                                                                            : 8;

using DftStridedCopy = void(std::ptrdiff_t n, const void* from, std::ptrdiff_t from_stride,
                            void* to, std::ptrdiff_t to_stride);

ZOR_IN_EACH_VARIANT(template <DftCopyKind Kind> DftStridedCopy zor_dft_copy_strided)

}  // namespace zor::dft
