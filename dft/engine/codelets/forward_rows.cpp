// The forward direct members of the row layout (set b).
#include "dft/engine/codelets/forward_direct.h"

namespace zor::dft::ZOR_VARIANT {

constinit const DftDirectCodelets forward_direct_rows = forward_direct_codelets<DftCodeletSet::b>();

}  // namespace zor::dft::ZOR_VARIANT
