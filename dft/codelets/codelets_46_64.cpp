// The codelets of the composite lengths 46 to 64.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

// The gaps at 47, 53, 59 and 61 are filled by the source of the primes. The two lists must stay
// disjoint, and together they cover every length from 46 to 64.
template struct SmallCodelet<46>;
template struct SmallCodelet<48>;
template struct SmallCodelet<49>;
template struct SmallCodelet<50>;
template struct SmallCodelet<51>;
template struct SmallCodelet<52>;
template struct SmallCodelet<54>;
template struct SmallCodelet<55>;
template struct SmallCodelet<56>;
template struct SmallCodelet<57>;
template struct SmallCodelet<58>;
template struct SmallCodelet<60>;
template struct SmallCodelet<62>;
template struct SmallCodelet<63>;
template struct SmallCodelet<64>;

}  // namespace zor::dft::ZOR_VARIANT
