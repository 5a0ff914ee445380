// The codelets of the lengths 2 to 28.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

template struct SmallCodelet<2>;
template struct SmallCodelet<3>;
template struct SmallCodelet<4>;
template struct SmallCodelet<5>;
template struct SmallCodelet<6>;
template struct SmallCodelet<7>;
template struct SmallCodelet<8>;
template struct SmallCodelet<9>;
template struct SmallCodelet<10>;
template struct SmallCodelet<11>;
template struct SmallCodelet<12>;
template struct SmallCodelet<16>;

}  // namespace zor::dft::ZOR_VARIANT
