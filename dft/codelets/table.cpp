// The table of the variant's codelets, filled at compile time from the list of lengths.
#include "dft/codelets/codelet.h"
#include "dft/codelets/lengths.h"
#include "dft/codelets/small_codelets.h"
#include "simd/inline.h"

namespace zor::dft::ZOR_VARIANT {

constinit const DftSmallCodeletTable small_codelets = [] {
  constexpr int longest = DftSmallCodeletTable::longest;
  DftSmallCodeletTable table{};
  unrolled<longest - 1>([&](auto at) {
    constexpr int n = at + 2;
    if constexpr (has_small_codelet(n)) {
      table.slots[n - 2] = &SmallCodelet<n>::forward;
      table.slots[longest + n - 2] = &SmallCodelet<n>::backward;
    }
  });
  return table;
}();

}  // namespace zor::dft::ZOR_VARIANT
