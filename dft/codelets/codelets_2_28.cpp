// The codelets of the lengths 2 to 28.
#include "dft/codelets/frame.h"
#include "dft/codelets/networks.h"

namespace zor::dft::ZOR_VARIANT {

// Each line emits both forward and backward for its length. A length dropped from the list still
// compiles wherever codelet.h declares it and fails only at link time. A length may be
// instantiated in just one source per variant, so moving one to another range means deleting it
// here.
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
template struct SmallCodelet<13>;
template struct SmallCodelet<14>;
template struct SmallCodelet<15>;
template struct SmallCodelet<16>;
template struct SmallCodelet<17>;
template struct SmallCodelet<18>;
template struct SmallCodelet<19>;
template struct SmallCodelet<20>;
template struct SmallCodelet<21>;
template struct SmallCodelet<22>;
template struct SmallCodelet<23>;
template struct SmallCodelet<24>;
template struct SmallCodelet<25>;
template struct SmallCodelet<26>;
template struct SmallCodelet<27>;
template struct SmallCodelet<28>;

}  // namespace zor::dft::ZOR_VARIANT
