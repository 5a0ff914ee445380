// The codelets of the primes 47, 53, 59 and 61, apart from the composites for the size of their
// networks.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

template struct SmallCodelet<47>;
template struct SmallCodelet<53>;
template struct SmallCodelet<59>;
template struct SmallCodelet<61>;

}  // namespace zor::dft::ZOR_VARIANT
