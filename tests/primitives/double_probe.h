// AVX-512's double-precision complex and split codelets of 16, 32 and 64 and its split 8, built by
// every variant for the tests, 32 and 64 with registers of 32 bytes: the same templates run where
// AVX-512 is absent, fused where the variant fuses. 32 and 64 are empty where the vectors are
// narrower; the other orders are empty too.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlFftTable<double>, double_probe);

}  // namespace zor::test
