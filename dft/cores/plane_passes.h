// The passes over columns and rows of one real plane that the threads of a divided plane run,
// compiled for each variant and reached through dft/compute/dispatch.h: of a spectrum packed in
// reals, the zero and Nyquist columns and the column pairs; of a complex spectrum, the backward's
// inner columns and its rows.
#pragma once

#include <cstddef>

#include "dft/cores/packed_rank2.h"
#include "dft/cores/real_rank2.h"
#include "service/dispatch.h"

namespace zor::dft {

// The zero and Nyquist columns of a packed plane, which hold real sequences: forward in the
// output, backward from the input into the output.
template <class T>
using DftPackedColumns = DftStatus(const DftPackedPlane<T>& plane, T* scratch, void* work);

// Column pairs first to first + count - 1 of a packed plane: forward in place on the output,
// backward from the input into the intermediate.
template <class T>
using DftPackedPairs = DftStatus(const DftPackedPlane<T>& plane, std::ptrdiff_t first,
                                 std::ptrdiff_t count, T* scratch, void* work);

// Columns or rows first to first + count - 1 of a backward plane of complex spectrum.
template <class T>
using DftRealPlanePass = DftStatus(const DftRealPlane<T>& plane, std::ptrdiff_t first,
                                   std::ptrdiff_t count, T* scratch, void* work);

// The real columns have an entry of their own for the out-of-place backward (`Out`), the pairs
// one for each direction.
ZOR_IN_EACH_VARIANT(template <class T, bool Out> DftPackedColumns<T> zor_dft_real_columns_slice)
ZOR_IN_EACH_VARIANT(template <class T, bool Forward> DftPackedPairs<T> zor_dft_fmt_pass)
// The complex columns 1 to (n1 - 1) / 2, each into its two slots of every row of the layout that
// the rows then read; and the rows' real backward into the output.
ZOR_IN_EACH_VARIANT(template <class T> DftRealPlanePass<T> zor_dft_inner_columns)
ZOR_IN_EACH_VARIANT(template <class T> DftRealPlanePass<T> zor_dft_backward_rows)

}  // namespace zor::dft
