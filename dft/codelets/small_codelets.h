// Whole transforms of the double complex lengths 2 to 64, one straight-line codelet for each
// length and direction, gathered per variant in a table that the commits read.
#pragma once

#include "dft/interface/descriptor.h"
#include "service/dispatch.h"

namespace zor::dft {

// The forward codelet of length n stands at n - 2 and the backward one at 64 + n - 2, n = 2 ... 64;
// slots 63 and 127 are null. A codelet is a DftKernel1D on n contiguous interleaved complex
// doubles of any alignment: out = DFT_n(in) times the dimension's scale of its direction, read
// from the descriptor and multiplied into every output last, also when it is 1. It reads all of
// `in` before it writes `out`, so the two may be one array; it never reads `work` and returns 0.
struct DftSmallCodeletTable {
  static constexpr int longest = 64;
  DftKernel1D* slots[2 * longest];

  DftKernel1D* forward(int n) const { return slots[n - 2]; }
  DftKernel1D* backward(int n) const { return slots[longest + n - 2]; }
};

// AVX2 down to SSE2 have tables; AVX-512 has none, and its commits never look for one.
ZOR_IN_EACH_VARIANT(extern const DftSmallCodeletTable small_codelets)
inline constinit ServDispatchSlot<const DftSmallCodeletTable> small_codelet_table{
    nullptr,
    &v2::small_codelets,
    &v3::small_codelets,
    &v4::small_codelets,
    &v5::small_codelets,
    &v6::small_codelets};

// Whether the commits give a dimension of length n its codelets: 3 to 63 but the powers of two.
constexpr bool takes_small_codelet(std::int32_t n) {
  return n >= 2 && n < DftSmallCodeletTable::longest && (n & (n - 1)) != 0;
}

}  // namespace zor::dft
