// The codelets of the lengths 46 to 64.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

template struct SmallCodelet<48>;
template struct SmallCodelet<49>;
template struct SmallCodelet<50>;
template struct SmallCodelet<56>;
template struct SmallCodelet<60>;
template struct SmallCodelet<63>;

}  // namespace zor::dft::ZOR_VARIANT
