// The level-3 framework of the variant that a test poses as.
#pragma once

#include <gtest/gtest.h>

#include "blas/kernels/level3/level3.h"

namespace zor::test {

// The variant's framework functions that the tests reach directly.
struct Level3 {
  Variant variant;
  blas::BlasKernelParamsInit* params;
  blas::BlasGemmKernelParamsCompletion* complete;
  blas::BlasKernelParamsRequest* params_init;
};

namespace v1 {
extern const Level3 level3_framework;
}
namespace v2 {
extern const Level3 level3_framework;
}

// The framework of the variant posed as; null on the variants without one.
inline const Level3* level3() {
  switch (zor_serv_processor_variant()) {
    case Variant::v1: return &v1::level3_framework;
    case Variant::v2: return &v2::level3_framework;
    default: return nullptr;
  }
}

}  // namespace zor::test

// Skips a test on the variants that have no level-3 framework.
#define ZOR_NEEDS_LEVEL3(name)                             \
  const ::zor::test::Level3* name = ::zor::test::level3(); \
  if (!name) GTEST_SKIP() << "This variant has no blocked level-3 framework."
