// AVX-512's single-precision complex codelets of lengths 1 to 16, and those of the powers of two
// up to 128, complex and split, built by every variant for the tests: the same templates run where
// AVX-512 is absent, fused where the variant fuses. The other rows are empty.
#pragma once

#include "primitives/codelets/tables.h"

namespace zor::test {

ZOR_DISPATCH(const primitives::VrxCdlDftTable<float>, single_dft_probe);
ZOR_DISPATCH(const primitives::VrxCdlFftTable<float>, single_probe);

}  // namespace zor::test
