// AVX-512's double complex and split 16 built by every variant for the tests, fused where the
// variant fuses; the other rows are empty.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlFftTable<double>, avx512_double_probe);

}  // namespace zor::test
