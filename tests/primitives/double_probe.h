// AVX-512's double-precision complex and split codelets of 32 and 64, built by every variant with
// registers of 32 bytes for the tests: the same templates run where AVX-512 is absent, fused where
// the variant fuses. Empty where the vectors are narrower; the other orders are empty too.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlFftTable<double>, double_probe);

}  // namespace zor::test
