// AVX-512's single-precision real codelets of the powers of two up to 32, built by every variant
// for the tests, fused where the variant fuses: the real rows of orders 0 to 5 (to 4 on SSE), the
// backward 32 reading X_0 and X_16 from the destination as AVX-512's does. The other rows are
// empty.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlFftTable<float>, real_single_probe);

}  // namespace zor::test
