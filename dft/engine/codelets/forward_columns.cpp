// The forward direct members of the column layout (set a).
#include "dft/engine/codelets/forward_direct.h"

namespace zor::dft::ZOR_VARIANT {

constinit const DftDirectCodelets forward_direct_columns =
    forward_direct_codelets<DftCodeletSet::a>();

}  // namespace zor::dft::ZOR_VARIANT
