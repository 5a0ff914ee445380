// AVX-512's double split 16 built by every variant for the tests, fused where the variant fuses;
// the other rows are empty.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlFftTable<double>, double_split_probe);

}  // namespace zor::test
