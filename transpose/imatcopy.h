// Transposition of a complex matrix in its own storage.
#pragma once

#include <cstddef>

namespace zor::transpose {

// The column-major rows x cols matrix of complex elements at `data` (leading dimension rows)
// becomes its cols x rows transpose (leading dimension cols), in the same storage.
template <class T>
void zor_trans_imatcopy_transpose(T* data, std::size_t rows, std::size_t cols);

}  // namespace zor::transpose
