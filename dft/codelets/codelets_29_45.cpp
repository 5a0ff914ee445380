// The codelets of the lengths 29 to 45.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

// Primes such as 29, 37 and 43 stand among the composites here; only above 45 are they kept apart.
// ZOR_VARIANT names the enclosing namespace, so builds for different variants yield distinct
// symbols.
template struct SmallCodelet<29>;
template struct SmallCodelet<30>;
template struct SmallCodelet<31>;
template struct SmallCodelet<32>;
template struct SmallCodelet<33>;
template struct SmallCodelet<34>;
template struct SmallCodelet<35>;
template struct SmallCodelet<36>;
template struct SmallCodelet<37>;
template struct SmallCodelet<38>;
template struct SmallCodelet<39>;
template struct SmallCodelet<40>;
template struct SmallCodelet<41>;
template struct SmallCodelet<42>;
template struct SmallCodelet<43>;
template struct SmallCodelet<44>;
template struct SmallCodelet<45>;

}  // namespace zor::dft::ZOR_VARIANT
