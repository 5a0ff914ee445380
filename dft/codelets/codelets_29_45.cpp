// The codelets of the lengths 29 to 45.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

template struct SmallCodelet<30>;
template struct SmallCodelet<32>;
template struct SmallCodelet<33>;
template struct SmallCodelet<35>;
template struct SmallCodelet<36>;
template struct SmallCodelet<40>;
template struct SmallCodelet<42>;
template struct SmallCodelet<44>;
template struct SmallCodelet<45>;

}  // namespace zor::dft::ZOR_VARIANT
